#pragma once

#include "platform/net/RequestError.hpp"
#include "platform/net/URLRequest.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace Net {

// Parameters travel as the JSON text of the encodable value (absent: no parameters).
using Parameters = std::optional<std::string>;

// Writes request parameters into a URLRequest.
class ParameterEncoder {
public:
    virtual ~ParameterEncoder() = default;
    virtual std::expected<void, RequestError> encode(const Parameters& parameters, URLRequest& request) const = 0;
};

using ParameterEncoderRef = std::shared_ptr<const ParameterEncoder>;

// Form encoding: a flat or nested JSON object as "a=1&b=x" (keys sorted, arrays as "k[]=v", nested
// objects as "k[sub]=v", booleans as 1 and 0, nulls left out). GET, HEAD and DELETE put it in the
// query; other methods in an x-www-form-urlencoded body.
class URLEncodedFormParameterEncoder final : public ParameterEncoder {
public:
    enum class Destination { methodDependent, queryString, httpBody };
    explicit URLEncodedFormParameterEncoder(Destination destination = Destination::methodDependent)
        : destination_(destination) {}
    static ParameterEncoderRef makeDefault();

    std::expected<void, RequestError> encode(const Parameters& parameters, URLRequest& request) const override;
    // The query text of a JSON object, or an error when the text is not a JSON object.
    static std::expected<std::string, RequestError> formEncode(const std::string& json);

private:
    Destination destination_;
};

// JSON body: the parameters' JSON text as it is, with "Content-Type: application/json" unless set.
class JSONParameterEncoder final : public ParameterEncoder {
public:
    static ParameterEncoderRef makeDefault();
    std::expected<void, RequestError> encode(const Parameters& parameters, URLRequest& request) const override;
};

// Percent-encodes everything but the unreserved characters (and "/" and "?", which a query allows).
std::string percentEncodeQueryComponent(std::string_view text);

}  // namespace Net
