#pragma once

#include "src/chat/ChatError.hpp"

#include <variant>

namespace Sse {

// How a stream ended: with its error, normally, or cancelled on the client.
class StreamEndType {
  public:
    struct Finished {};
    struct Cancelled {};

    static StreamEndType error(Http::ChatError e) { return StreamEndType{std::move(e)}; }
    static StreamEndType finished() { return StreamEndType{Finished{}}; }
    static StreamEndType cancelled() { return StreamEndType{Cancelled{}}; }

    const Http::ChatError* chatError() const { return std::get_if<Http::ChatError>(&value); }
    bool isFinished() const { return std::holds_alternative<Finished>(value); }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }

    // An error of the request itself other than a transport failure: an HTTP status, a decoding
    // failure, a global code, missing data or a proof-of-work failure.
    bool isNonTransportRequestError() const {
        const auto* e = chatError();
        const auto* other = e ? e->get<Http::ChatError::OtherError>() : nullptr;
        return other && !other->error.as<Http::BizResponseError::AfError>();
    }

    std::variant<Http::ChatError, Finished, Cancelled> value;
};

}  // namespace Sse
