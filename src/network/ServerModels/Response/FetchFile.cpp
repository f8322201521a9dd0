/*
 * Decodes the required "files" array, with File::decode reading its elements.
 */
#include "src/network/ServerModels/Response/FetchFile.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

FetchFile FetchFile::decode(const Foundation::JSONNode& node) {
    return {node.object().requiredArray("files", &File::decode)};
}

}  // namespace ServerModels::Response
