/*
 * Checks how a failed stream is written back into its session and how its toast reaches the
 * screen. writeStreamError takes the local answer out, gives the prompt another current answer if
 * one is left, and asks for a path reload; a local prompt then gets a hint, while a confirmed one
 * is left unmarked and a toast tells instead. Local messages have negative ids here, -2 for the
 * prompt and -3 for the answer. The fixture installs a window and a presenter in process-wide
 * places and removes them after each test. The toast tests drain the main actor by hand, because
 * showStreamToast only queues its work.
 */
#include "src/chat/ShowStreamToast.hpp"
#include "src/chat/WriteStreamError.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Shell/AppStreamPresenter.hpp"
#include "src/models/AppModels/Session.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

#include <gtest/gtest.h>

namespace StreamErrorWriterTests {

namespace {

using namespace AppModels;
using Sse::ErrorInfo;

// A finished message without fragments or children; the tests differ only in id, parent and role.
std::shared_ptr<Message> makeMessage(MessageId id, MessageId parentId, MessageRole role) {
    return std::make_shared<Message>(id, parentId, "DEFAULT", role, std::nullopt, false,
                                     std::vector<Message::Fragment>{}, MessageStatus::finished,
                                     ServerModels::MessageStatus::FINISHED, MessageChild());
}

// A toast window on a headless scene, as the scene delegate installs it, and the app's stream presenter,
// as the launch installs it.
class WithToastWindow : public ::testing::Test {
  protected:
    // The clock mode, the toast's window and the presenter are process-wide, so whatever is set
    // here must be undone in TearDown.
    void SetUp() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
        window = std::make_shared<VTToastWindow>(UIKit::UIWindowScene::make());
        Toast::shared().window = window;
        StreamPresenter::setShared(std::make_shared<AppStreamPresenter>());
    }
    // The drain comes first so that toasts still queued run while the presenter and window are in
    // place, and don't spill into the next test. Animations are finished before the clock goes
    // back to immediate.
    void TearDown() override {
        Concurrency::MainActor::drain();
        StreamPresenter::setShared(nullptr);
        Toast::shared().window.reset();
        UIKit::UIAnimationClock::finishAll();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
    }
    // The bubble's text while it shows, none otherwise.
    std::optional<std::string> shownToast() const {
        const auto& bubble = *window->toastViewController()->toastContainerView()->toastView();
        // Visibility is decided by alpha, so text left in a hidden bubble doesn't count as a
        // toast.
        if (bubble.alpha() == 0) return std::nullopt;
        return bubble.text;
    }
    // Unlike shownToast this doesn't look at alpha, so it also answers for a hidden bubble.
    std::optional<std::string> shownSecondLine() const {
        return window->toastViewController()->toastContainerView()->toastView()->secondaryContent;
    }

