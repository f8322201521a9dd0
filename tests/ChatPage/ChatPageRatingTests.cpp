#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPageRatingTests {

using ChatPageRating = ChatScreenFixture;

// Rating an answer redraws its bar: the list keeps showing the answer where it was, instead of
// leaving an empty screen until the reader scrolls.
TEST_F(ChatPageRating, RatingAnAnswerLeavesTheListShowingIt) {
    useLongAnswer();  // any other prompt gets the long generated answer (a diagram, a table...)
    showScreen();
    ASSERT_TRUE(sendAndWait("What is the tallest mountain on Earth?"));
    ASSERT_TRUE(stepFrames(60));
    const auto answer = list().displayedMessages().back();
    const auto cellOfAnswer = [&] {
        const auto path = list().indexPath(answer);
        return path ? std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path)) : nullptr;
    };
    ASSERT_TRUE(cellOfAnswer());
    ASSERT_GT(list().contentSize().height, list().bounds().height());
    const auto size = list().contentSize().height;
    const auto offset = list().contentOffset().y;
    const auto stillShown = [&](const std::string& step) {
        EXPECT_TRUE(cellOfAnswer()) << step;
        EXPECT_NEAR(list().contentSize().height, size, 2) << step;
        EXPECT_NEAR(list().contentOffset().y, offset, 2) << step;
        EXPECT_LE(distanceToBottom(), 4) << step;
    };

    ASSERT_TRUE(tap(cellOfAnswer()->innerView().operationBar().buttonsGroup().feedbackGoodButton()));
    ASSERT_TRUE(runFrames([&] { return answer->feedback == AppModels::Message::Feedback::good; }));
    ASSERT_TRUE(stepFrames(10));
    stillShown("liked");

    ASSERT_TRUE(tap(cellOfAnswer()->innerView().operationBar().buttonsGroup().feedbackBadButton()));
    ASSERT_TRUE(stepFrames(30));
    auto sheet = std::dynamic_pointer_cast<FeedbackBadViewController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet) << "dislike opens the feedback sheet";
    const auto bottomInset = list().safeAreaInsets().bottom;
    ASSERT_GT(bottomInset, 0);
    EXPECT_EQ(sheet->view()->frame().height(), 360 + bottomInset)
        << "a phone's sheet is 360 points high above the bottom safe area";
    EXPECT_EQ(sheet->view()->frame().maxY(), window->bounds().height()) << "on the bottom edge";
    ASSERT_TRUE(tap(sheet->innerView().tagsView().tagView(FeedbackTag::harmful)));
    EXPECT_EQ(sheet->innerView().tagsView().selectedTag(), FeedbackTag::harmful);
    ASSERT_TRUE(tap(sheet->innerView().textView()));
    ASSERT_TRUE(stepFrames(30));
    layout();
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    // Typing the comment, the sheet sits on the keyboard with all of its 360 points, submit included.
    EXPECT_EQ(sheet->view()->frame().height(), 360);
    EXPECT_EQ(sheet->view()->frame().maxY(), UIKit::UIKeyboard::frame().minY());
    const auto& submit = sheet->innerView().submitButton();
    EXPECT_LE(submit.convertRectTo(submit.bounds(), nullptr).maxY(), UIKit::UIKeyboard::frame().minY());
    sheet->innerView().textView().insertText("Unsafe advice.");
    ASSERT_TRUE(tap(sheet->innerView().submitButton()));
    ASSERT_TRUE(runFrames([&] { return answer->feedback == AppModels::Message::Feedback::bad; }));
    ASSERT_TRUE(stepFrames(30));
    EXPECT_FALSE(navigation->presentedViewController()) << "the sheet goes away";
    const auto sent = server.requestsTo("/api/v0/chat/message_feedback");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].body.find("Unsafe advice."), std::string::npos);
    EXPECT_NE(sent[1].body.find("\"harmful\""), std::string::npos);
    stillShown("disliked");
}

}  // namespace ChatPageRatingTests
