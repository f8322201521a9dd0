/*
 * Pins the exact JSON text of the answer envelope, key order and escaping included, and the status
 * and trace header of the response that carries it.
 */
#include "tools/local-service/ServiceRoutes.hpp"

#include <gtest/gtest.h>

namespace ServiceRoutesTests {

TEST(ServiceRoutes, EnvelopeShapes) {
    EXPECT_EQ(LocalService::envelope(0), R"({"code":0,"data":{"biz_code":0,"biz_data":{}}})");
    // With nullopt as the second argument the answer has no `data` object at all.
    EXPECT_EQ(LocalService::envelope(40002, std::nullopt, "", "bad \"token\""),
              R"({"code":40002,"msg":"bad \"token\""})");
    EXPECT_EQ(LocalService::envelope(0, 3, "null", std::nullopt, "m"),
              R"({"code":0,"data":{"biz_code":3,"biz_msg":"m","biz_data":null}})");
    const auto response = LocalService::envelopeResponse("{}", 429, "t");
    EXPECT_EQ(response.status, 429);
    bool traced = false;
    for (const auto& [name, value] : response.headers)
        traced = traced || (name == "x-vt-trace-id" && value == "t");
    EXPECT_TRUE(traced);
}

}  // namespace ServiceRoutesTests
