/*
 * Finds the payload node inside a parsed response envelope and turns a failed decode into the
 * error callers receive. The templates in BizData call both steps, so neither depends on the
 * payload type.
 */
#include "src/network/BizData.hpp"

#include "src/network/ResponseBodyExcerpt.hpp"

#include <boost/json.hpp>

namespace BizDataDetail {

Http::BizResponseError decodeFailure(const Http::BizDataBase& data, Foundation::JSONDecodingError error) {
    // An empty std::function throws when called, so a response without a reporter skips the report
    // and still returns its error.
    if (data.reportBadResponseDataError) {
        data.reportBadResponseDataError(ResponseBodyExcerpt::make(data.responseData),
                                        VTEvent::Properties::HttpBadResponseDataType::decodeError, "");
    }
    return Http::BizResponseError::BizDecodeError{std::move(error),
                                                  {data.traceId, data.cfRayId, data.hwcRay}};
}

const boost::json::value* bizDataValue(const Foundation::JSONNode& root) {
    using Kind = Foundation::JSONDecodingError::Kind;
    const auto* object = root.raw().if_object();
    if (!object) {
        root.fail(Kind::typeMismatch, "expected an envelope object");
        return nullptr;
    }
    const auto* data = object->if_contains("data");
    // {"data": null} counts as a missing key, while {"data": 5} is a type mismatch.
    if (!data || data->is_null()) {
        root.fail(Kind::keyNotFound, "no value for key \"data\"");
        return nullptr;
    }
    const auto* dataObject = data->if_object();
    if (!dataObject) {
        root.fail(Kind::typeMismatch, "\"data\" is not an object");
        return nullptr;
    }
    const auto* bizData = dataObject->if_contains("biz_data");
    if (!bizData) {
        root.fail(Kind::keyNotFound, "no value for key \"data.biz_data\"");
        return nullptr;
    }
    // Points into root's tree, so it must not outlive it.
    return bizData;
}

}  // namespace BizDataDetail
