#pragma once

#include "platform/json/JSONNode.hpp"

#include <optional>
#include <string>

namespace ServerModels::Response {

// The business data of the update check: whether and how to prompt for an update.
struct UpdateCheck {
    struct ShowContent {
        std::string title;
        std::string detail;
        static ShowContent decode(const Foundation::JSONNode& node);
    };
    struct AltApp {
        std::optional<ShowContent> show_content;
        std::optional<std::string> ios_app_id;
        static AltApp decode(const Foundation::JSONNode& node);
    };

    std::string show_key;
    std::optional<ShowContent> show_content;
    std::optional<AltApp> alt_app;

    static UpdateCheck decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
