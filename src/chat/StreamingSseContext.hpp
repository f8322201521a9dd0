#pragma once

#include "src/chat/PreSendSseContext.hpp"
#include "src/foundation/MachTime.hpp"

#include <memory>

// A stream attempt whose request is built: what the runner consumes.
class StreamingSseContext final : public PreSendSseContext {
  public:
    StreamingSseContext(const PreSendSseContext& attempt, std::optional<OriginStatus> originStatus,
                        AppModels::Request::SharedCompletion request);

    // The resume of this attempt's answer: same attempt, the given request, no origin status.
    std::shared_ptr<StreamingSseContext> resumeContext(AppModels::Request::SharedCompletion request) const;

    const AppModels::Request::SharedCompletion request;
    // When the request was ready to go out.
    MachTime sseCreatedTime = MachTime::now();
};
