/*
 * Drives alerts through a window: the fixture shows a root controller, a test presents an alert
 * from it, and simulated touches at a button's place in the window choose an action. Handlers
 * append to a shared list of events, so their order and number can be compared in one go. A layout
 * pass has to run before buttons are tapped or measured, since it gives them their frames. The
 * last test leaves the fixture aside and checks which addresses the shared application can open
 * and what it records, resetting it before the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace AlertControllerTests {
using namespace UIKit;

namespace {

class AlertTest : public ::testing::Test {
  protected:
    AlertTest() {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }

    // A finger down and up on the action's button.
    void tap(const UIAlertAction& action, double at) {
        // Needs a finished layout pass, as the touch goes to the middle of the button's current
        // frame. That frame is converted because touches are given in window coordinates, while
        // the button lies in nested views. Both phases use the same point, so the finger lifts
        // inside the button.
        const auto button = alert->buttonFor(action);
        ASSERT_TRUE(button);
        const CGRect frame = button->convertRectTo(button->bounds(), &window);
        const CGPoint middle{frame.midX(), frame.midY()};
        window.sendTouch(1, UITouchPhase::began, middle, at);
        window.sendTouch(1, UITouchPhase::ended, middle, at + 0.05);
    }
    // Looks at the card's direct subviews alone, so the title labels inside the buttons do not
    // show up among the texts.
    std::vector<std::string> labelTexts() const {
        std::vector<std::string> texts;
        for (const auto& sub : alert->cardView()->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(sub)) texts.push_back(label->text());
        return texts;
    }

    UIWindow window{CGRect{0, 0, 393, 852}};
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIAlertController> alert = UIAlertController::make(
        "Photo access needed", "Allow access in Settings.", UIAlertControllerStyle::alert);
    std::vector<std::string> events;
};

}  // namespace

TEST_F(AlertTest, ChoosingAnActionDismissesTheAlertAndThenRunsItsHandlerOnce) {
    auto cancel = UIAlertAction::make("Cancel", UIAlertActionStyle::cancel);
    // The handler notes whether the alert is still presented at the moment it runs, which puts the
    // order of dismissal and handler into the recorded text.
    auto confirm = UIAlertAction::make("Go to Settings", UIAlertActionStyle::default_, [&](UIAlertAction& a) {
        events.push_back(*a.title() +
                         (root->presentedViewController() ? " while shown" : " after dismissal"));
    });
    alert->addAction(cancel);
    alert->addAction(confirm);
    root->present(alert, true);
    ASSERT_EQ(root->presentedViewController(), alert);
    EXPECT_EQ(root->view()->window(), &window) << "the presenter stays under the dimmed screen";
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"Photo access needed", "Allow access in Settings."}));

    // Two actions sit side by side, the cancel one first; the card is centred.
    window.layoutIfNeeded();
    // The 270 wide card is split into halves, so the buttons start at 0 and 135. Its middle is
    // expected at 852 / 2 = 426, within 1 to leave room for rounding.
    const auto cancelButton = alert->buttonFor(*cancel), confirmButton = alert->buttonFor(*confirm);
    EXPECT_EQ(cancelButton->frame().origin.x, 0);
    EXPECT_EQ(confirmButton->frame().origin.x, 135);
    EXPECT_EQ(cancelButton->frame().origin.y, confirmButton->frame().origin.y);
    EXPECT_EQ(alert->cardView()->frame().size.width, 270);
    EXPECT_NEAR(alert->cardView()->frame().midY(), 426, 1);
    EXPECT_TRUE(cancelButton->titleLabel()->font()->isBold());
    EXPECT_FALSE(confirmButton->titleLabel()->font()->isBold());

    // A second tap while the alert fades out does nothing.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    // With the clock stepped, the dismissal begins at the first tap but cannot end, which keeps
    // the alert around for the second one.
    tap(*confirm, 1);
    tap(*confirm, 1.1);
    EXPECT_TRUE(events.empty()) << "the handler waits for the dismissal";
    // One second outlasts the fade, so its completion runs inside this call. The clock's mode is
    // shared by the tests, so the immediate one is put back.
    UIAnimationClock::advance(1);
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    EXPECT_EQ(events, (std::vector<std::string>{"Go to Settings after dismissal"}));
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(AlertTest, ACancelActionWithoutHandlerOnlyDismisses) {
    auto cancel = UIAlertAction::make("Cancel", UIAlertActionStyle::cancel);
    alert->addAction(cancel);
    // This handler is there to catch a mix-up: if the tap on Cancel reached the wrong action, "ok"
    // would appear in the events.
    alert->addAction(UIAlertAction::make("OK", UIAlertActionStyle::default_,
                                         [&](UIAlertAction&) { events.push_back("ok"); }));
    root->present(alert, false);
    window.layoutIfNeeded();
    tap(*cancel, 1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(events.empty());
}

TEST_F(AlertTest, MoreThanTwoActionsStackWithTheCancelOneLastAndOnlyOneCancelIsTaken) {
    auto cancel = UIAlertAction::make("Cancel", UIAlertActionStyle::cancel);
    auto remove = UIAlertAction::make("Delete", UIAlertActionStyle::destructive,
                                      [&](UIAlertAction&) { events.push_back("delete"); });
    auto keep = UIAlertAction::make("Keep", UIAlertActionStyle::default_);
    alert->addAction(cancel);
    alert->addAction(remove);
    {
        Foundation::LogCapture capture;
        // The second cancel action is refused with a log line and not stored, so the later count
        // is 3: Cancel, Delete and Keep.
        alert->addAction(UIAlertAction::make("Close", UIAlertActionStyle::cancel));
        EXPECT_TRUE(capture.contains("only have one cancel action"));
    }
    root->present(alert, false);
    alert->addAction(keep);  // added while shown: it shows too
    window.layoutIfNeeded();
    ASSERT_EQ(alert->actions().size(), 3u);
    // The first row's position depends on the texts above it, so the others are measured from
    // there in rows of 44. Delete comes first although Cancel was added before it, and the card
    // ends right under the third row, at removeY + 132.
    const CGFloat removeY = alert->buttonFor(*remove)->frame().origin.y;
    EXPECT_EQ(alert->buttonFor(*keep)->frame().origin.y, removeY + 44);
    EXPECT_EQ(alert->buttonFor(*cancel)->frame().origin.y, removeY + 88);
    EXPECT_EQ(alert->buttonFor(*keep)->frame().size.width, 270);
    EXPECT_EQ(alert->cardView()->frame().size.height, removeY + 3 * 44);
    const CGColor red = alert->buttonFor(*remove)->titleLabel()->textColor().cgColor();
    // Loose bounds accept a clear red without tying the test to an exact shade.
    EXPECT_GT(red.red, 0.9);
    EXPECT_LT(red.green, 0.3);
    tap(*remove, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"delete"}));
}

TEST_F(AlertTest, WithoutTextsTheCardHoldsOnlyTheButtons) {
    // A missing title and an empty message count alike as no text, so the card is one button row
    // of 44 starting at 0.
    auto bare = UIAlertController::make(std::nullopt, "", UIAlertControllerStyle::actionSheet);
    auto ok = UIAlertAction::make("OK", UIAlertActionStyle::default_);
    bare->addAction(ok);
    root->present(bare, false);
    window.layoutIfNeeded();
    EXPECT_EQ(bare->cardView()->frame().size.height, 44);
    EXPECT_EQ(bare->buttonFor(*ok)->frame().origin.y, 0);
    EXPECT_EQ(bare->preferredStyle(), UIAlertControllerStyle::actionSheet);
}

TEST(ApplicationURLs, SettingsAndWebAddressesOpenAndEveryQuestionIsRecorded) {
    struct Delegate : UIApplicationDelegate {
        bool openURL(UIApplication&, const std::string& url) override {
            received.push_back(url);
            return true;
        }
        std::vector<std::string> received;
    };
    auto& app = UIApplication::shared();
    auto delegate = std::make_shared<Delegate>();
    app.delegate = delegate;
    EXPECT_TRUE(app.canOpenURL(UIApplication::openSettingsURLString));
    // The scheme is matched without regard to case, yet the query is recorded below as it was
    // typed.
    EXPECT_TRUE(app.canOpenURL("HTTPS://example.com"));
    EXPECT_FALSE(app.canOpenURL("weixin://app"));
    EXPECT_FALSE(app.canOpenURL("not a url"));
    // The set of schemes is consulted at each question, so the settings address that was accepted
    // above is now refused.
    app.openableSchemes.erase("app-settings");
    EXPECT_FALSE(app.canOpenURL("app-settings:"));
    // Refused and repeated questions are kept too: five calls give five entries, in order.
    EXPECT_EQ(app.canOpenURLQueries(),
              (std::vector<std::string>{"app-settings:", "HTTPS://example.com", "weixin://app", "not a url",
                                        "app-settings:"}));
    // Opening the settings succeeds even with their scheme erased from the set: that set decides
    // the answer of canOpenURL, not this call.
    EXPECT_TRUE(app.openURL(UIApplication::openSettingsURLString));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"app-settings:"}));
    EXPECT_TRUE(delegate->received.empty()) << "the settings open, not the app itself";
    // A reset empties the record and brings the erased scheme back. The second one, at the end,
    // clears the query made in between, because later tests use the same application object.
    app.reset();
    EXPECT_TRUE(app.canOpenURLQueries().empty());
    EXPECT_TRUE(app.canOpenURL("app-settings:"));
    app.reset();
}

}  // namespace AlertControllerTests
