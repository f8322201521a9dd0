#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPageScrollingTests {

using ChatPageScrolling = ChatScreenFixture;

TEST_F(ChatPageScrolling, ALongAnswerEndsWithTheListAtItsBottom) {
    useLongAnswer();
    showScreen();
    ASSERT_TRUE(sendAndWait("long answer please"));
    // What follows the end (the footer, the conversation's refresh) keeps the reader at the bottom.
    settle(std::chrono::seconds(3));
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
    settle();
    auto& button = *page().backToBottomButton();
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.alpha(), 1);
    button.sendActions(UIKit::UIControlEvents::touchUpInside);
    settle(std::chrono::milliseconds(800));
    EXPECT_LE(distanceToBottom(), 4);
    EXPECT_FALSE(button.isVisible());
}

}  // namespace ChatPageScrollingTests
