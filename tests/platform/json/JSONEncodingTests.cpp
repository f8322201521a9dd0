/*
 * Holds two ways of producing JSON to the same text: an encoder that fills a boost::json object,
 * serialized afterwards, and a writer that appends to a string as it is called. One test fixes the
 * encoder's output as literal text; another makes the same entries through both in the same order
 * and compares the results, since member order is part of the text. Key conversion between camel
 * and snake case is checked separately with tables of pairs.
 */
#include <gtest/gtest.h>

#include <boost/json/value.hpp>

#include <cmath>
#include <limits>
#include <random>

#include "platform/json/JSONObjectEncoder.hpp"
#include "platform/json/JSONTextWriter.hpp"
#include "platform/json/KeyCase.hpp"

namespace JSONEncodingTests {

TEST(JSONObjectEncoder, AbsentOptionalsAreLeftOut) {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setInt("id", -1);
    e.setString("type", "RESPONSE");
    e.setStringIfPresent("content", std::nullopt);
    e.setIntIfPresent("stageId", std::nullopt);
    // A present false is still written: the optional decides what is left out, not the value in
    // it.
    e.setBoolIfPresent("flag", false);
    // This is 2^64 - 1, too large for a signed 64-bit integer, so it must stay unsigned all the
    // way to the text.
    e.setUInt("size", 18446744073709551615ull);
    e.setNull("none");
    // A double without a fraction comes out as plain digits, while 0.5 takes the exponent form
    // 5E-1.
    e.setNumber("whole", 1700000000.0);
    e.setNumber("half", 0.5);
    EXPECT_EQ(Foundation::serializeJSON(object),
              R"({"id":-1,"type":"RESPONSE","flag":false,"size":18446744073709551615,"none":null,"whole":1700000000,"half":5E-1})");
}

TEST(KeyCase, ConvertsBetweenCamelAndSnakeCase) {
    // A run of capitals is one word, and its last capital opens the next word if small letters
    // follow: myURLProperty splits into my, URL and Property.
    const std::pair<const char*, const char*> toSnake[] = {
        {"messageId", "message_id"},     {"myURLProperty", "my_url_property"}, {"id", "id"},
        {"URL", "url"},                  {"isGroupDelimeter", "is_group_delimeter"}, {"", ""},
        {"already_snake", "already_snake"},
    };
    for (const auto& [camel, snake] : toSnake) EXPECT_EQ(Foundation::convertToSnakeCase(camel), snake) << camel;

    // Underscores at either end survive and inner ones join words, so ___ comes back whole.
    const std::pair<const char*, const char*> fromSnake[] = {
        {"message_id", "messageId"}, {"_leading_under", "_leadingUnder"}, {"trailing_", "trailing_"},
        {"single", "single"},        {"ALL_CAPS", "allCaps"},             {"___", "___"},
    };
    for (const auto& [snake, camel] : fromSnake) EXPECT_EQ(Foundation::convertFromSnakeCase(snake), camel) << snake;
}

TEST(JSONTextWriter, WritesWhatTheEncoderAndSerializerWrite) {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    std::string text;
    Foundation::JSONTextWriter w(text);
    w.beginObject();
    const auto both = [&](auto setOnEncoder, auto setOnWriter) {
        setOnEncoder(e);
        setOnWriter(w);
    };
    both([](auto& x) { x.setInt("id", -1); }, [](auto& x) { x.setInt("id", -1); });
    both([](auto& x) { x.setInt("min", std::numeric_limits<std::int64_t>::min()); },
         [](auto& x) { x.setInt("min", std::numeric_limits<std::int64_t>::min()); });
    both([](auto& x) { x.setUInt("max", 18446744073709551615ull); },
         [](auto& x) { x.setUInt("max", 18446744073709551615ull); });
    // Edge values include negative zero, infinity and 2^53 + 2, which lies beyond the range where
    // a double can hold each integer.
    const double numbers[] = {1700000000.0,
                              0.5,
                              -0.0,
                              2.5,
                              1e300,
                              -3.25e-7,
                              9007199254740994.0,
                              123456.789,
                              std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        const std::string key = "n" + std::to_string(i);
        e.setNumber(key, numbers[i]);
        w.setNumber(key, numbers[i]);
    }
    e.setBool("yes", true);
    w.setBool("yes", true);
    e.setStringIfPresent("absent", std::nullopt);
    w.setStringIfPresent("absent", std::nullopt);
    e.setIntIfPresent("stage", 4);
    w.setIntIfPresent("stage", 4);
    e.setNull("none");
    w.key("none");
    w.null();
    e.setValue("list",
               boost::json::array{1, "two", boost::json::object{{"k", nullptr}}, boost::json::array{}});
    // The writer spells out the nesting that the encoder took as one value; a finished boost value
    // can still be placed among hand-written elements.
    w.key("list");
    w.beginArray();
    w.integer(1);
    w.string("two");
    w.value(boost::json::object{{"k", nullptr}});
    w.beginArray();
    w.endArray();
    w.endArray();
    e.setValue("empty", boost::json::object{});
    w.key("empty");
    w.beginObject();
    w.endObject();
    w.endObject();
    EXPECT_EQ(text, Foundation::serializeJSON(object));

    // Strings of every byte, at every position of the eight-byte steps.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 39, so strings end both on and between multiples of eight.
        std::string value(static_cast<std::size_t>(random() % 40), ' ');
        for (auto& c : value) {
            // Half the picks give a plain letter, which leaves ordinary runs between the bytes
            // that may need escaping.
            const auto pick = random() % 4;
            c = pick == 0   ? static_cast<char>(random() % 256)
                : pick == 1 ? "\"\\\n\x01\x1f\x7f"[random() % 6]
                            : 'a';
        }
        std::string written;
        Foundation::JSONTextWriter one(written);
        one.string(value);
        // The view is given its length because the string may contain zero bytes.
        ASSERT_EQ(written, Foundation::serializeJSON(
                               boost::json::value(boost::json::string_view(value.data(), value.size()))))
            << round;
    }
}

}  // namespace JSONEncodingTests
