#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/ResumeTrigger.hpp"
#include "src/chat/StopType.hpp"
#include "src/chat/StreamEnd.hpp"
#include "src/chat/StreamingSseContext.hpp"

#include <memory>
#include <optional>

namespace Sse {

// The streaming runner: sends the attempt's request, registers the running stream in its
// conversation (replacing the attempt being prepared), applies the chunk batches, and once the
// stream has ended (and at least a second after the flow began) runs the end handling. The request's
// kind chooses the business codes the end is read with. The stream runs in a task of its own that
// the conversation's table owns: cancelling the caller does not stop it. The caller removes the
// running entry afterwards, unless the automatic resume takes it over. Main actor; never fails.
Concurrency::Task<StreamEnd> baseStreaming(std::shared_ptr<StreamingSseContext> streamingContext, bool isAutoResume,
                                           StopType stopType, std::optional<ResumeTrigger> resumeTrigger);

}  // namespace Sse
