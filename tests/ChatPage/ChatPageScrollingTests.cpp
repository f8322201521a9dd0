#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPageScrollingTests {

using ChatPageScrolling = ChatScreenFixture;

TEST_F(ChatPageScrolling, ALongAnswerEndsWithTheListAtItsBottom) {
    useLongAnswer();
    showScreen();
    ASSERT_TRUE(sendAndWait("long answer please"));
    // What follows the end (the footer, the conversation's refresh) keeps the reader at the bottom:
    // once the answer's bar is in, through three seconds of the test clocks.
    ASSERT_TRUE(runFrames([&] {
        const auto shown = list().displayedMessages();
        const auto path = shown.empty() ? std::nullopt : list().indexPath(shown.back());
        const auto cell = path ? std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path)) : nullptr;
        return cell && !cell->innerView().operationBar().isHidden();
    })) << "the answer's bar never came in";
    ASSERT_TRUE(stepFrames(180));
    EXPECT_GT(list().contentSize().height, list().bounds().height());
    EXPECT_LE(distanceToBottom(), 4);
    EXPECT_FALSE(page().backToBottomButton()->isVisible());
}

TEST_F(ChatPageScrolling, BackToBottomButtonShowsWhenScrolledUpAndBringsTheListDown) {
    useLongAnswer();
    showScreen();
    ASSERT_TRUE(sendAndWait("long answer please"));
    list().setContentOffset({0, -list().contentInset().top});
    list().scrollViewDidScroll(list());
    ASSERT_TRUE(stepFrames(20));
    auto& button = *page().backToBottomButton();
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.alpha(), 1);
    button.sendActions(UIKit::UIControlEvents::touchUpInside);
    // The scroll and the button's fade take well under a second of the test clocks.
    ASSERT_TRUE(stepFrames(60));
    EXPECT_LE(distanceToBottom(), 4);
    EXPECT_FALSE(button.isVisible());
}

}  // namespace ChatPageScrollingTests
