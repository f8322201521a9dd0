#pragma once

#include <any>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Try.hpp"
#include "platform/foundation/URL.hpp"

// Decodes a flat record of text fields from a URL's query parameters.
//
// A record type T decodes itself with
//     static std::expected<T, SchemaParser::DecodingError> decode(const SchemaParser::KeyedContainer&);
// reading each field with container.decode<std::string>("name") or decodeIfPresent<std::string>.
// Only text converts: asking for any other type fails, because text is never parsed into numbers.
class SchemaParser {
public:
    struct DecodingError {
        enum class Kind { keyNotFound };
        Kind kind = Kind::keyNotFound;
        std::string key;
        std::vector<std::string> codingPath;
        std::string debugDescription;
        friend bool operator==(const DecodingError&, const DecodingError&) = default;
    };

    // The parameters, name to value, and the keyed view a record decodes from.
    class KeyedContainer {
    public:
        explicit KeyedContainer(const std::map<std::string, std::string>& keyValues) : keyValues_(keyValues) {}

        const std::vector<std::string>& codingPath() const { return codingPath_; }
        std::vector<std::string> allKeys() const;
        bool contains(std::string_view key) const { return keyValues_.contains(std::string(key)); }
        // True when the parameter is missing.
        bool decodeNil(std::string_view key) const { return !contains(key); }

        template <class T>
        std::expected<T, DecodingError> decode(std::string_view key) const {
            if constexpr (std::is_same_v<T, std::string>) {
                if (const auto it = keyValues_.find(std::string(key)); it != keyValues_.end()) return it->second;
            }
            return std::unexpected(keyNotFound(key));
        }

        template <class T>
        std::expected<std::optional<T>, DecodingError> decodeIfPresent(std::string_view key) const {
            if (decodeNil(key)) return std::optional<T>();
            auto value = VT_TRY(decode<T>(key));
            return std::optional<T>(std::move(value));
        }

    private:
        DecodingError keyNotFound(std::string_view key) const;

        const std::map<std::string, std::string>& keyValues_;
        std::vector<std::string> codingPath_;
    };

    // The decoder over the parameters: its coding path, user info and keyed container.
    class ParamsDecoder {
    public:
        explicit ParamsDecoder(std::map<std::string, std::string> keyValues) : keyValues_(std::move(keyValues)) {}

        std::vector<std::string> codingPath;
        std::map<std::string, std::any> userInfo;

        KeyedContainer container() const { return KeyedContainer(keyValues_); }
        const std::map<std::string, std::string>& keyValues() const { return keyValues_; }

    private:
        std::map<std::string, std::string> keyValues_;
    };

    explicit SchemaParser(Foundation::URL url) : url_(std::move(url)) {}

    const Foundation::URL& url() const { return url_; }

    // The query parameters, percent-decoded: a name without "=" has the empty value, and of a
    // repeated name the last occurrence wins.
    std::map<std::string, std::string> parameters() const;

    template <class T>
    std::expected<T, DecodingError> decode() const {
        const ParamsDecoder decoder(parameters());
        return T::decode(decoder.container());
    }

private:
    Foundation::URL url_;
};
