#include "src/network/BizResponseError.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/network/ToastSink.hpp"

const Http::BizResponseError::Ids& Http::BizResponseError::ids() const {
    return std::visit([](const auto& value) -> const Ids& { return value.ids; }, case_);
}

void Http::BizResponseError::showDefaultToast(bool silent) const {
    if (silent) return;
    const auto id = traceId();
    const auto plain = [&](const char* key) { ToastSink::showText(Foundation::localizedString(key), id); };
    if (const auto* error = as<AfError>()) {
        Http::showNetworkErrorToast(error->error, id.value_or(""));
    } else if (const auto* error = as<HttpError>()) {
        Http::showHttpErrorToast(error->code, id.value_or(""));
    } else if (as<BizDecodeError>()) {
        plain("bizDecodeErrorToast");
    } else if (as<NullBizData>()) {
        plain("nullBizDataErrorToast");
    } else if (as<MissingResponseData>()) {
        plain("missingResponseDataErrorToast");
    } else if (as<CreatePowError>()) {
        plain("powErrorToast");
    }
    // A global code shows nothing here: its handling has acted already.
}

std::string Http::BizResponseError::description() const {
    static constexpr const char* names[] = {"afError",         "httpError",   "bizDecodeError",
                                            "globalCodeError", "nullBizData", "missingResponseData",
                                            "createPowError"};
    std::string text = names[case_.index()];
    if (const auto* error = as<AfError>()) text += ": " + error->error.description();
    if (const auto* error = as<HttpError>()) text += ": " + std::to_string(error->code);
    if (const auto* error = as<GlobalCodeError>()) text += ": " + std::to_string(error->code);
    if (const auto* error = as<BizDecodeError>()) {
        if (const auto* json = std::get_if<Foundation::JSONDecodingError>(&error->error)) {
            text += ": " + json->description();
        } else {
            text += ": missingBizCode";
        }
    }
    return text;
}
