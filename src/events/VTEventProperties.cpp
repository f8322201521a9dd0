/*
 * Looks up the event text of a request-error number in a fixed table.
 */
#include "src/events/VTEventProperties.hpp"

std::string_view httpResponseErrorTypeName(int kind) {
    static constexpr std::array<std::string_view, 9> names{
        "af_error",          "http_error",    "biz_decode_error",
        "global_code_error", "null_biz_data", "missing_response_data",
        "create_pow_error",  "none",          "cancelled"};
    // Runs before the cast, which would turn -1 into a huge index; 9 is one past "cancelled".
    if (kind < 0 || kind >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(kind)];
}
