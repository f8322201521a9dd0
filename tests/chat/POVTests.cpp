/*
 * Checks how streamed JSON patches are decoded and completed. decode turns one JSON text into a
 * wire patch or a failure, and the first test feeds such patches one after another through the
 * same lastPath and lastOperation, so the order of its calls decides what a patch without those
 * fields inherits. The other tests carry nothing between calls: one splits path text into names
 * and indexes, one covers nested batches and the input that fails to decode.
 */
#include "src/chat/POV.hpp"

#include "platform/json/JSONDecoding.hpp"

#include <gtest/gtest.h>

namespace POVTests {

namespace {

using AppModels::POVPathType;

Foundation::JSONResult<ServerModels::POV> decode(std::string_view json) {
    return Foundation::decodeJSON<ServerModels::POV>(json, &ServerModels::POV::decode);
}

std::vector<POVPathType> path(std::initializer_list<std::variant<const char*, std::int64_t>> steps) {
    std::vector<POVPathType> out;
    for (const auto& s : steps) {
        if (const auto* name = std::get_if<const char*>(&s)) {
            out.push_back(POVPathType::string(*name));
        } else {
            out.push_back(POVPathType::index(std::get<std::int64_t>(s)));
        }
    }
    return out;
}

TEST(DeltaPatch, PathAndOperationCarryOverUntilAPatchChangesThem) {
    std::vector<POVPathType> lastPath;
    auto lastOperation = POVOperation::set;
    const auto complete = [&](std::string_view json) {
        auto wire = decode(json);
        EXPECT_TRUE(wire.has_value()) << json;
        return AppModels::POV(*wire, lastPath, lastOperation);
    };

    // With neither "p" nor "o" the patch takes the starting state, the empty path and set.
    const auto first = complete(R"({"v":{"id":1}})");
    EXPECT_TRUE(first.p.empty());
    EXPECT_EQ(first.o, POVOperation::set);

    const auto a = complete(R"({"p":"response/fragments/-1/content","o":"APPEND","v":"Hel"})");
    EXPECT_EQ(a.p, path({"response", "fragments", std::int64_t{-1}, "content"}));
    EXPECT_EQ(a.o, POVOperation::append);
    const auto b = complete(R"({"v":"lo"})");
    EXPECT_EQ(b.p, a.p);
    EXPECT_EQ(b.o, POVOperation::append);
    EXPECT_EQ(std::get<Foundation::JSONValue>(b.v).serialized(), "\"lo\"");

    // Path and operation carry over separately: this patch names a new path but no operation, so
    // APPEND from patch a still holds.
    const auto c = complete(R"({"p":"response/status","v":"FINISHED"})");
    EXPECT_EQ(c.p, path({"response", "status"}));
    EXPECT_EQ(c.o, POVOperation::append);

    const auto lower = complete(R"({"o":"set","v":1})");  // lower case is no operation
    EXPECT_EQ(lower.o, POVOperation::append);
    const auto numberPath = complete(R"({"p":5,"v":1})");  // a non-text path is no path
    EXPECT_EQ(numberPath.p, c.p);

    // "//" splits into nothing but empty pieces, which gives the empty path. That counts as a
    // given path: it replaces response/status, and the next patch inherits it.
    const auto whole = complete(R"({"p":"//","o":"SET","v":{}})");
    EXPECT_TRUE(whole.p.empty());
    EXPECT_TRUE(complete(R"({"v":2})").p.empty());
    EXPECT_TRUE(std::get<Foundation::JSONValue>(complete(R"({"p":"x","o":"SET"})").v).isNull());
}

TEST(DeltaPatch, PiecesBecomeIndexesOnlyWhenDecimalAndInRange) {
    EXPECT_EQ(AppModels::parsePOVPath("a/007/+3/-1"),
              path({"a", std::int64_t{7}, std::int64_t{3}, std::int64_t{-1}}));
    // 9223372036854775808 is one above INT64_MAX and stays text, while the same digits with a
    // minus are exactly INT64_MIN and fit. A lone sign has no digits.
    EXPECT_EQ(AppModels::parsePOVPath("1e3/ 1/9223372036854775808/-9223372036854775808/+/-"),
              path({"1e3", " 1", "9223372036854775808", std::int64_t{INT64_MIN}, "+", "-"}));
    EXPECT_TRUE(AppModels::parsePOVPath("").empty());
}

TEST(DeltaPatch, BatchesNestAndFailWhole) {
    const auto batch = decode(R"({"p":"response","o":"BATCH","v":[{"p":"a","o":"SET","v":1},
                                  {"o":"BATCH","v":[{"v":"deep"}]}]})");
    ASSERT_TRUE(batch.has_value());
    ASSERT_NE(batch->nested(), nullptr);
    ASSERT_EQ(batch->nested()->size(), 2u);
    EXPECT_EQ(batch->nested()->at(1).nested()->at(0).value()->serialized(), "\"deep\"");

    EXPECT_FALSE(decode(R"({"o":"BATCH","v":"text"})").has_value());
    EXPECT_FALSE(decode(R"({"o":"BATCH"})").has_value());
    // The first element is valid, but the 3 is no patch object, so the whole batch fails instead
    // of losing one element.
    EXPECT_FALSE(decode(R"({"o":"BATCH","v":[{"v":1}, 3]})").has_value());
    EXPECT_FALSE(decode(R"([1,2])").has_value());
    EXPECT_FALSE(decode("not json").has_value());
    // Without "o" a list stays an untyped value for the applier to read.
    const auto untyped = decode(R"({"v":[{"v":1}]})");
    ASSERT_TRUE(untyped.has_value());
    EXPECT_NE(untyped->value(), nullptr);
}

}  // namespace

}  // namespace POVTests
