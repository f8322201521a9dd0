#include <gtest/gtest.h>

#include <array>
#include <boost/json/value.hpp>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONValue.hpp"

namespace JSONDecodingTests {

using Foundation::JSONDecodingError;
using Foundation::JSONNode;
using Kind = JSONDecodingError::Kind;

namespace {

enum class Color { red, green, unknown };
constexpr std::array<std::string_view, 3> colorRaw{"RED", "GREEN", "unknown"};
enum class Shape { circle, square };
constexpr std::array<std::string_view, 2> shapeRaw{"CIRCLE", "SQUARE"};

struct Item {
    std::string name;
    std::optional<std::int64_t> count;
};

struct Record {
    std::int64_t id = 0;
    std::optional<std::uint64_t> size;
    std::optional<double> weight;
    std::optional<bool> flag;
    Color color = Color::red;
    std::optional<Shape> shape;
    std::vector<Item> items;
    std::optional<std::vector<std::string>> tags;
};

Item decodeItem(const JSONNode& node) {
    auto o = node.object();
    Item item;
    item.name = o.required<std::string>("name");
    item.count = o.optional<std::int64_t>("count");
    return item;
}
Color decodeColor(const JSONNode& node) { return static_cast<Color>(node.enumIndex(colorRaw, 2, "Color")); }
Shape decodeShape(const JSONNode& node) { return static_cast<Shape>(node.enumIndex(shapeRaw, std::nullopt, "Shape")); }
std::string decodeString(const JSONNode& node) { return node.as<std::string>(); }

Record decodeRecord(const JSONNode& node) {
    auto o = node.object();
    Record r;
    r.id = o.required<std::int64_t>("id");
    r.size = o.optional<std::uint64_t>("size");
    r.weight = o.optional<double>("weight");
    r.flag = o.optional<bool>("flag");
    r.color = o.required("color", &decodeColor);
    r.shape = o.optional("shape", &decodeShape);
    r.items = o.requiredArray("items", &decodeItem);
    r.tags = o.optionalArray("tags", &decodeString);
    return r;
}

struct FailureCase {
    const char* json;
    Kind kind;
    const char* path;
};

}  // namespace

TEST(JSONDecoding, DecodesAFullRecordAndIgnoresUnlistedKeys) {
    const auto r = Foundation::decodeJSON<Record>(
        R"({"id":7,"size":12,"weight":3,"flag":true,"color":"GREEN","shape":"SQUARE",
            "items":[{"name":"a","count":2.0},{"name":"b","count":null}],"tags":["x"],"other":{"deep":[1]}})",
        &decodeRecord);
    ASSERT_TRUE(r.has_value()) << r.error().description();
    EXPECT_EQ(r->id, 7);
    EXPECT_EQ(r->size, 12u);
    EXPECT_EQ(r->weight, 3.0);
    EXPECT_EQ(r->flag, true);
    EXPECT_EQ(r->color, Color::green);
    EXPECT_EQ(r->shape, Shape::square);
    ASSERT_EQ(r->items.size(), 2u);
    EXPECT_EQ(r->items[0].count, 2);  // an integral number written with a fraction part
    EXPECT_FALSE(r->items[1].count.has_value());
    EXPECT_EQ(r->tags, std::vector<std::string>{"x"});
}

TEST(JSONDecoding, MissingAndNullOptionalsGiveNoValueAndUnknownEnumFallsBack) {
    const auto r = Foundation::decodeJSON<Record>(
        R"({"id":-3,"size":null,"weight":null,"color":"purple","shape":null,"items":[]})", &decodeRecord);
    ASSERT_TRUE(r.has_value()) << r.error().description();
    EXPECT_EQ(r->id, -3);
    EXPECT_FALSE(r->size || r->weight || r->flag || r->shape || r->tags);
    EXPECT_EQ(r->color, Color::unknown);
    EXPECT_TRUE(r->items.empty());
}

TEST(JSONDecoding, FailuresNameTheKindAndTheKeyPath) {
    const FailureCase cases[] = {
        {R"({"color":"RED","items":[]})", Kind::keyNotFound, "id"},
        {R"({"id":null,"color":"RED","items":[]})", Kind::valueNotFound, "id"},
        {R"({"id":"7","color":"RED","items":[]})", Kind::typeMismatch, "id"},
        {R"({"id":7.5,"color":"RED","items":[]})", Kind::dataCorrupted, "id"},
        {R"({"id":9223372036854775808,"color":"RED","items":[]})", Kind::dataCorrupted, "id"},
        {R"({"id":1,"size":-1,"color":"RED","items":[]})", Kind::dataCorrupted, "size"},
        {R"({"id":1,"size":1.5,"color":"RED","items":[]})", Kind::dataCorrupted, "size"},
        {R"({"id":1,"weight":"3","color":"RED","items":[]})", Kind::typeMismatch, "weight"},
        {R"({"id":1,"flag":1,"color":"RED","items":[]})", Kind::typeMismatch, "flag"},
        {R"({"id":1,"color":null,"items":[]})", Kind::valueNotFound, "color"},
        {R"({"id":1,"color":3,"items":[]})", Kind::typeMismatch, "color"},
        {R"({"id":1,"color":"RED","shape":"circle","items":[]})", Kind::dataCorrupted, "shape"},
        {R"({"id":1,"color":"RED","items":null})", Kind::valueNotFound, "items"},
        {R"({"id":1,"color":"RED","items":{}})", Kind::typeMismatch, "items"},
        {R"({"id":1,"color":"RED","items":[{"name":"a"},{"count":1}]})", Kind::keyNotFound, "items[1].name"},
        {R"({"id":1,"color":"RED","items":[{"name":"a","count":0.1}]})", Kind::dataCorrupted, "items[0].count"},
        {R"({"id":1,"color":"RED","items":[],"tags":["a",2]})", Kind::typeMismatch, "tags[1]"},
        {R"([1,2])", Kind::typeMismatch, ""},
        {R"(null)", Kind::valueNotFound, ""},
        {R"({"id":1,)", Kind::dataCorrupted, ""},
    };
    for (const auto& c : cases) {
        const auto r = Foundation::decodeJSON<Record>(c.json, &decodeRecord);
        ASSERT_FALSE(r.has_value()) << c.json;
        EXPECT_EQ(r.error().kind, c.kind) << c.json << " -> " << r.error().description();
        EXPECT_EQ(r.error().codingPath, c.path) << c.json;
    }
}

TEST(JSONDecoding, TheFirstFailureWins) {
    const auto r = Foundation::decodeJSON<Record>(R"({"id":"x","color":4})", &decodeRecord);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().codingPath, "id");
    EXPECT_NE(r.error().description().find("typeMismatch at id"), std::string::npos);
}

TEST(JSONValue, KeepsAnyValueAndRoundTrips) {
    const auto value = Foundation::JSONValue::parse(R"({"type":"NEW","id":12,"n":[null,true,1.5,"s"],"o":{}})");
    ASSERT_TRUE(value.has_value());
    const auto again = Foundation::JSONValue::parse(value->serialized());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*value, *again);
    EXPECT_TRUE(Foundation::JSONValue().isNull());
    EXPECT_FALSE(Foundation::JSONValue::parse("{").has_value());
}

TEST(JSONValue, OutlivesTheParseArenaItCameFrom) {
    auto keep = [](const JSONNode& node) { return node.anyValue(); };
    const auto value = Foundation::decodeJSON<Foundation::JSONValue>(R"({"a":"a long enough string value"})",
                                                                     +keep);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->serialized(), R"({"a":"a long enough string value"})");
}

}  // namespace JSONDecodingTests
