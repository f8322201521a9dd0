/*
 * Turns a pre-send attempt into a streaming one by adding its request.
 */
#include "src/chat/PreSendSseContext.hpp"

#include "src/chat/StreamingSseContext.hpp"

std::shared_ptr<StreamingSseContext> PreSendSseContext::streamingContext(
    AppModels::Request::SharedCompletion request) const {
    return std::make_shared<StreamingSseContext>(*this, originStatus, std::move(request));
}
