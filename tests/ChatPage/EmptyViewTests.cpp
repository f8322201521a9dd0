/*
 * Drives one hosted EmptyView through the history states of a session and checks what it shows: a
 * greeting, a delayed spinner, a retry view or nothing. Each test changes historyState on a
 * session and hands that session to update(), which is when the view takes the new state in. The
 * two callbacks given to the view write into the fixture's retries and unfocus, so a test reads
 * there what the view asked for. The spinner comes from a delayed task, which tests run to its end
 * before they look for it. The last tests check the greeting's text sizes and the drawn pictures.
 */
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"
#include "tests/ChatPage/ChatPageFixture.hpp"
#include "tests/ChatPage/MessageBuilders.hpp"

#include "platform/uikit/UITouch.hpp"

#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "src/Views/UIKit/VTButton.hpp"

namespace EmptyViewTests {

using HistoryState = AppModels::Session::HistoryState;
using InnerState = EmptyView::InnerState;

class EmptyViews : public ChatPageFixture {
  protected:
    // Both callbacks capture the fixture, so two views made in one test share the same counter and
    // list.
    std::shared_ptr<EmptyView> makeEmpty() {
        auto view = EmptyView::make([this] { ++retries; },
                                    [this](EmptyView::UnfocusScene scene) { unfocus.push_back(scene); });
        host(view, {0, 60, 393, 600});
        return view;
    }
    // Looks at direct subviews only, so a spinner nested deeper in the view would not be found.
    static bool hasSpinner(const EmptyView& view) {
        for (const auto& sub : view.subviews())
            if (std::dynamic_pointer_cast<UIKit::UIActivityIndicatorView>(sub)) return true;
        return false;
    }
    // Depth first: each subview is tested before its own children, and the first button met is
    // returned, or null when the tree has none.
    static std::shared_ptr<VTButton> findButton(UIKit::UIView& view) {
        for (const auto& sub : view.subviews()) {
            if (auto b = std::dynamic_pointer_cast<VTButton>(sub)) return b;
            if (auto b = findButton(*sub)) return b;
        }
        return nullptr;
    }
    int retries = 0;
    std::vector<EmptyView::UnfocusScene> unfocus;
};

TEST_F(EmptyViews, StateFollowsTheSessionTypeAndHistory) {
    const auto view = makeEmpty();
    EXPECT_EQ(view->innerState(), InnerState::welcome);
    EXPECT_FALSE(view->welcomeView()->isHidden());

    const auto newChat = AppModels::Session::makeNewSession();
    // The same view goes through all three states, so a new chat's failed fetch must not bring up
    // the retry view either.
    for (const auto history : {HistoryState::idle, HistoryState::fetching, HistoryState::fetchError}) {
        newChat->historyState = history;
        view->update(*newChat);
        EXPECT_EQ(view->innerState(), InnerState::welcome) << "a new chat always greets";
    }
    const auto saved = ChatPageBuilders::conversation("Saved");
    // The cases run in this order on one view, so each also checks the change from the state
    // before it, such as loading giving way to error.
    const std::vector<std::pair<HistoryState, InnerState>> cases{
        {HistoryState::idle, InnerState::none},
        {HistoryState::fetching, InnerState::loading},
        {HistoryState::fetchError, InnerState::error},
    };
    for (const auto& [history, expected] : cases) {
        saved->historyState = history;
        view->update(*saved);
        EXPECT_EQ(view->innerState(), expected);
    }
    // Going back to idle straight from the error case shows that the retry view is removed, not
    // just never built.
    saved->historyState = HistoryState::idle;
    view->update(*saved);
    EXPECT_TRUE(view->welcomeView()->isHidden());
    EXPECT_EQ(view->errorView(), nullptr);
    EXPECT_FALSE(hasSpinner(*view)) << "an idle empty conversation shows nothing";
}

TEST_F(EmptyViews, SpinnerWaitsAndAQuickHistoryNeverShowsIt) {
    const auto view = makeEmpty();
    const auto saved = ChatPageBuilders::conversation("Saved");
    saved->historyState = HistoryState::fetching;
    view->update(*saved);
    ASSERT_NE(view->delayLoadingTask(), nullptr);
    EXPECT_FALSE(hasSpinner(*view)) << "not before the delay";

    // The history arrives first: the pending start is cancelled and nothing is added.
    const auto pending = *view->delayLoadingTask();
    // The handle was copied before this update, so the old task can still be asked about once the
    // view has moved on.
    saved->historyState = HistoryState::idle;
    view->update(*saved);
    EXPECT_TRUE(pending.isCancelled());
    // Running the cancelled task to its end shows that it adds no spinner on its way out; checking
    // at once would only show that it had not done so yet.
    ASSERT_TRUE(Concurrency::runUntilFinished(pending));
    EXPECT_FALSE(hasSpinner(*view));

    // A slow history: the spinner comes after the delay.
    saved->historyState = HistoryState::fetching;
    view->update(*saved);
    const auto slow = *view->delayLoadingTask();
    ASSERT_TRUE(Concurrency::runUntilFinished(slow));
    EXPECT_TRUE(hasSpinner(*view));
    EXPECT_NE(view->loadingView(), nullptr);

    // Hiding tears it down; setting the same value again does nothing.
    view->setHidden(true);
    // The session is still fetching here, so hiding alone has removed the spinner.
    EXPECT_FALSE(hasSpinner(*view));
    view->setHidden(true);
    EXPECT_FALSE(hasSpinner(*view));
    // A state arriving while hidden builds nothing until shown.
    saved->historyState = HistoryState::fetchError;
    view->update(*saved);
    EXPECT_EQ(view->errorView(), nullptr);
    // No further update() is made: the view has kept the error state it got while hidden and
    // builds the retry view now.
    view->setHidden(false);
    EXPECT_NE(view->errorView(), nullptr);
}

TEST_F(EmptyViews, RetryAsksAgainAndFetchingReplacesTheRetryView) {
    const auto view = makeEmpty();
    const auto saved = ChatPageBuilders::conversation("Saved");
    saved->historyState = HistoryState::fetchError;
    view->update(*saved);
    const auto retry = view->errorView();
    ASSERT_NE(retry, nullptr);
    root->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(retry->frame().width(), 393);
    const auto button = findButton(*retry);
    ASSERT_NE(button, nullptr);
    // The first call fetches the handler and the second runs it, so this step does not depend on
    // where the button lies.
    button->onTap()();
    EXPECT_EQ(retries, 1);
    // The retry callback only counts, so the test itself moves the session on to fetching.
    saved->historyState = HistoryState::fetching;
    view->update(*saved);
    EXPECT_EQ(retry->superview(), nullptr);
    EXPECT_NE(view->delayLoadingTask(), nullptr);
}

TEST_F(EmptyViews, TouchingThePageClosesTheKeyboard) {
    const auto view = makeEmpty();
    window->sendTouch(1, UIKit::UITouchPhase::began, {200, 100}, 0);
    window->sendTouch(1, UIKit::UITouchPhase::moved, {200, 140}, 0.05);
    window->sendTouch(1, UIKit::UITouchPhase::ended, {200, 140}, 0.1);
    // Only the first report is checked, as one drag may send several; the tap below is compared as
    // a whole list and must report exactly once.
    ASSERT_FALSE(unfocus.empty());
    EXPECT_EQ(unfocus.front(), EmptyView::UnfocusScene::newChatPageTouchesMove);
    unfocus.clear();
    window->sendTouch(2, UIKit::UITouchPhase::began, {200, 300}, 1);
    window->sendTouch(2, UIKit::UITouchPhase::ended, {200, 300}, 1.05);
    EXPECT_EQ(unfocus, std::vector<EmptyView::UnfocusScene>{EmptyView::UnfocusScene::newChatPageTap});
}

TEST_F(EmptyViews, GreetingFollowsTextSizeUpToTheLargestRegularSize) {
    const auto& style = WelcomeView::greetingStyle();
    EXPECT_EQ(style.fontSize(UIKit::UIContentSizeCategory::large), 22);
    EXPECT_EQ(style.lineHeightFor(UIKit::UIContentSizeCategory::large), 32);
    // Both accessibility sizes stop at 28 over 38, that is 6 points above the 22 over 32 of the
    // large category.
    for (const auto c : {UIKit::UIContentSizeCategory::accessibilityMedium,
                         UIKit::UIContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        EXPECT_EQ(style.fontSize(c), 28);
        EXPECT_EQ(style.lineHeightFor(c), 38);
    }
    EXPECT_EQ(style.fontSize(UIKit::UIContentSizeCategory::unspecified), 22);
    const auto welcome = WelcomeView::make();
    setCategory(UIKit::UIContentSizeCategory::extraExtraExtraLarge);
    // This view was never hosted in the window, so the test tells it of the new category by hand.
    welcome->contentSizeCategoryDidChange();
    EXPECT_EQ(welcome->titleView()->font()->pointSize(), 28);
}

TEST_F(EmptyViews, Snapshots) {
    const auto welcome = makeEmpty();
    const auto error = makeEmpty();
    const auto saved = ChatPageBuilders::conversation("Saved");
    saved->historyState = HistoryState::fetchError;
    error->update(*saved);
    root->view()->layoutIfNeeded();
    for (const bool dark : {false, true}) {
        const auto image = snapshot(*welcome, "welcome", dark);
        const auto title = welcome->welcomeView()->titleView();
        // The picture covers the view alone at scale 2, so the title's frame is taken in the
        // view's coordinates and doubled into pixels.
        const auto frame = title->convertRectTo(title->bounds(), welcome.get());
        EXPECT_GT(
            inkPixels(*image, {frame.minX() * 2, frame.minY() * 2, frame.width() * 2, frame.height() * 2},
                      dark),
            100)
            << "greeting drawn";
        const auto icon = welcome->welcomeView()->imageView();
        const auto iconFrame = icon->convertRectTo(icon->bounds(), welcome.get());
        // Samples 10 pixels, or 5 points, in from the icon's left edge at half its height.
        const auto centre = image->pixelColor(static_cast<int>(iconFrame.minX() * 2 + 10),
                                              static_cast<int>(iconFrame.midY() * 2));
        EXPECT_GT(centre.blue, 0.8) << "blue brand mark";
        snapshot(*error, "history-error", dark);
    }
}

}  // namespace EmptyViewTests
