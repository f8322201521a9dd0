#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPageScrollingTests {

class ChatPageScrolling : public ChatScreenFixture {
  protected:
    // The last answer's bar is in: what follows the answer's end (the footer, the conversation's
    // refresh) has come.
    bool answersBarIsIn() {
        const auto shown = list().displayedMessages();
        const auto path = shown.empty() ? std::nullopt : list().indexPath(shown.back());
        const auto cell =
            path ? std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path)) : nullptr;
        return cell && !cell->innerView().operationBar().isHidden();
    }
};

TEST_F(ChatPageScrolling, ALongAnswerEndsWithTheListAtItsBottom) {
    useLongAnswer();
    showScreen();
    ASSERT_TRUE(sendAndWait("long answer please"));
    // What follows the end (the footer, the conversation's refresh) keeps the reader at the bottom:
    // once the answer's bar is in, through three seconds of the test clocks.
    ASSERT_TRUE(runFrames([&] { return answersBarIsIn(); })) << "the answer's bar never came in";
    ASSERT_TRUE(stepFrames(180));
    EXPECT_GT(list().contentSize().height, list().bounds().height());
    EXPECT_LE(distanceToBottom(), 4);
    EXPECT_FALSE(page().backToBottomButton()->isVisible());
}

TEST_F(ChatPageScrolling, BackToBottomButtonShowsWhenScrolledUpAndBringsTheListDown) {
    useLongAnswer();
    showScreen();
    ASSERT_TRUE(sendAndWait("long answer please"));
    // Scrolled up once the end's refresh has come, which brings the list to its bottom.
    ASSERT_TRUE(runFrames([&] { return answersBarIsIn(); })) << "the answer's bar never came in";
    ASSERT_TRUE(stepFrames(30));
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

// A reader at the bottom of a streaming answer taps the prompt field: the keyboard comes up, the
// list lifts with a scroll to its end while its bottom inset changes, and rows keep coming meanwhile.
// The reader follows the answer on every frame from the end of that scroll to the end of the answer.
TEST_F(ChatPageScrolling, AReaderAtTheBottomKeepsFollowingWhenTheKeyboardComesUpMidStream) {
    const std::string prompt = "stream while I type";
    std::string events =
        "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\","
        "\"status\":\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
    // Small appends close together, so that some land while the list scrolls to its end.
    constexpr int kAppends = 400;
    for (int i = 0; i < kAppends; ++i) {
        const std::string text =
            "Step " + std::to_string(i) + " of the plan, told in a line of its own.\\n\\n";
        events += ": pause 10\n";
        events += i == 0 ? "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"" +
                               text + "\"}\n\n"
                         : "data: {\"v\":\"" + text + "\"}\n\n";
    }
    events += "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
              "event: finish\ndata: {}\n\n";
    useRecordedAnswer(prompt, events);
    showScreen();
    send(prompt);
    // The list's own tap ends the edit: the keyboard goes down while the answer comes. The tap waits
    // for the list to show the conversation (until then the empty screen's view lies over it).
    ASSERT_TRUE(runFrames([&] { return !list().displayedMessages().empty(); }));
    ASSERT_TRUE(tap(list()));
    ASSERT_TRUE(runFrames([&] {
        return !UIKit::UIKeyboard::isVisible() &&
               list().contentSize().height > 2 * list().bounds().height();
    }));
    ASSERT_LE(distanceToBottom(), 4);
    ASSERT_FALSE(answerSettled()) << "the answer ended before the tap";

    // The finger lifts from the field while appends that came wait for the next frame, as they do
    // when the click comes in a turn of the window's loop after them.
    window->layoutIfNeeded();
    const auto& view = field();
    const auto point =
        view.convertPointTo({view.bounds().size.width / 2, view.bounds().size.height / 2}, nullptr);
    window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
    settle(std::chrono::milliseconds(30));
    window->advanceTouchTime(touchTime + 0.08);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (UIKit::CADisplayLink::runningCount() == 0 && std::chrono::steady_clock::now() < limit)
        Concurrency::MainActor::runFor(std::chrono::milliseconds(1));
    ASSERT_GT(UIKit::CADisplayLink::runningCount(), 0u) << "no append came after the finger went down";
    window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + 0.08);
    ASSERT_TRUE(field().isFirstResponder());
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    // The lift's scroll takes under half a second of the test clocks.
    ASSERT_TRUE(stepFrames(30));
    ASSERT_FALSE(answerSettled()) << "the answer ended before the lift";
    UIKit::CGFloat farthest = 0;
    int frames = 0;
    ASSERT_TRUE(runFrames([&] {
        window->layoutIfNeeded();
        farthest = std::max(farthest, distanceToBottom());
        ++frames;
        return answerSettled();
    }));
    EXPECT_LE(farthest, 4) << "the list stopped following, over " << frames << " frames";
    settle();
    EXPECT_LE(distanceToBottom(), 4);
}

}  // namespace ChatPageScrollingTests
