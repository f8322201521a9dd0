#pragma once

#include "src/network/AppModels/Response/UpdateCheck.hpp"
#include "src/network/Http.hpp"

// The "data" of a client-too-old error (40005): {"alt_app": null or an alternative app}; the key
// must be present.
struct Http::GlobalResponseErrorClientTooOldData {
    std::optional<AppModels::Response::UpdateCheck::AltApp> altApp;

    // Reads the envelope's "data" (it may be null, giving none) out of the whole body.
    static std::expected<std::optional<GlobalResponseErrorClientTooOldData>, Foundation::JSONDecodingError>
    decode(std::string_view body);
};
