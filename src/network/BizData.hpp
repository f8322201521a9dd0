#pragma once

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONValue.hpp"
#include "src/network/BizCode.hpp"
#include "src/network/BizDataBase.hpp"
#include "src/network/BizResponseError.hpp"
#include "src/network/ResponseMeta.hpp"
#include "src/network/UnknownBizCodeError.hpp"

#include <array>
#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

// How a payload type is read from "biz_data": records through their `decode`, an optional record
// accepts null, and any JSON value is kept as it is. A record that is never read says so with
// `decodesFromNull`, and then null is one of the values it decodes from.
template <class T>
struct BizDataDecoding {
    static T decode(const Foundation::JSONNode& node) { return T::decode(node); }
    static constexpr bool acceptsNull = requires { requires T::decodesFromNull; };
};

// A record that names a `streamedMember` (an array of `StreamedElement`) has that member decoded while
// the body is parsed, element by element, instead of from a tree of the whole body.
template <class T>
concept BizDataStreamed = requires(const Foundation::JSONNode& node,
                                   Foundation::JSONStreamedArray<typename T::StreamedElement>& elements) {
    { T::streamedMember } -> std::convertible_to<std::string_view>;
    { T::decode(node, elements) } -> std::same_as<T>;
};
template <class T>
struct BizDataDecoding<std::optional<T>> {
    static std::optional<T> decode(const Foundation::JSONNode& node) {
        if (node.isNull()) return std::nullopt;
        return BizDataDecoding<T>::decode(node);
    }
    static constexpr bool acceptsNull = true;
};
template <>
struct BizDataDecoding<Foundation::JSONValue> {
    static Foundation::JSONValue decode(const Foundation::JSONNode& node) { return node.anyValue(); }
    static constexpr bool acceptsNull = true;
};

namespace BizDataDetail {
// The reader of a streamed member's elements, for a record that names one (StreamedElementReader).
template <class T>
struct StreamedReader {
    Foundation::JSONElementReader<typename T::StreamedElement>* get() { return nullptr; }
};
template <class T>
    requires requires { typename T::StreamedElementReader; }
struct StreamedReader<T> {
    typename T::StreamedElementReader reader;
    Foundation::JSONElementReader<typename T::StreamedElement>* get() { return &reader; }
};

// The shared part of the payload decoding: the failure report (a bounded, secret-free excerpt of
// the body), and the error.
Http::BizResponseError decodeFailure(const Http::BizDataBase& data, Foundation::JSONDecodingError error);
// {"data": {"biz_data": <value>}}: the node of "biz_data", present (null allowed) and required.
const boost::json::value* bizDataValue(const Foundation::JSONNode& root);
}  // namespace BizDataDetail

// A handled response whose payload is a T and whose business codes are of type C.
template <class T, class C>
class Http::BizData : public Http::BizDataBase {
  public:
    // A body's envelope head and, when the head is that of a handled response (code 0 with a business
    // code), its payload decoded from the same parse.
    struct ParsedBody {
        std::expected<ResponseMeta, Foundation::JSONDecodingError> meta;
        std::optional<Foundation::JSONResult<T>> payload;
    };

    BizData() = default;
    explicit BizData(BizDataBase base) : BizDataBase(std::move(base)) {}
    // `payload`: what parseBody decoded from this response's body, if anything.
    BizData(BizDataBase base, std::optional<Foundation::JSONResult<T>> payload)
        : BizDataBase(std::move(base)), parsed_(std::move(payload)) {}

