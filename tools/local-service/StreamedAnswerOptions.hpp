#pragma once

#include "tools/local-service/ServiceRoutes.hpp"

#include <cstdint>

namespace LocalService {

// What a service of streamed answers (CompletionService, AnswerService) is made with.
struct StreamedAnswerOptions {
    // New message ids count up from here.
    std::int64_t firstMessageId = 100;
    // When set, every route of the service takes only a token it knows; any other request is
    // refused with the global code 40003 before its body is read or a plan is taken for it.
    AccountOfToken accountOfToken;
};

}  // namespace LocalService
