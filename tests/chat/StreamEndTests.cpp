#include "src/chat/PreSendSseContext.hpp"
#include "src/chat/StreamEnd.hpp"

#include <gtest/gtest.h>

namespace {

Http::BizResponseError requestError(Http::BizResponseError::Case kind) {
    Http::BizResponseError e;
    e.kind = kind;
    return e;
}

TEST(StreamEnd, OnlyNonTransportRequestErrorsCount) {
    using Case = Http::BizResponseError::Case;
    EXPECT_FALSE(Sse::StreamEndType::error(Http::ChatError::otherError(requestError(Case::afError)))
                     .isNonTransportRequestError());
    EXPECT_TRUE(Sse::StreamEndType::error(Http::ChatError::otherError(requestError(Case::httpError)))
                    .isNonTransportRequestError());
    EXPECT_TRUE(Sse::StreamEndType::error(Http::ChatError::otherError(requestError(Case::globalCodeError)))
                    .isNonTransportRequestError());
    EXPECT_FALSE(Sse::StreamEndType::error(Http::ChatError::heartbeatTimeout("t", 10)).isNonTransportRequestError());
    EXPECT_FALSE(Sse::StreamEndType::error(Http::ChatError::responseTimeout()).isNonTransportRequestError());
    EXPECT_FALSE(Sse::StreamEndType::finished().isNonTransportRequestError());
    EXPECT_FALSE(Sse::StreamEndType::cancelled().isNonTransportRequestError());
}

TEST(StreamEnd, ResumeTriggersAsReported) {
    EXPECT_EQ(Sse::reportedName(Sse::ResumeTrigger::networkSatisfy), "network_satisfy");
    EXPECT_EQ(Sse::reportedName(Sse::ResumeTrigger::debug), "button");
}

TEST(StreamEnd, TwoAttemptsStartedTogetherDiffer) {
    const Sse::Transaction a;
    const Sse::Transaction b;
    EXPECT_NE(a._sseId.uuidString(), b._sseId.uuidString());
    EXPECT_EQ(a._sseId.uuidString().size(), 36u);
}

}  // namespace
