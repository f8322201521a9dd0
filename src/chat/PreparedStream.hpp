#pragma once

#include "src/chat/StreamingSseContext.hpp"

#include <memory>

namespace Sse {

// A prepared attempt: the request it built and the context to run it with.
template <class Request>
struct PreparedStream {
    Request request;
    std::shared_ptr<StreamingSseContext> context;
};

}  // namespace Sse
