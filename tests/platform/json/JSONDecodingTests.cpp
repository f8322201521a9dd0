/*
 * Decodes JSON text into plain structs in three ways and checks that they agree: from a full tree,
 * with one array streamed element by element, and from a shallow tree cut off at a given depth.
 * Fixed tables pin down values, error kinds and key paths for the full tree. The other two are
 * then mostly held against it: a document goes through both, each result is turned into a line of
 * text, and the lines are compared. To reach odd corners of the syntax, tests also change a base
 * document one byte at a time. The comparisons need paired decoders to read their members in the
 * same order, because the first failing read decides the error.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
// Must keep the order of the enumerators: enumIndex gives a position in this array and decodeColor
// casts that number to Color.
constexpr std::array<std::string_view, 3> colorRaw{"RED", "GREEN", "unknown"};
enum class Shape { circle, square };
// Same rule as for colorRaw, but without an entry to fall back on.
constexpr std::array<std::string_view, 2> shapeRaw{"CIRCLE", "SQUARE"};

struct Item {
    std::string name;
    std::optional<std::int64_t> count;
};

// Mixes the kinds of read a decoder can make: required and optional numbers, a bool, enums with
// and without a fallback, an array of objects and an optional array of strings.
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
// The 2 is the position of the fallback: "purple" is not in colorRaw, so it becomes index 2,
// Color::unknown. The fallback covers unknown strings only; the number 3 is a typeMismatch and
// null a valueNotFound.
Color decodeColor(const JSONNode& node) { return static_cast<Color>(node.enumIndex(colorRaw, 2, "Color")); }
// No fallback here, so a string outside shapeRaw fails as dataCorrupted. Matching respects case:
// "circle" is refused where "CIRCLE" is taken.
Shape decodeShape(const JSONNode& node) { return static_cast<Shape>(node.enumIndex(shapeRaw, std::nullopt, "Shape")); }
// Gives optionalArray an element decoder with the same signature as the others.
std::string decodeString(const JSONNode& node) { return node.as<std::string>(); }

// The order of the reads is part of the result, since the first one that fails names the error.
// decodeStreamed repeats this order, and the two have to be changed together or their errors will
// differ.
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

// path is the expected codingPath: keys joined by dots, array positions in brackets, as in
// "items[1].name", and empty when the failure lies with the document itself.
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
    // Written as 3 without a fraction; an integer in the text is accepted where a double is
    // wanted.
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
    // Covers both ways of having no value: size, weight and shape are null, while flag and tags
    // are not in the document.
    EXPECT_FALSE(r->size || r->weight || r->flag || r->shape || r->tags);
    EXPECT_EQ(r->color, Color::unknown);
    EXPECT_TRUE(r->items.empty());
}

TEST(JSONDecoding, FailuresNameTheKindAndTheKeyPath) {
    // A value of the wrong JSON type is a typeMismatch, while one of the right type that does not
    // fit is dataCorrupted: "7" against 7.5 for id. 9223372036854775808 is one more than the
    // largest signed 64-bit integer. The text that breaks off halfway is dataCorrupted with an
    // empty path, since no member can be blamed.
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
    // Three things are wrong here: id is a string, color is a number and items is missing. The
    // error names id, which decodeRecord reads first.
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
    // Compared as values and not as text, so the serializer is free to write the same value in
    // another form.
    EXPECT_EQ(*value, *again);
    EXPECT_TRUE(Foundation::JSONValue().isNull());
    EXPECT_FALSE(Foundation::JSONValue::parse("{").has_value());
}

TEST(JSONValue, OutlivesTheParseArenaItCameFrom) {
    auto keep = [](const JSONNode& node) { return node.anyValue(); };
    // The unary plus turns the captureless lambda into a plain function pointer, the form in which
    // the other decoders are passed.
    const auto value = Foundation::decodeJSON<Foundation::JSONValue>(R"({"a":"a long enough string value"})",
                                                                     +keep);
    ASSERT_TRUE(value.has_value());
    // decodeJSON has returned, so the memory it parsed into is gone and the value must own its
    // characters. The string is too long for the buffer that boost::json keeps inside a string
    // object, so characters left in the arena would matter here.
    EXPECT_EQ(value->serialized(), R"({"a":"a long enough string value"})");
}

namespace {

// decodeRecord, with its items read from a streamed array.
Foundation::JSONResult<Record> decodeStreamed(std::string_view text) {
    // Used twice: decodeJSONStreaming fills it while reading the text, and the decoder below takes
    // the finished elements from it. Both have to be given this same object, which lives until the
    // call returns.
    Foundation::JSONStreamedArray<Item> items("items", &decodeItem);
    const auto decode = [&items](const JSONNode& node) {
        auto o = node.object();
        Record r;
        r.id = o.required<std::int64_t>("id");
        r.size = o.optional<std::uint64_t>("size");
        r.weight = o.optional<double>("weight");
        r.flag = o.optional<bool>("flag");
        r.color = o.required("color", &decodeColor);
        r.shape = o.optional("shape", &decodeShape);
        // Stands exactly where decodeRecord reads its array. A bad element met early in the text
        // therefore still loses to a bad id, which is read before it.
        r.items = items.required(o);
        r.tags = o.optionalArray("tags", &decodeString);
        return r;
    };
    return Foundation::decodeJSONStreaming<Record>(text, items, decode);
}

// Turns a result into one line, so that successes and errors can be compared and printed alike. It
// covers id, color, the items and the number of tags:
// {"id":1,"color":"RED","items":[{"name":"a","count":2},{"name":"b"}],"tags":["t"]} gives "id 1
// color 0 [a 2] [b -] tags 1".
std::string outcome(const Foundation::JSONResult<Record>& r) {
    if (!r) return "error " + r.error().description();
    std::string text = "id " + std::to_string(r->id) + " color " + std::to_string(static_cast<int>(r->color));
    for (const auto& item : r->items) {
        text += " [" + item.name + " " + (item.count ? std::to_string(*item.count) : "-") + "]";
    }
    if (r->tags) text += " tags " + std::to_string(r->tags->size());
    return text;
}

}  // namespace

TEST(JSONStreamedArray, GivesWhatTheTreeGivesForEveryDocument) {
    // No expected results are listed: what decodeJSON makes of the same text is the measure. A new
    // case therefore needs just its document, and may be valid or not.
    std::vector<std::string> documents{
        R"({"id":1,"color":"RED","items":[{"name":"a","count":2},{"name":"b"}],"tags":["t"]})",
        R"({"items":[{"name":"a"}],"id":1,"color":"RED"})",
        R"({"id":1,"color":"RED","items":[]})",
        // The first failure in reading order wins, whether it is in an element or before them.
        R"({"id":"x","color":"RED","items":[{"count":1}]})",
        R"({"items":[{"count":1}],"id":"x","color":"RED"})",
        R"({"id":1,"color":"RED","items":[{"name":"a"},{"count":1},{"name":3}]})",
        R"({"id":1,"color":"RED","items":[{"name":"a"},{"count":1}],"tags":[2]})",
        R"({"id":1,"color":"RED","items":[1,"a",null,[],{}]})",
        // Not an array, missing, or given twice: the last member of the key counts.
        R"({"id":1,"color":"RED","items":null})",
        R"({"id":1,"color":"RED","items":{"name":"a"}})",
        R"({"id":1,"color":"RED"})",
        R"({"id":1,"color":"RED","items":[{"name":"a"}],"items":null})",
        R"({"id":1,"color":"RED","items":null,"items":[{"name":"b"}]})",
        R"({"id":1,"color":"RED","items":[{"count":1}],"items":[{"name":"c"}]})",
        // The key deeper down is not the streamed member.
        R"({"id":1,"color":"RED","other":{"items":[{"count":1}]},"items":[{"name":"a","items":[1]}]})",
        R"({"id":1,"color":"RED","tags":["items"],"items":[{"name":"a"}]})",
        R"({"id":1,"color":"RED","it\u0065ms":[{"name":"escaped key"}]})",
        // Text that is not JSON is reported as such, even after an element that failed.
        R"({"id":1,"color":"RED","items":[{"count":1}],)",
        R"({"id":1,"color":"RED","items":[{"name":"a"}]} extra)",
        R"({"id":1,"color":"RED","items":[{"name":"a"})",
        R"([{"items":[]}])",
        R"("items")",
        "",
    };
    // An element larger than the arena's first buffer.
    documents.push_back(R"({"id":1,"color":"RED","items":[{"name":")" + std::string(200000, 'n') +
                        R"("},{"name":"after"}]})");
    // The message is cut to 120 characters because the last document holds a name of 200000.
    for (const auto& document : documents) {
        EXPECT_EQ(outcome(decodeStreamed(document)),
                  outcome(Foundation::decodeJSON<Record>(document, &decodeRecord)))
            << document.substr(0, 120);
    }

    // Every one-byte change of a document gives the same outcome both ways.
    const std::string base =
        R"({"id":12,"color":"GREEN","items":[{"name":"a\n","count":2},{"name":"b"},{"name":"c","count":null}],"tags":["x"]})";
    // Twelve bytes that carry meaning in JSON: brackets, quote, comma, colon, a digit, a minus, a
    // backslash and a space, with a plain letter besides. Put in the wrong place they close a
    // structure early, open a string or spoil a number or an escape.
    const std::string replacements = "{}[]\",:0a-\\ ";
    for (std::size_t at = 0; at < base.size(); ++at) {
        for (const char c : replacements) {
            // Starts from the base again each time, so a document differs from it by one byte at
            // most; where the replacement equals the byte already there, the base itself is
            // tested.
            std::string changed = base;
            changed[at] = c;
            EXPECT_EQ(outcome(decodeStreamed(changed)),
                      outcome(Foundation::decodeJSON<Record>(changed, &decodeRecord)))
                << changed;
        }
        std::string removed = base;
        // Leaving a byte out makes faults that a replacement cannot, such as two tokens running
        // together.
        removed.erase(at, 1);
        EXPECT_EQ(outcome(decodeStreamed(removed)),
                  outcome(Foundation::decodeJSON<Record>(removed, &decodeRecord)))
            << removed;
    }
}

namespace {

// A record held two objects down, {"v":..,"box":{"inner":<Record>}}, its items streamed along the path.
struct Boxed {
    std::int64_t v = 0;
    Record record;
};

// Reads the members that the boxed documents use. Its order has to match decodeRecordStreamed,
// which differs in where the items come from.
Record decodeRecordShort(const JSONNode& node) {
    auto o = node.object();
    Record r;
    r.id = o.required<std::int64_t>("id");
    r.color = o.required("color", &decodeColor);
    r.items = o.requiredArray("items", &decodeItem);
    r.tags = o.optionalArray("tags", &decodeString);
    return r;
}
// Takes the step from the box object to the record under "inner"; a failure further down then
// carries both keys in its path.
Record decodeInner(const JSONNode& node) { return node.object().required("inner", &decodeRecordShort); }
Boxed decodeBoxed(const JSONNode& node) {
    auto o = node.object();
    Boxed b;
    b.v = o.required<std::int64_t>("v");
    b.record = o.required("box", &decodeInner);
    return b;
}

// The same decoders, the items read from the stream.
Foundation::JSONStreamedArray<Item>* streamedItems = nullptr;
// Nested decoders are passed as plain functions and cannot capture the streamed array, so it is
// reached through streamedItems. That pointer is null outside decodeBoxedStreamed, so this
// function may run only during that call.
Record decodeRecordStreamed(const JSONNode& node) {
    auto o = node.object();
    Record r;
    r.id = o.required<std::int64_t>("id");
    r.color = o.required("color", &decodeColor);
    r.items = streamedItems->required(o);
    r.tags = o.optionalArray("tags", &decodeString);
    return r;
}
Record decodeInnerStreamed(const JSONNode& node) { return node.object().required("inner", &decodeRecordStreamed); }
// Follows decodeBoxed step by step, v before box, so that a bad v is reported ahead of anything
// inside the box.
Boxed decodeBoxedFromStream(const JSONNode& node) {
    auto o = node.object();
    Boxed b;
    b.v = o.required<std::int64_t>("v");
    b.record = o.required("box", &decodeInnerStreamed);
    return b;
}

// The streaming counterpart of decoding with decodeBoxed; it lends the array to the nested
// decoders while the call lasts.
Foundation::JSONResult<Boxed> decodeBoxedStreamed(std::string_view text) {
    // Keys from the outermost object inwards, the last one naming the array itself. Being static,
    // they outlive the streamed array that is given them.
    static constexpr std::array<std::string_view, 3> path{"box", "inner", "items"};
    Foundation::JSONStreamedArray<Item> items(path, &decodeItem);
    // Set just before decoding and cleared right after, because items is a local and the pointer
    // must not be followed once this function has returned. A nested call would overwrite it.
    streamedItems = &items;
    auto result = Foundation::decodeJSONStreaming<Boxed>(text, items, &decodeBoxedFromStream);
    streamedItems = nullptr;
    return result;
}

// Puts v in front of the record's line, as in "v 1 id 1 color 0 [a 2] [b -]". Errors take the same
// form as in outcome().
std::string boxedOutcome(const Foundation::JSONResult<Boxed>& r) {
    if (!r) return "error " + r.error().description();
    return "v " + std::to_string(r->v) + " " + outcome(r->record);
}

}  // namespace

// The parser reads "0e309" as NaN and "1e309" as infinity; every road of the decoding keeps the zero
// as zero and refuses the number no double holds, so neither a record, a streamed element nor a kept
// value ever holds NaN or infinity.
TEST(JSONDecoding, NumbersPastTheDoublesRangeAreZeroOrRefused) {
    // The number is kept as text because its spelling is what is tested; as a C++ literal it would
    // already have been converted.
    struct Row {
        const char* number;
        std::optional<double> value;  // none: the document is refused
    };
    // 1e308 is still below the largest double, about 1.8e308. 0.001e312 looks small but equals
    // 1e309 and is refused like it, while a zero stays zero whatever its exponent says.
    const std::vector<Row> rows = {
        {"0e309", 0.0},        {"-0e309", -0.0},      {"0.0e400", 0.0},         {"0E+99999", 0.0},
        {"1e308", 1e308},      {"1e309", std::nullopt}, {"-2.5e400", std::nullopt}, {"0.001e312", std::nullopt},
    };
    // == takes 0.0 and -0.0 for equal, so the sign bits are compared as well. NaN equals nothing,
    // not even itself, so a NaN would fail here.
    const auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        const std::string n = row.number;
        // A zero row also goes into count, to test the integer read inside a streamed element.
        // Other rows put 2 there: 1e308 fits no 64-bit integer, and in a refused row weight should
        // be the one cause of failure.
        const std::string text = R"({"id":1,"color":"RED","weight":)" + n + R"(,"items":[{"name":"a","count":)" +
                                 (row.value && *row.value == 0 ? n : std::string("2")) + "}]}";
        // Depth 3 takes in the record, its items array and the objects in that array, which is as
        // far down as decodeRecord reads.
        const std::vector<Foundation::JSONResult<Record>> roads = {
            Foundation::decodeJSON(text, &decodeRecord), Foundation::decodeJSONShallow(text, 3, &decodeRecord),
            decodeStreamed(text)};
        for (const auto& record : roads) {
            if (!row.value) {
                ASSERT_FALSE(record.has_value());
                EXPECT_EQ(record.error().kind, Kind::dataCorrupted);
                // A refused document has no record to look into.
                continue;
            }
            ASSERT_TRUE(record.has_value()) << record.error().description();
            ASSERT_TRUE(record->weight);
            EXPECT_PRED2(same, *record->weight, *row.value);
            ASSERT_EQ(record->items.size(), 1u);
        }
        const auto kept = Foundation::JSONValue::parse("[" + n + "]");
        // Keeping a value without decoding it has to refuse the same numbers as the decoders do.
        ASSERT_EQ(kept.has_value(), row.value.has_value());
        if (kept) {
            // to_number converts from whichever number kind the parser chose, so the check does
            // not depend on how a zero is stored.
            EXPECT_PRED2(same, kept->value().as_array()[0].to_number<double>(), *row.value);
        }
    }
}

TEST(JSONStreamedArray, AlongAPathGivesWhatTheTreeGives) {
    // The array now sits under box and inner, so each key on the way can be missing, of the wrong
    // type or given twice. With a good inner followed by "inner":5, elements already streamed must
    // be thrown away, since the later member counts and is no object.
    const std::vector<std::string> documents{
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a","count":2},{"name":"b"}]}}})",
        R"({"box":{"x":[{"count":1}],"inner":{"items":[{"name":"a"}],"id":1,"color":"RED"}},"v":2})",
        // A failure in an element, in the path's objects, or before the holder reads the array.
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a"},{"count":1}]}}})",
        R"({"v":"x","box":{"inner":{"id":1,"color":"RED","items":[{"count":1}]}}})",
        R"({"v":1,"box":{"inner":{"id":"x","color":"RED","items":[{"count":1}]}}})",
        R"({"v":1,"box":[],"inner":{"id":1,"color":"RED","items":[{"name":"a"}]}})",
        R"({"v":1,"inner":{"id":1,"color":"RED","items":[{"name":"a"}]}})",
        R"({"v":1,"box":{"inner":null}})",
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":null}}})",
        // A later member of a key on the path replaces the earlier one.
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"count":1}]}},"box":{"inner":{"id":2,"color":"RED","items":[{"name":"b"}]}}})",
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a"}]}},"box":{"inner":{"id":2,"color":"RED"}}})",
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a"}]},"inner":5}})",
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a"}],"items":[{"count":3}]}}})",
        // The same keys off the path are not the streamed member.
        R"({"v":1,"items":[{"count":1}],"other":{"inner":{"items":[7]}},"box":{"items":[1],"inner":{"id":1,"color":"RED","items":[{"name":"a","inner":{"items":[2]}}]}}})",
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a"}]}})",
        R"({"v":1,"box":{"inner":{"id":1,"color":"RED","items":[{"name":"a"}]}}},)",
    };
    for (const auto& document : documents) {
        // As with the single-level array, the full tree's answer is the measure and the message
        // text has to match as well.
        EXPECT_EQ(boxedOutcome(decodeBoxedStreamed(document)),
                  boxedOutcome(Foundation::decodeJSON<Boxed>(document, &decodeBoxed)))
            << document;
    }
    // Holds two objects around the record, so a changed brace or quote can also damage the keys
    // box and inner that the stream follows.
    const std::string base =
        R"({"v":3,"box":{"inner":{"id":12,"color":"GREEN","items":[{"name":"a\n","count":2},{"name":"b"}],"tags":["x"]}}})";
    const std::string replacements = "{}[]\",:0a-\\ ";
    for (std::size_t at = 0; at < base.size(); ++at) {
        for (const char c : replacements) {
            std::string changed = base;
            // One byte differs at most, since changed is copied afresh from base for each
            // replacement.
            changed[at] = c;
            EXPECT_EQ(boxedOutcome(decodeBoxedStreamed(changed)),
                      boxedOutcome(Foundation::decodeJSON<Boxed>(changed, &decodeBoxed)))
                << changed;
        }
    }
}

namespace {

// Reads the top object's members and one level below: what decodeJSONShallow with depth 2 keeps.
struct Head {
    std::int64_t code = 0;
    std::optional<std::string> msg;
    std::optional<std::int64_t> inner;
    std::optional<std::string> kind;
};

// Reads data through find instead of a decoder of its own: if data is missing or not an object,
// that is no failure, and inner and kind just stay empty.
Head decodeHead(const JSONNode& node) {
    auto o = node.object();
    Head h;
    h.code = o.required<std::int64_t>("code");
    h.msg = o.optional<std::string>("msg");
    if (const auto* data = o.find("data"); data && data->is_object()) {
        // Ties the hand-made node to its parent, so a failure inside reads "data.inner" and not
        // "inner". The node is given the link's address, so the link is declared first and lives
        // as long as d.
        const Foundation::JSONPathLink link{node.path(), "data"};
        const auto d = JSONNode(*data, node.context(), &link).object();
        h.inner = d.optional<std::int64_t>("inner");
        if (const auto* payload = d.find("payload")) {
            // Notes the payload's type and number of members without reading them. With depth 2
            // the payload lies at the cut and shows as "object 0" or "array 0", whatever it held.
            h.kind = payload->is_object() ? "object " + std::to_string(payload->get_object().size())
                     : payload->is_array() ? "array " + std::to_string(payload->get_array().size())
                                           : "scalar";
        }
    }
    return h;
}

// Order is code, msg, inner, kind, with "-" for what is absent. kind comes last so that the member
// count can be cut off at the end of the line.
std::string headOutcome(const Foundation::JSONResult<Head>& r) {
    if (!r) return "error " + r.error().description();
    return std::to_string(r->code) + " " + r->msg.value_or("-") + " " +
           (r->inner ? std::to_string(*r->inner) : "-") + " " + r->kind.value_or("-");
}

}  // namespace

TEST(JSONDecodingShallow, KeepsTheLevelsTheDecoderReadsAndChecksTheWholeText) {
    // In the first row the payload has two members but counts 0, because depth 2 keeps the top
    // object and the members of data and nothing further down. In the third row the later data
    // replaces the earlier one, so its payload is gone too. The last two rows show that a value
    // cut short still has its type, so the error can name an object or an array.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"code":0,"msg":"m","data":{"inner":4,"payload":{"a":[1,{"b":2}],"c":"long text"}}})", "0 m 4 object 0"},
        {R"({"code":0,"data":{"payload":[1,2,3],"inner":null}})", "0 - - array 0"},
        {R"({"code":1,"data":{"payload":"s","inner":5},"data":{"inner":6}})", "1 - 6 -"},
        {R"({"code":{"x":[1]}})", "error typeMismatch at code: Expected to decode Int but found an object instead."},
        {R"({"code":0,"data":{"inner":[1]}})", "error typeMismatch at data.inner: Expected to decode Int but found an array instead."},
    };
    for (const auto& [document, expected] : cases) {
        EXPECT_EQ(headOutcome(Foundation::decodeJSONShallow<Head>(document, 2, &decodeHead)), expected) << document;
    }
    // Every one-byte change of a body gives what the whole tree gives, for text that is not JSON too.
    const std::string base = R"({"code":0,"msg":"m\u00e9","data":{"inner":4,"payload":{"a":[1,{"b":"x\n"}],"c":-2.5e3}}})";
    // The last byte, \x80, is not valid UTF-8 on its own, so it also tries broken text inside the
    // payload that the shallow decoding leaves out.
    const std::string replacements = "{}[]\",:0a-\\ \x80";
    for (std::size_t at = 0; at < base.size(); ++at) {
        for (const char c : replacements) {
            std::string changed = base;
            changed[at] = c;
            // Both sides use decodeHead, so a difference between them comes from the parsing and
            // not from the reading.
            const auto shallow = headOutcome(Foundation::decodeJSONShallow<Head>(changed, 2, &decodeHead));
            const auto whole = headOutcome(Foundation::decodeJSON<Head>(changed, &decodeHead));
            // The whole tree sees a payload's members; the shallow one sees it empty.
            if (whole.starts_with("error")) {
                // Errors have to match to the letter, also when the bad byte lies inside the
                // payload: what is not kept is still checked as JSON.
                EXPECT_EQ(shallow, whole) << changed;
            } else {
                // Cuts both lines at their last space. For the unchanged values the tree's line
                // ends in "object 2" and the shallow one in "object 0"; without the count both end
                // in "object", so the payload's type is still compared.
                EXPECT_EQ(shallow.substr(0, shallow.rfind(' ')), whole.substr(0, whole.rfind(' '))) << changed;
            }
        }
    }
}

}  // namespace JSONDecodingTests
