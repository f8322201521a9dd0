#pragma once

#include "platform/json/JSONNode.hpp"

#include <optional>
#include <string>
#include <vector>

namespace ServerModels::Response {

// One page of the user's shared links, newest first.
struct ShareList {
    struct ShareItem {
        std::string share_id;
        std::optional<std::string> hint;
        double created_at = 0;  // seconds since 1970; the cursor of the next page
        std::string chat_session_id;

        static ShareItem decode(const Foundation::JSONNode& node);
    };

    std::vector<ShareItem> shares;
    std::optional<bool> has_more;  // absent counts as no more

    static ShareList decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
