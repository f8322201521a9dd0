/*
 * Holds an update-check answer in types of the app's own, so that its users need not handle the
 * wire structs. Absent parts stay empty optionals.
 */
#pragma once

#include "src/network/ServerModels/Response/UpdateCheck.hpp"

#include <optional>
#include <string>

namespace AppModels::Response {

// The app's copy of an update-check answer, field by field.
struct UpdateCheck {
    struct Content {
        std::string title;
        std::string detail;
        friend bool operator==(const Content&, const Content&) = default;
    };
    // It can carry its own text, separate from the outer `content`; either may be empty while the
    // other is set.
    struct AltApp {
        std::optional<Content> content;
        std::optional<std::string> iosAppId;
        explicit AltApp(const ServerModels::Response::UpdateCheck::AltApp& server);
        AltApp() = default;
        friend bool operator==(const AltApp&, const AltApp&) = default;
    };

    std::string showKey;
    std::optional<Content> content;
    std::optional<AltApp> altApp;

    explicit UpdateCheck(const ServerModels::Response::UpdateCheck& server);
};

}  // namespace AppModels::Response
