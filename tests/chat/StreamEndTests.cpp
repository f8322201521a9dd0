/*
 * Checks the values that describe a stream attempt without running a stream: how an end is classed
 * as a request error or not, which name a resume trigger reports, and what is carried over when
 * one context is made from another. The classification and naming tests walk tables of expected
 * results. The context tests share a fixture that builds one attempt, turns it into a streaming
 * context and then turns that into a resume context, checking after each step that the source was
 * not altered.
 */
#include "platform/foundation/FileLocations.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/chat/PreFirstCompletionError.hpp"
#include "src/chat/ResumeTrigger.hpp"
#include "src/chat/StreamEnd.hpp"
#include "src/chat/StreamingSseContext.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace StreamEndTests {

namespace {

using Error = Http::BizResponseError;
using Scenario = VTEvent::Properties::StreamScenario;

Http::ChatError other(Error error) {
    return Http::ChatError::otherError(std::move(error));
}

// Being wrapped by other() does not decide the result, the wrapped alternative does: HttpError
// with 404 counts, while AfError, wrapped the same way, does not. The chat errors made without
// other() (JSON answer, heartbeat, no head) do not count, and neither do the finished and
// cancelled ends.
TEST(StreamEnd, OnlyNonTransportRequestErrorsCount) {
    struct Row {
        const char* name;
        Sse::StreamEndType end;
        bool counts;
    };
    const Row rows[] = {
        {"transport", Sse::StreamEndType::error(other(Error::AfError{Net::RequestError::cancelled(), {}})),
         false},
        {"http status", Sse::StreamEndType::error(other(Error::HttpError{404, {}})), true},
        {"decoding",
         Sse::StreamEndType::error(
             other(Error::BizDecodeError{Http::ResponseDataMissingFieldError::missingBizCode, {}})),
         true},
        {"global code", Sse::StreamEndType::error(other(Error::GlobalCodeError{40003, std::nullopt, {}, {}})),
         true},
        {"null data", Sse::StreamEndType::error(other(Error::NullBizData{})), true},
        {"missing data", Sse::StreamEndType::error(other(Error::MissingResponseData{})), true},
        {"proof of work", Sse::StreamEndType::error(other(Error::CreatePowError{})), true},
        {"json answer",
         Sse::StreamEndType::error(Http::ChatError::responseIsJson(200, 3, Foundation::Data(), "t", nullptr)),
         false},
        {"heartbeat", Sse::StreamEndType::error(Http::ChatError::heartbeatTimeout("t", 10)), false},
        {"no head", Sse::StreamEndType::error(Http::ChatError::responseTimeout()), false},
        {"finished", Sse::StreamEndType::finished(), false},
        {"cancelled", Sse::StreamEndType::cancelled(), false},
    };
    // The row name is printed on failure, and EXPECT lets the remaining rows run after one fails.
    for (const auto& row : rows) EXPECT_EQ(row.end.isNonTransportRequestError(), row.counts) << row.name;
}

TEST(StreamEnd, ResumeTriggersAsReported) {
    using T = Sse::ResumeTrigger;
    // The mapping is not one to one: debug reports "button" too, so a reported name cannot be
    // turned back into its trigger.
    const std::pair<T, std::string_view> rows[] = {{T::foreground, "foreground"},
                                                   {T::networkSatisfy, "network_satisfy"},
                                                   {T::history, "history"},
                                                   {T::button, "button"},
                                                   {T::debug, "button"}};
    for (const auto& [trigger, name] : rows) EXPECT_EQ(Sse::reportedName(trigger), name);
}

// Both transactions are made back to back, so an id derived from a coarse start time alone could
// repeat here. The length of 36 is the UUID text form: 32 hex digits and 4 hyphens.
TEST(StreamEnd, TwoAttemptsStartedTogetherDiffer) {
    const Sse::Transaction a;
    const Sse::Transaction b;
    EXPECT_NE(a._sseId.uuidString(), b._sseId.uuidString());
    EXPECT_EQ(a._sseId.uuidString().size(), 36u);
}

// Only the message id varies, which lets a test tell requests apart: 12 for the streaming context,
// 34 for the resume made from it.
AppModels::Request::SharedCompletion resumeOf(std::int64_t messageId) {
    return AppModels::Request::SharedCompletion::resumeStream({"s-1", messageId}, std::nullopt);
}

// The account's stores live in a data folder of the test's own.
class StreamContextsDataFolder {
  public:
    StreamContextsDataFolder() {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array, not a pointer to a literal.
        char pattern[] = "/tmp/vt-stream-contexts-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        Foundation::FileLocations::setApplicationDataDirectory(folder_);
    }
    ~StreamContextsDataFolder() {
        // The override is process-wide, so it is cleared before the folder is deleted; no later
        // lookup is then directed to a removed path.
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
        // With an error_code, remove_all reports a failed deletion instead of throwing a
        // filesystem error out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would clear the override and delete the folder while the original still relied on
    // both.
    StreamContextsDataFolder(const StreamContextsDataFolder&) = delete;
    StreamContextsDataFolder& operator=(const StreamContextsDataFolder&) = delete;

  private:
    std::filesystem::path folder_;
};

std::shared_ptr<AccountContext> streamContextsAccount() {
    AppModels::User user;
    user.id = "stream-user";
    user.token = "tok";
    // Built without its start-up fetches: nothing here talks to the service.
    return std::make_shared<AccountContext>(AccountContext::Token{}, std::move(user));
}

// A continuation's attempt: the answer was put back to work, its earlier status kept.
class StreamContexts : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so the folder override is in place before the
    // account is built, and the attempt comes last because it uses the members above it.
    // Destruction runs in reverse and removes the folder last.
    StreamContextsDataFolder dataFolder;
    SseReplay::LocalRound round = SseReplay::LocalRound::make();
    std::shared_ptr<AccountContext> account = streamContextsAccount();
    Sse::Transaction transaction;
    PreSendSseContext attempt{account,
                              round.session,
                              round.user,
                              round.agent,
                              PreSendSseContext::OriginStatus{AppModels::MessageStatus::incomplete,
                                                              ServerModels::MessageStatus::INCOMPLETE},
                              PreSendSseContext::ChildIdRecord{-2, -7},
                              12.5,
                              "00000000000000000000abcd",
                              transaction,
                              Scenario::continue_};

