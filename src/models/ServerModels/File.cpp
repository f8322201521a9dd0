/*
 * Reads one uploaded file's record from its JSON object, key by key; Message::decode uses it for
 * the entries of a message's files.
 */
#include "src/models/ServerModels/File.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels {

namespace {
// The fallback covers a string that is not listed; File::decode still requires the status key
// itself.
File::Status decodeStatus(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(File::Status::unknown));
}
}  // namespace

File File::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    File f;
    f.id = o.required<std::string>("id");
    f.file_name = o.required<std::string>("file_name");
    f.file_size = o.required<std::uint64_t>("file_size");
    f.inserted_at = o.required<double>("inserted_at");
    f.updated_at = o.required<double>("updated_at");
    f.previewable = o.optional<bool>("previewable");
    f.status = o.required("status", &decodeStatus);
    f.token_usage = o.optional<std::uint64_t>("token_usage");
    f.error_code = o.optional<std::int64_t>("error_code");
    return f;
}

}  // namespace ServerModels
