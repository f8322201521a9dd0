/*
 * Rates answers by tapping the buttons under them and follows each rating to the feedback request,
 * the message and the screen. The first test rates one long answer good, then bad, and checks that
 * the list keeps its place and that the feedback sheet fits above the keyboard. The second walks
 * one short answer through a chain of taps in which each step starts from the rating the last one
 * left.
 */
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
    // Looks the cell up afresh on each call, because a redraw may put another cell in its place.
    // It gives null when the answer has no row or its row shows no agent cell, which is how an
    // emptied list is noticed.
    const auto cellOfAnswer = [&] {
        const auto path = list().indexPath(answer);
        return path ? std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path)) : nullptr;
    };
    ASSERT_TRUE(cellOfAnswer());
    // The answer has to be taller than the list; with content that fits, a lost scroll position
    // would not show. Size and offset are measured only now, after the 60 frames above.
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
    // The rating can change before the list has finished redrawing, so ten more frames pass before
    // the position is compared.
    ASSERT_TRUE(stepFrames(10));
    stillShown("liked");

    ASSERT_TRUE(tap(cellOfAnswer()->innerView().operationBar().buttonsGroup().feedbackBadButton()));
    ASSERT_TRUE(stepFrames(30));
    auto sheet = std::dynamic_pointer_cast<FeedbackBadViewController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet) << "dislike opens the feedback sheet";
    const auto bottomInset = list().safeAreaInsets().bottom;
    // A zero inset would make this height the same 360 as the one expected over the keyboard, and
    // the two layouts could not be told apart.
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
    // Both edges must be in window coordinates to be compared, hence the conversion of the
    // button's bounds out of the sheet.
    EXPECT_LE(submit.convertRectTo(submit.bounds(), nullptr).maxY(), UIKit::UIKeyboard::frame().minY());
    sheet->innerView().textView().insertText("Unsafe advice.");
    ASSERT_TRUE(tap(sheet->innerView().submitButton()));
    ASSERT_TRUE(runFrames([&] { return answer->feedback == AppModels::Message::Feedback::bad; }));
    ASSERT_TRUE(stepFrames(30));
    EXPECT_FALSE(navigation->presentedViewController()) << "the sheet goes away";
    const auto sent = server.requestsTo("/api/v0/chat/message_feedback");
    // One request for the like and one for the dislike: going from good to bad sends no separate
    // request to clear the like. Index 1 is therefore the dislike, with its comment and tag.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].body.find("Unsafe advice."), std::string::npos);
    EXPECT_NE(sent[1].body.find("\"harmful\""), std::string::npos);
    stillShown("disliked");
}

// The bar's like and dislike read the answer's rating at the tap: like rates a new or disliked
// answer good and takes a like back; dislike asks for the reason of a new or liked answer and takes a
// dislike back. The filled images follow the rating the service kept.
TEST_F(ChatPageRating, LikeAndDislikeTakeBackTheirOwnRatingAndReplaceTheOther) {
    using F = AppModels::Message::Feedback;
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto answer = list().displayedMessages().back();
    // Lays the window out first so that the answer's cell is in place, then finds the bar anew,
    // since a rating redraws it. The answer must be in the list and on screen when this is called.
    const auto group = [&]() -> AgentButtonGroup& {
        window->layoutIfNeeded();
        const auto path = list().indexPath(answer);
        return std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path))
            ->innerView()
            .operationBar()
            .buttonsGroup();
    };
    const auto sheet = [&] {
        return std::dynamic_pointer_cast<FeedbackBadViewController>(navigation->presentedViewController());
    };
    enum class Button { like, dislike };
    // An empty rating means the tap takes the rating back; a null sent leaves the request's body
    // unchecked, though a request is still expected.
    struct Step {
        const char* name;
        Button button;
        bool asksWhy;
        std::optional<F> rating;
        const char* sent;
    };
    // The order matters. The third step finds no rating because the second took the like back,
    // while the sixth finds the bad rating of the fifth and replaces it directly.
    const Step steps[] = {
        {"like a new answer", Button::like, false, F::good, "\"GOOD\""},
        {"like it again", Button::like, false, std::nullopt, nullptr},
        {"dislike it", Button::dislike, true, F::bad, "\"BAD\""},
        {"dislike it again", Button::dislike, false, std::nullopt, nullptr},
        {"dislike it once more", Button::dislike, true, F::bad, "\"BAD\""},
        {"like the disliked answer", Button::like, false, F::good, "\"GOOD\""},
        {"dislike the liked answer", Button::dislike, true, F::bad, "\"BAD\""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Counted before the tap, so that the wait below accepts exactly one new request per step,
        // even when the sheet comes in between: the first step goes from 0 to 1, the last from 6
        // to 7.
        const auto before = server.requestsTo("/api/v0/chat/message_feedback").size();
        auto& button =
            step.button == Button::like ? group().feedbackGoodButton() : group().feedbackBadButton();
        ASSERT_TRUE(tap(button));
        ASSERT_TRUE(stepFrames(30));
        EXPECT_EQ(static_cast<bool>(sheet()), step.asksWhy);
        if (sheet()) {
            // Submitted with no tag chosen and no comment typed; the dislike has to go through all
            // the same.
            ASSERT_TRUE(tap(sheet()->innerView().submitButton()));
            ASSERT_TRUE(stepFrames(30));
            EXPECT_FALSE(sheet());
        }
        // Waits for the request and the message together, as the request may be recorded before
        // the message takes on its new rating.
        ASSERT_TRUE(runFrames([&] {
            return server.requestsTo("/api/v0/chat/message_feedback").size() == before + 1 &&
                   answer->feedback == step.rating;
        })) << "the rating did not change";
        settle();
        const auto body = server.requestsTo("/api/v0/chat/message_feedback").back().body;
        if (step.sent) {
            EXPECT_NE(body.find(step.sent), std::string::npos) << body;
        }
        EXPECT_EQ(group().feedback(), step.rating) << "the images show the kept rating";
    }
}

}  // namespace ChatPageRatingTests
