#include "src/network/GlobalResponseErrorClientTooOldData.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace {

using TooOldData = Http::GlobalResponseErrorClientTooOldData;

TooOldData decodeData(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    TooOldData data;
    if (!object.find("alt_app") && !object.failed()) {
        node.fail(Foundation::JSONDecodingError::Kind::keyNotFound, "no value for key \"alt_app\"");
        return data;
    }
    if (const auto app = object.optional<ServerModels::Response::UpdateCheck::AltApp>(
            "alt_app", &ServerModels::Response::UpdateCheck::AltApp::decode)) {
        data.altApp = AppModels::Response::UpdateCheck::AltApp(*app);
    }
    return data;
}

std::optional<TooOldData> decodeEnvelope(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    if (!object.find("data") && !object.failed()) {
        node.fail(Foundation::JSONDecodingError::Kind::keyNotFound, "no value for key \"data\"");
        return std::nullopt;
    }
    return object.optional<TooOldData>("data", &decodeData);
}

}  // namespace

std::expected<std::optional<TooOldData>, Foundation::JSONDecodingError> TooOldData::decode(std::string_view body) {
    return Foundation::decodeJSON<std::optional<TooOldData>>(body, &decodeEnvelope);
}
