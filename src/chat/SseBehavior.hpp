#pragma once

#include "platform/foundation/Date.hpp"
#include "src/models/AppModels/MuteInfo.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "src/network/GlobalErrorData.hpp"

#include <cstdint>
#include <variant>

namespace Sse {

// What the service asks of the client when it refuses or ends a stream.
struct SseBehavior {
    struct Mute {
        MuteInfo info;
    };
    // The service has the answer already: take over its current state.
    struct ResumeAgent {
        ServerModels::Message message;
    };
    // Carried, never acted on.
    struct ReCompletionWith {
        Foundation::Date newDate;
    };
    struct GlobalCode {
        std::int64_t code = 0;
        Http::GlobalErrorData data;
    };
    struct DeleteSession {};
    struct ReachMaxMessages {};

    std::variant<Mute, ResumeAgent, ReCompletionWith, GlobalCode, DeleteSession, ReachMaxMessages> value;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
};

}  // namespace Sse
