/*
 * Checks how the query of a URL is decoded into a struct and how failures are reported. parser()
 * wraps a URL, and decode<T>() hands a keyed container to the static decode of T, which fetches
 * its fields one by one and passes on the first error. Link covers required and optional text,
 * Counter a field that is not text.
 */
#include "src/foundation/SchemaParser.hpp"

#include <gtest/gtest.h>

namespace SchemaParserTests {

namespace {

struct Link {
    std::string a;
    std::optional<std::string> b;

    static std::expected<Link, SchemaParser::DecodingError> decode(const SchemaParser::KeyedContainer& container) {
        auto a = container.decode<std::string>("a");
        if (!a) return std::unexpected(a.error());
        // Two layers: the outer one holds an error, the inner one is empty when the key is absent.
        // An absent "b" is thus a success, and *b is still an optional.
        auto b = container.decodeIfPresent<std::string>("b");
        if (!b) return std::unexpected(b.error());
        return Link{*a, *b};
    }
};

struct Counter {
    long long n = 0;

    static std::expected<Counter, SchemaParser::DecodingError> decode(const SchemaParser::KeyedContainer& container) {
        auto n = container.decode<long long>("n");
        if (!n) return std::unexpected(n.error());
        return Counter{*n};
    }
};

// The URL must parse, as the result is dereferenced without a check.
SchemaParser parser(const char* url) {
    return SchemaParser(*Foundation::URL::fromString(url));
}

}  // namespace

TEST(SchemaParser, DecodesTextFieldsFromTheQuery) {
    const auto link = parser("vtrl://chat/new?a=1&zzz=ignored").decode<Link>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->a, "1");
    EXPECT_FALSE(link->b);

    const auto both = parser("vtrl://chat/new?b=x%20y&a=first&a=last").decode<Link>();
    ASSERT_TRUE(both);
    // Of a repeated key the last value counts.
    EXPECT_EQ(both->a, "last");
    EXPECT_EQ(both->b, "x y");
}

TEST(SchemaParser, MissingOrNonTextFieldsFailWithKeyNotFound) {
    const auto missing = parser("vtrl://chat/new?b=2").decode<Link>();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SchemaParser::DecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.error().key, "a");
    EXPECT_TRUE(missing.error().codingPath.empty());
    EXPECT_EQ(missing.error().debugDescription, "Key not found or value type mismatch");

    // The key is there, but query values are text and "5" is not converted to a number, so
    // decoding fails under the key "n".
    const auto number = parser("vtrl://chat/new?n=5").decode<Counter>();
    ASSERT_FALSE(number);
    EXPECT_EQ(number.error().key, "n");
}

TEST(SchemaParser, ContainerReportsPresenceAndKeys) {
    const auto parameters = parser("https://h.com/?flag&x=1").parameters();
    const SchemaParser::KeyedContainer container(parameters);
    // A name without "=" counts as present with an empty text, which differs from an absent key:
    // decodeNil is true only for the latter.
    EXPECT_TRUE(container.contains("flag"));
    EXPECT_FALSE(container.decodeNil("flag"));
    EXPECT_EQ(container.decode<std::string>("flag"), "");
    EXPECT_TRUE(container.decodeNil("absent"));
    EXPECT_EQ(container.allKeys(), (std::vector<std::string>{"flag", "x"}));
    EXPECT_TRUE(parser("https://h.com/").parameters().empty());
}

}  // namespace SchemaParserTests