    // Origin status, request and creation time are left out because the conversion deals with them
    // separately. The transaction's id and start time must match exactly, which a newly made
    // transaction would not satisfy.
    void expectSameAttempt(const PreSendSseContext& made) const {
        EXPECT_EQ(made.accountContext, account);
        EXPECT_EQ(made.session, round.session);
        EXPECT_EQ(made.user, round.user);
        EXPECT_EQ(made.agent, round.agent);
        EXPECT_EQ(made.childIdRecord, attempt.childIdRecord);
        // 12.5 has an exact binary representation, so plain equality is enough for this
        // floating-point value.
        EXPECT_EQ(made.startTime, 12.5);
        EXPECT_EQ(made.clientStreamId, "00000000000000000000abcd");
        EXPECT_EQ(made.sseTransaction._sseId.uuidString(), transaction._sseId.uuidString());
        EXPECT_EQ(made.sseTransaction.startTime.nano, transaction.startTime.nano);
        EXPECT_EQ(made.scenario, Scenario::continue_);
    }
};

TEST_F(StreamContexts, AStreamingContextCarriesTheAttemptAndItsRequest) {
    const auto before = MachTime::now();
    const auto streaming = attempt.streamingContext(resumeOf(12));
    expectSameAttempt(*streaming);
    // ASSERT stops the test here, since the next check dereferences the optional.
    ASSERT_TRUE(streaming->originStatus);
    EXPECT_EQ(streaming->originStatus->status, AppModels::MessageStatus::incomplete);
    EXPECT_EQ(streaming->request.kind(), AppModels::Request::SharedCompletion::Case::resumeStream);
    // Taken before the conversion, the earlier reading is a lower bound; equality is allowed
    // because both readings may fall on the same tick.
    EXPECT_GE(streaming->sseCreatedTime.nano, before.nano);
    EXPECT_EQ(attempt.agent, round.agent);  // the receiver is left as it was
}

TEST_F(StreamContexts, AResumeContextDropsTheOriginStatus) {
    const auto streaming = attempt.streamingContext(resumeOf(12));
    streaming->agent = round.user;  // the runner may move on to another answer object
    const auto resumed = streaming->resumeContext(resumeOf(34));
    EXPECT_FALSE(resumed->originStatus);
    // The resume context takes the agent from the streaming context as it is now, not from the
    // original attempt, which still holds round.agent.
    EXPECT_EQ(resumed->agent, round.user);
    EXPECT_EQ(
        resumed->request.as<AppModels::Request::SharedCompletion::ResumeStreamCase>()->request.message_id,
        34);
    EXPECT_GE(resumed->sseCreatedTime.nano, streaming->sseCreatedTime.nano);
    EXPECT_TRUE(streaming->originStatus);  // the source is left as it was
}

}  // namespace

}  // namespace StreamEndTests