    // The fixture's own reference keeps the window alive while a test takes it away from
    // Toast::shared().
    std::shared_ptr<VTToastWindow> window;
};

// The record pairs the prompt's id with the id of the answer that was current before the new one,
// as in {11, 12}. It is the only part of the context the tests vary besides the round.
PreSendSseContext contextOf(const SseReplay::LocalRound& round,
                            std::optional<PreSendSseContext::ChildIdRecord> childIdRecord = std::nullopt) {
    return PreSendSseContext(nullptr, round.session, round.user, round.agent, std::nullopt, childIdRecord, 0,
                             "000000000000000000000001", Sse::Transaction{},
                             VTEvent::Properties::StreamScenario::completion);
}

using StreamErrorWriter = WithToastWindow;

// With neither an override nor an ErrorInfo given, the prompt gets the fallback hint and no retry.
// The prompt had only the local answer, so it ends up without a current child.
TEST_F(StreamErrorWriter, AFailedSendTakesItsAnswerAwayAndMarksThePrompt) {
    const auto round = SseReplay::LocalRound::make();
    auto transaction = SessionTransactionModifier::make(round.session);
    Sse::writeStreamError(transaction, std::nullopt, std::nullopt, contextOf(round));

    EXPECT_FALSE(round.session->messageStore.contains(-3));
    EXPECT_FALSE(round.user->child.current());
    // Stops the test here if there is no reload, since the next lines dereference it.
    ASSERT_TRUE(transaction->pathReload);
    // The path in the transaction must be the one the session resolves after the removal; a path
    // taken earlier would still lead to the deleted -3.
    EXPECT_EQ(transaction->pathReload->first, round.session->resolveCurrentPath());
    EXPECT_EQ(transaction->pathReload->second, SessionPathRefreshType::reload(true, true));
    // The fallback hint, no retry, published with the follow-up.
    ASSERT_TRUE(round.user->clientStatus.hint);
    EXPECT_EQ(round.user->clientStatus.hint->content, ErrorInfo::fallback().hint());
    EXPECT_EQ(round.user->clientStatus.hint->type, MessageParts::HintType::error);
    EXPECT_FALSE(round.user->clientStatus.canRetry);
    // The mark on the prompt travels in the follow-up transaction and not in the one that carries
    // the path reload.
    EXPECT_TRUE(transaction->messageUpdate.empty());
    ASSERT_TRUE(transaction->async);
    EXPECT_EQ(transaction->async->messageUpdate.at(-2), MessageUpdateType{24});
    EXPECT_FALSE(shownToast());
}

// The hint and the retry flag are settled separately. A hint already on the prompt stays, but the
// retry still follows the new error; an explicit canRetry beats the error's own flag in both
// directions, so false wins over the retryable network error and true over the missing one.
TEST_F(StreamErrorWriter, HintAndRetryOfTheLocalPrompt) {
    struct Row {
        const char* name;
        std::optional<std::string> earlierHint;
        std::optional<bool> canRetry;
        std::optional<ErrorInfo> info;
        std::string hint;
        bool retry;
    };
    const auto network = ErrorInfo("hintNetworkError", "commonNetworkErrorToast", true);
    const Row rows[] = {
        {"the error's texts", std::nullopt, std::nullopt, network, network.hint(), true},
        {"an earlier hint stays, the retry follows", "earlier", std::nullopt, network, "earlier", true},
        {"the override wins", std::nullopt, false, network, network.hint(), false},
        {"an override without texts", std::nullopt, true, std::nullopt, ErrorInfo::fallback().hint(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto round = SseReplay::LocalRound::make();
        if (row.earlierHint)
            round.user->clientStatus.hint =
                MessageParts::Hint{MessageParts::HintType::warning, *row.earlierHint};
        auto transaction = SessionTransactionModifier::make(round.session);
        // A follow-up the caller has already attached may hold other updates, so the prompt's
        // update has to be added to this same object.
        const auto followUp = SessionTransactionModifier::make(round.session);
        transaction->async = followUp;  // an existing follow-up is used, not replaced
        Sse::writeStreamError(transaction, row.canRetry, row.info, contextOf(round));
        EXPECT_EQ(round.user->clientStatus.hint->content, row.hint);
        EXPECT_EQ(round.user->clientStatus.canRetry, row.retry);
        EXPECT_EQ(transaction->async, followUp);
        EXPECT_TRUE(followUp->messageUpdate.contains(-2));
    }
}

// A regeneration under a confirmed prompt (11) whose answers 12 and 13 exist; 12 was current.
struct Regeneration {
    SseReplay::LocalRound round;
    // The order of insertion matters: once -3 is gone, 13 is the last answer left under prompt 11,
    // and that is the one expected when no usable record exists.
    Regeneration() {
        round.session =
            std::make_shared<Session>("s-1", "", SessionType::normal, std::nullopt, SessionTitleType::wip);
        round.session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild());
        round.user = makeMessage(11, rootMessageId, MessageRole::user);
        round.session->insertMessage(round.user);
        round.session->insertMessage(makeMessage(12, 11, MessageRole::assistant));
        round.session->insertMessage(makeMessage(13, 11, MessageRole::assistant));
        round.agent = makeMessage(-3, 11, MessageRole::assistant);
        round.session->insertMessage(round.agent);
        // Set by hand so that the running local answer is the current one, as it is while a
        // regeneration streams.
        round.user->child._current = -3;
    }
};

TEST_F(StreamErrorWriter, AFailedRegenerationGivesBackTheDisplacedAnswer) {
    struct Row {
        const char* name;
        std::optional<PreSendSseContext::ChildIdRecord> record;
        MessageId current;
    };
    // With {11, 12} the prompt goes back to 12. In {11, 99} the 99 is no child of the prompt, so
    // the record can't be used and the result is 13, the same as with no record at all.
    const Row rows[] = {
        {"the recorded answer", PreSendSseContext::ChildIdRecord{11, 12}, 12},
        {"a record that is no branch", PreSendSseContext::ChildIdRecord{11, 99}, 13},
        {"no record", std::nullopt, 13},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, because writeStreamError changes the session and the prompt's
        // current answer.
        Regeneration regeneration;
        const auto& round = regeneration.round;
        auto transaction = SessionTransactionModifier::make(round.session);
        Sse::writeStreamError(transaction, std::nullopt,
                              ErrorInfo("hintRateLimitReached", std::nullopt, true),
                              contextOf(round, row.record));
        EXPECT_FALSE(round.session->messageStore.contains(-3));
        EXPECT_EQ(round.user->child.current(), row.current);
        ASSERT_TRUE(transaction->pathReload);
        // The reloaded path must end in the restored answer, or the screen and the prompt's
        // current child would disagree.
        EXPECT_EQ(transaction->pathReload->first.back(), row.current);
        // The confirmed prompt is not marked; the toast tells.
        EXPECT_FALSE(round.user->clientStatus.hint);
        EXPECT_FALSE(transaction->async);
        // No drain is needed here: this toast is up when writeStreamError returns, unlike one from
        // showStreamToast.
        EXPECT_EQ(shownToast(), Foundation::localizedString("hintRateLimitReached"));
        EXPECT_FALSE(shownSecondLine());
        // One window serves all rows and they expect the same text, so a bubble left over from one
        // row could satisfy the next.
        Toast::shared().show("");
    }
}

// Covers no ErrorInfo at all and one whose toast is empty. An empty toast stays empty and is not
// filled from the hint, which happens only when the toast key is missing.
TEST_F(StreamErrorWriter, AConfirmedPromptWithoutToastTextShowsNothing) {
    for (const std::optional<ErrorInfo>& info :
         {std::optional<ErrorInfo>(), std::optional(ErrorInfo::fromTexts("a hint", "", true))}) {
        Regeneration regeneration;
        auto transaction = SessionTransactionModifier::make(regeneration.round.session);
        Sse::writeStreamError(transaction, std::nullopt, info, contextOf(regeneration.round));
        EXPECT_FALSE(shownToast());
    }
}

// Here the answer of the context is 13, which already has an id from the service. Nothing may
// change then, although the record {11, 12}, a retry override and an error are all given: the
// store keeps its size, -3 stays current, and there is neither a reload nor a toast.
TEST_F(StreamErrorWriter, AnAnswerTheServiceNamedIsLeftAlone) {
    Regeneration regeneration;
    // Copies the round so its agent can be swapped; the session and the messages behind the
    // pointers are still the shared ones.
    auto round = regeneration.round;
    round.agent = round.session->messageStore.at(13);
    const auto stored = round.session->messageStore.size();
    auto transaction = SessionTransactionModifier::make(round.session);
    Sse::writeStreamError(transaction, true, ErrorInfo::fallback(),
                          contextOf(round, PreSendSseContext::ChildIdRecord{11, 12}));
    EXPECT_EQ(round.session->messageStore.size(), stored);
    EXPECT_EQ(round.user->child._current, -3);
    EXPECT_FALSE(transaction->pathReload);
    EXPECT_FALSE(transaction->async);
    EXPECT_FALSE(shownToast());
}

// Each message breaks one of the two conditions: 11 is a user message but not local, -4 is local
// but an answer. Both must come back unmarked.
TEST(StreamErrorWriterMarks, OnlyALocalUserMessage) {
    const auto confirmed = makeMessage(11, rootMessageId, MessageRole::user);
    const auto answer = makeMessage(-4, -2, MessageRole::assistant);
    for (const auto& message : {confirmed, answer}) {
        Sse::markUserMessageFailed(*message, "hint", true);
        EXPECT_FALSE(message->clientStatus.hint);
        EXPECT_FALSE(message->clientStatus.canRetry);
    }
}

using StreamToast = WithToastWindow;

TEST_F(StreamToast, ShowsOnALaterTurnOfTheMainQueue) {
    showStreamToast(std::string("error"), "Busy right now");
    // Still nothing before the drain: the call only queues the toast, so it can't appear in the
    // middle of the caller's work.
    EXPECT_FALSE(shownToast());
    Concurrency::MainActor::drain();
    EXPECT_EQ(shownToast(), "Busy right now");
    EXPECT_FALSE(shownSecondLine());
    // The bubble is at level info even though the toast was sent as "error".
    EXPECT_EQ(window->toastViewController()->toastContainerView()->toastView()->level,
              VTToastConfig::Level::info);
}

// A toast chunk of a stream on screen is shown; one of a detached stream, whose answer is off
// screen, is only counted.
TEST_F(StreamToast, AToastChunkShowsUnlessItsStreamIsDetached) {
    const std::string body = "event: toast\ndata: {\"type\":\"success\",\"content\":\"Saved\"}\n\n";
    // The detached stream goes first: after the live one its "Saved" bubble would still be up, and
    // the check for no toast would fail. detach() must also come before the replay, since the
    // chunk is handled during it.
    SseReplay::StreamReplay detached;
    detached.dispatcher->detach();
    detached.replay(body);
    Concurrency::MainActor::drain();
    EXPECT_TRUE(detached.dispatcher->didRecvToast());
    EXPECT_FALSE(shownToast());

    SseReplay::StreamReplay live;
    live.replay(body);
    Concurrency::MainActor::drain();
    EXPECT_TRUE(live.dispatcher->didRecvToast());
    EXPECT_EQ(shownToast(), "Saved");
}

// Before the scene has its toast window the toast is dropped, not kept for the window to come.
TEST_F(StreamToast, WithoutAWindowYetIsDropped) {
    Toast::shared().window.reset();
    showStreamToast(std::nullopt, "nobody sees this");
    Concurrency::MainActor::drain();
    // Putting the window back and draining again would bring out a toast that had merely been
    // held. The second toast then proves that the restored window works, so the first was really
    // dropped.
    Toast::shared().window = window;
    Concurrency::MainActor::drain();
    EXPECT_FALSE(shownToast());
    showStreamToast(std::nullopt, "seen");
    Concurrency::MainActor::drain();
    EXPECT_EQ(shownToast(), "seen");
}

}  // namespace

}  // namespace StreamErrorWriterTests
