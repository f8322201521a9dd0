/*
 * Writes parameters, held as JSON text, into a request's URL or body. The form encoder parses the
 * text, flattens it into key and value pairs with appendPairs(), and percent-encodes both sides
 * before joining them. The JSON encoder passes the text on unparsed. In both, absent parameters
 * leave the request untouched, and a Content-Type already set by the caller is kept.
 */
#include "platform/net/ParameterEncoder.hpp"
#include "platform/foundation/Try.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <vector>

namespace Net {

namespace {

// Walks the value depth first, extending the key at each level, and adds one pair per leaf.
// {"b":{"y":2,"x":null},"a":[true,"q"]} ends up as a[]=1, a[]=q, b[y]=2. Empty arrays and objects
// add nothing, just like null.
void appendPairs(const std::string& key, const boost::json::value& value,
                 std::vector<std::pair<std::string, std::string>>& out) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return;
        case boost::json::kind::bool_:
            out.emplace_back(key, value.get_bool() ? "1" : "0");
            return;
        case boost::json::kind::int64:
            out.emplace_back(key, std::to_string(value.get_int64()));
            return;
        case boost::json::kind::uint64:
            out.emplace_back(key, std::to_string(value.get_uint64()));
            return;
        case boost::json::kind::double_:
            out.emplace_back(key, boost::json::serialize(value));
            return;
        case boost::json::kind::string:
            out.emplace_back(key, std::string(value.get_string()));
            return;
        case boost::json::kind::array:
            for (const auto& element : value.get_array()) appendPairs(key + "[]", element, out);
            return;
        case boost::json::kind::object: {
            std::vector<std::string> keys;
            for (const auto& member : value.get_object()) keys.emplace_back(member.key());
            // Sorting makes the output independent of the member order in the JSON. The comparison
            // is by bytes, so "B" comes before "a".
            std::sort(keys.begin(), keys.end());
            for (const auto& sub : keys) appendPairs(key + "[" + sub + "]", value.get_object().at(sub), out);
            return;
        }
    }
}

bool queryGoesInURL(HTTPMethod method) {
    return method == HTTPMethod::get || method == HTTPMethod::head || method == HTTPMethod::delete_;
}

}  // namespace

std::string percentEncodeQueryComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would give a negative index
        // into hex. As unsigned, the UTF-8 bytes C3 A9 become "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == '?';
        if (unreserved) {
            out += ch;
        } else {
            // A space (0x20) becomes "%20", not "+": the high half gives 2 and the low half 0. The
            // brackets that appendPairs() adds to keys are escaped here too, so "a[]" is sent as
            // "a%5B%5D".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::expected<std::string, RequestError> URLEncodedFormParameterEncoder::formEncode(const std::string& json) {
    boost::system::error_code ec;
    const auto value = boost::json::parse(json, ec);
    if (ec || !value.is_object()) {
        return std::unexpected(RequestError::encodingFailed("parameters are not a JSON object"));
    }
    std::vector<std::string> keys;
    for (const auto& member : value.get_object()) keys.emplace_back(member.key());
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& key : keys) appendPairs(key, value.get_object().at(key), pairs);
    std::string query;
    for (const auto& [k, v] : pairs) {
        if (!query.empty()) query += '&';
        query += percentEncodeQueryComponent(k) + "=" + percentEncodeQueryComponent(v);
    }
    return query;
}

ParameterEncoderRef URLEncodedFormParameterEncoder::makeDefault() {
    return std::make_shared<URLEncodedFormParameterEncoder>();
}

std::expected<void, RequestError> URLEncodedFormParameterEncoder::encode(const Parameters& parameters,
                                                                         URLRequest& request) const {
    if (!parameters) return {};
    // Runs before anything is written, so a parse failure is met while the request is still
    // unchanged.
    auto query = VT_TRY(formEncode(*parameters));
    const bool inURL = destination_ == Destination::queryString ||
                       (destination_ == Destination::methodDependent && queryGoesInURL(request.method));
    if (inURL) {
        // An object without usable values must not leave a bare "?" or "&" on the URL. In the body
        // case below, the same input still sets the header and an empty body.
        if (query.empty()) return {};
        // With the query "a=1", "/p" becomes "/p?a=1" and "/p?x=1" becomes "/p?x=1&a=1".
        request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + query;
    } else {
        if (!request.headers.contains("Content-Type")) {
            request.headers.update("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        }
        request.body = std::move(query);
    }
    return {};
}

ParameterEncoderRef JSONParameterEncoder::makeDefault() { return std::make_shared<JSONParameterEncoder>(); }

std::expected<void, RequestError> JSONParameterEncoder::encode(const Parameters& parameters,
                                                               URLRequest& request) const {
    if (!parameters) return {};
    if (!request.headers.contains("Content-Type")) request.headers.update("Content-Type", "application/json");
    // Replaces any earlier body. The text is not checked, so the caller has to supply valid JSON.
    request.body = *parameters;
    return {};
}

}  // namespace Net
