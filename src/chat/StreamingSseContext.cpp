/*
 * Builds a streaming context by copying an attempt's fields next to its finished request, with the
 * origin status given separately.
 */
#include "src/chat/StreamingSseContext.hpp"

StreamingSseContext::StreamingSseContext(const PreSendSseContext& attempt,
                                         std::optional<OriginStatus> originStatus,
                                         AppModels::Request::SharedCompletion request)
    : PreSendSseContext(attempt.accountContext, attempt.session, attempt.user, attempt.agent, originStatus,
                        attempt.childIdRecord, attempt.startTime, attempt.clientStreamId,
                        attempt.sseTransaction, attempt.scenario),
      request(std::move(request)) {}

std::shared_ptr<StreamingSseContext> StreamingSseContext::resumeContext(
    AppModels::Request::SharedCompletion request) const {
    // The resume keeps the attempt's startTime and clientStreamId, while sseCreatedTime is taken
    // anew by its initialiser.
    return std::make_shared<StreamingSseContext>(*this, std::nullopt, std::move(request));
}
