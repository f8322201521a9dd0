/*
 * Turns the JSON of an update check into its struct, handing each nested object to the decode of
 * its own type. The top-level show_content and the one inside alt_app share ShowContent::decode,
 * so a change there affects both.
 */
#include "src/network/ServerModels/Response/UpdateCheck.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UpdateCheck::ShowContent UpdateCheck::ShowContent::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    // The braces fill members by position; both are strings, so swapping them would still compile.
    return {object.required<std::string>("title"), object.required<std::string>("detail")};
}

UpdateCheck::AltApp UpdateCheck::AltApp::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.optional<ShowContent>("show_content", &ShowContent::decode),
            object.optional<std::string>("ios_app_id")};
}

UpdateCheck UpdateCheck::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    UpdateCheck check;
    check.show_key = object.required<std::string>("show_key");
    check.show_content = object.optional<ShowContent>("show_content", &ShowContent::decode);
    check.alt_app = object.optional<AltApp>("alt_app", &AltApp::decode);
    return check;
}

}  // namespace ServerModels::Response
