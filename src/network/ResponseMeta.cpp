#include "src/network/ResponseMeta.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace {

struct ResponseData {
    std::optional<std::int64_t> bizCode;
    std::optional<std::string> bizMsg;
};

ResponseData decodeResponseData(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.optional<std::int64_t>("biz_code"), object.optional<std::string>("biz_msg")};
}

Http::ResponseMeta decodeMeta(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    Http::ResponseMeta meta;
    meta.code = object.required<std::int64_t>("code");
    meta.msg = object.optional<std::string>("msg");
    if (const auto data = object.optional<ResponseData>("data", &decodeResponseData)) {
        meta.bizCode = data->bizCode;
        meta.bizMsg = data->bizMsg;
    }
    return meta;
}

}  // namespace

std::expected<Http::ResponseMeta, Foundation::JSONDecodingError> Http::decodeResponseMeta(
    std::string_view body) {
    // The head reads members of the top object and of "data" only: the payload below them (a long
    // history, say) is checked by the parser but never built.
    return Foundation::decodeJSONShallow<ResponseMeta>(body, 2, &decodeMeta);
}

std::expected<Http::ResponseMeta, Foundation::JSONDecodingError> Http::decodeResponseMeta(
    const boost::json::value& root) {
    return Foundation::decodeJSONValue<ResponseMeta>(root, &decodeMeta);
}
