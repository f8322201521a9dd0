#include <gtest/gtest.h>

#include <boost/json/value.hpp>

#include "platform/json/JSONObjectEncoder.hpp"
#include "platform/json/KeyCase.hpp"

namespace JSONEncodingTests {

TEST(JSONObjectEncoder, AbsentOptionalsAreLeftOut) {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setInt("id", -1);
    e.setString("type", "RESPONSE");
    e.setStringIfPresent("content", std::nullopt);
    e.setIntIfPresent("stageId", std::nullopt);
    e.setBoolIfPresent("flag", false);
    e.setUInt("size", 18446744073709551615ull);
    e.setNull("none");
    e.setNumber("whole", 1700000000.0);
    e.setNumber("half", 0.5);
    EXPECT_EQ(Foundation::serializeJSON(object),
              R"({"id":-1,"type":"RESPONSE","flag":false,"size":18446744073709551615,"none":null,"whole":1700000000,"half":5E-1})");
}

TEST(KeyCase, ConvertsBetweenCamelAndSnakeCase) {
    const std::pair<const char*, const char*> toSnake[] = {
        {"messageId", "message_id"},     {"myURLProperty", "my_url_property"}, {"id", "id"},
        {"URL", "url"},                  {"isGroupDelimeter", "is_group_delimeter"}, {"", ""},
        {"already_snake", "already_snake"},
    };
    for (const auto& [camel, snake] : toSnake) EXPECT_EQ(Foundation::convertToSnakeCase(camel), snake) << camel;

    const std::pair<const char*, const char*> fromSnake[] = {
        {"message_id", "messageId"}, {"_leading_under", "_leadingUnder"}, {"trailing_", "trailing_"},
        {"single", "single"},        {"ALL_CAPS", "allCaps"},             {"___", "___"},
    };
    for (const auto& [snake, camel] : fromSnake) EXPECT_EQ(Foundation::convertFromSnakeCase(snake), camel) << snake;
}

}  // namespace JSONEncodingTests
