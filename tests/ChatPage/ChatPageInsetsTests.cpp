#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AIAlertHeader.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPageInsetsTests {

class ChatPageInsets : public ChatScreenFixture {
  protected:
    UIKit::CGFloat cardTop() const { return page().inputAreaBackgroundView()->frame().minY(); }
    UIKit::CGFloat pageHeight() const { return page().view()->bounds().height(); }
    UIKit::CGFloat noticeHeight() const {
        return AIAlertHeader(AIAlertHeader::Kind::normal).sizeThatFits({list().frame().width(), 0}).height;
    }
    // The keyboard as the system announces it.
    void keyboard(bool show) {
        if (show) {
            field().becomeFirstResponder();
            UIKit::UIKeyboard::show();
        } else {
            UIKit::UIKeyboard::hide();
        }
        layout();
    }
};

TEST_F(ChatPageInsets, InsetsFollowTheBarsAndTheComposerHeight) {
    showScreen();
    const UIKit::CGFloat bar = page().topBarView()->frame().height();
    EXPECT_DOUBLE_EQ(list().contentInset().top, bar - noticeHeight()) << "the notice starts under the bar";
    EXPECT_DOUBLE_EQ(list().verticalScrollIndicatorInsets.top, bar);
    const UIKit::CGFloat below = pageHeight() - cardTop();
    EXPECT_DOUBLE_EQ(list().contentInset().bottom, below + 32 - 14);
    EXPECT_DOUBLE_EQ(list().verticalScrollIndicatorInsets.bottom, below);

    // A taller composer (three lines of text) raises the card and the bottom inset with it.
    const UIKit::CGFloat before = cardTop();
    type("one\ntwo\nthree");
    EXPECT_LT(cardTop(), before);
    EXPECT_DOUBLE_EQ(list().contentInset().bottom, pageHeight() - cardTop() + 32 - 14);

    // Once the notice has been seen it stays: the top inset is the whole bar.
    list().isAIContentAlertAlwaysVisibleInCurrentSession = true;
    EXPECT_DOUBLE_EQ(list().contentInset().top, bar);
}

TEST_F(ChatPageInsets, KeyboardMovesTheComposerAndLiftsOnlyATallListAtItsBottom) {
    showScreen();
    // An empty conversation fits above the keyboard: only the card moves, 12 points above it.
    keyboard(true);
    EXPECT_TRUE(page().isKeyboardShowing());
    EXPECT_DOUBLE_EQ(page().inputAreaBackgroundView()->frame().maxY(),
                     UIKit::UIKeyboard::frame().minY() - 12);
    EXPECT_TRUE(list().transform().isIdentity());
    EXPECT_EQ(page().additionalTopInset(), 0);
    keyboard(false);
    EXPECT_DOUBLE_EQ(page().inputAreaBackgroundView()->frame().maxY(), 852 - 34);

    // A long answer read at its bottom is lifted with the keyboard, by its height less the home
    // indicator; the lift goes into the top inset, and comes off again with the keyboard.
    useLongAnswer();
    ASSERT_TRUE(sendAndWait("long answer please"));
    ASSERT_LE(distanceToBottom(), 4);
    keyboard(true);
    const UIKit::CGFloat lift = UIKit::UIKeyboard::height() - 34;
    EXPECT_DOUBLE_EQ(list().transform().ty, -lift);
    EXPECT_DOUBLE_EQ(page().additionalTopInset(), lift);
    const UIKit::CGFloat offset = list().contentOffset().y;
    keyboard(false);
    EXPECT_TRUE(list().transform().isIdentity());
    EXPECT_EQ(page().additionalTopInset(), 0);
    EXPECT_NEAR(list().contentOffset().y,
                std::min(offset + lift, list().contentSize().height + list().contentInset().bottom -
                                            list().bounds().height()),
                0.5);

    // Read from further up than 80 points, the list stays where it is.
    list().setContentOffset({0, list().contentOffset().y - 200});
    keyboard(true);
    EXPECT_TRUE(list().transform().isIdentity());
    EXPECT_DOUBLE_EQ(page().inputAreaBackgroundView()->frame().maxY(),
                     UIKit::UIKeyboard::frame().minY() - 12);
    keyboard(false);
}

TEST_F(ChatPageInsets, AKeyboardForAnotherFieldLeavesThePageAlone) {
    showScreen();
    auto other = std::make_shared<UIKit::UITextView>();
    page().view()->addSubview(other);
    other->becomeFirstResponder();
    UIKit::UIKeyboard::show();
    layout();
    EXPECT_FALSE(page().isKeyboardShowing());
    EXPECT_DOUBLE_EQ(page().inputAreaBackgroundView()->frame().maxY(), 852 - 34);
    UIKit::UIKeyboard::hide();
    other->removeFromSuperview();
}

// A finger that pulls the list down far enough to show the whole notice keeps it shown for the
// conversation once it lets go; a shorter pull, or a push up, does not.
TEST_F(ChatPageInsets, APullThatShowsTheWholeNoticeKeepsIt) {
    struct Case {
        UIKit::CGFloat pull;
        bool kept;
    };
    for (const auto& [pull, kept] : {Case{-120, false}, Case{60, false}, Case{500, true}}) {
        SCOPED_TRACE(pull);
        showScreen();
        ASSERT_TRUE(sendAndWait("hello"));
        ASSERT_FALSE(list().isAIContentAlertAlwaysVisibleInCurrentSession.wrappedValue());
        const UIKit::CGFloat bar = page().topBarView()->frame().height();
        const auto start = list().convertPointTo(
            {list().bounds().size.width / 2, list().bounds().size.height / 2}, nullptr);
        window->sendTouch(1, UIKit::UITouchPhase::began, start, touchTime);
        const int steps = 60;
        for (int i = 1; i <= steps; ++i) {
            touchTime += 1.0 / 60;
            window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x, start.y + pull * i / steps}, touchTime);
        }
        // Held still before the lift: the list lets go where the finger left it.
        touchTime += 0.5;
        window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x, start.y + pull}, touchTime);
        window->sendTouch(1, UIKit::UITouchPhase::ended, {start.x, start.y + pull}, touchTime);
        touchTime += 1;
        settle();
        EXPECT_EQ(list().isAIContentAlertAlwaysVisibleInCurrentSession.wrappedValue(), kept);
        EXPECT_DOUBLE_EQ(list().contentInset().top, kept ? bar : bar - noticeHeight());
    }
}

}  // namespace ChatPageInsetsTests