    // One parse of the body for the response handler: the head, and the payload that decodeBizData
    // later hands out. A payload read as a plain JSON value is left to decodeBizData: most of those
    // are never read.
    static ParsedBody parseBody(std::string_view body) {
        if constexpr (std::is_same_v<T, Foundation::JSONValue>) {
            return {Http::decodeResponseMeta(body), std::nullopt};
        } else {
            ParsedBody parsed{std::unexpected(Foundation::JSONDecodingError{}), std::nullopt};
            const auto read = [&parsed](const boost::json::value& root, const auto& decodePayload) {
                parsed.meta = Http::decodeResponseMeta(root);
                if (parsed.meta && parsed.meta->code == 0 && parsed.meta->bizCode) {
                    parsed.payload = decodePayload(root);
                }
            };
            std::optional<Foundation::JSONDecodingError> error;
            if constexpr (BizDataStreamed<T>) {
                error = withStreamedDecoding([&](auto& elements, const auto& decodeTop) {
                    return Foundation::parseJSONStreaming(body, elements, [&](const boost::json::value& root) {
                        read(root, [&decodeTop](const boost::json::value& tree) {
                            return Foundation::decodeJSONValueWith<T>(tree, decodeTop);
                        });
                    });
                });
            } else {
                error = Foundation::parseJSON(body, [&](const boost::json::value& root) {
                    read(root, [](const boost::json::value& tree) {
                        return Foundation::decodeJSONValue<T>(tree, &decodeWholeEnvelope);
                    });
                });
            }
            if (error) parsed = {std::unexpected(std::move(*error)), std::nullopt};
            return parsed;
        }
    }

    // The payload. On failure the body is reported once ("http_bad_response_data", decodeError) and
    // the error is bizDecodeError with this response's trace ids. The payload that parseBody decoded is
    // handed out once; a later call decodes the body again.
    std::expected<T, BizResponseError> decodeBizData() const {
        auto decoded = parsed_ ? std::move(*std::exchange(parsed_, std::nullopt)) : decodeBody();
        if (decoded) return std::move(*decoded);
        return std::unexpected(BizDataDetail::decodeFailure(*this, std::move(decoded.error())));
    }

    // The business code as the endpoint's typed code when the endpoint knows it, else an
    // UnknownBizCodeError carrying it.
    std::expected<C, UnknownBizCodeError<C>> knownBizCode() const requires requires(std::int64_t code) {
        C::isKnown(code);
    }
    {
        if (C::isKnown(bizCode)) return C(bizCode);
        return std::unexpected(UnknownBizCodeError<C>{bizCode, C(bizCode), traceId});
    }

  private:
    // Hands `use` the reader of the streamed member's elements (data.biz_data.<member>) and the
    // decoder of the envelope's top value that reads the payload with them; gives what `use` gives.
    template <class Use>
    static auto withStreamedDecoding(const Use& use) requires BizDataStreamed<T>
    {
        using E = typename T::StreamedElement;
        static constexpr std::array<std::string_view, 3> path{"data", "biz_data", T::streamedMember};
        BizDataDetail::StreamedReader<T> reader;
        Foundation::JSONStreamedArray<E> elements(path, &E::decode, reader.get());
        const auto decodeTop = [&elements](const Foundation::JSONNode& root) {
            return decodeEnvelope(root,
                                  [&elements](const Foundation::JSONNode& biz) { return T::decode(biz, elements); });
        };
        return use(elements, decodeTop);
    }

    Foundation::JSONResult<T> decodeBody() const {
        if constexpr (BizDataStreamed<T>) {
            return withStreamedDecoding([this](auto& elements, const auto& decodeTop) {
                return Foundation::decodeJSONStreaming<T>(responseData, elements, decodeTop);
            });
        } else {
            return Foundation::decodeJSON<T>(responseData, &decodeWholeEnvelope);
        }
    }

    static T decodeWholeEnvelope(const Foundation::JSONNode& root) {
        return decodeEnvelope(root, &BizDataDecoding<T>::decode);
    }

    template <class Decode>
    static T decodeEnvelope(const Foundation::JSONNode& root, const Decode& decodeBiz) {
        const auto* value = BizDataDetail::bizDataValue(root);
        if (!value) return T{};
        const Foundation::JSONPathLink data{root.path(), "data"};
        const Foundation::JSONPathLink link{&data, "biz_data"};
        const Foundation::JSONNode node(*value, root.context(), &link);
        if (node.isNull() && !BizDataDecoding<T>::acceptsNull) {
            node.fail(Foundation::JSONDecodingError::Kind::valueNotFound, "biz_data is null");
            return T{};
        }
        return decodeBiz(node);
    }

    mutable std::optional<Foundation::JSONResult<T>> parsed_;
};
