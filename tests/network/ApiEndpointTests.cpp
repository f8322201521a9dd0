/*
 * Walks allCases() to tie each endpoint's position, path and raw-value lookup together, then
 * compares the method and encryption predicates with index sets written out by hand. Those sets
 * hold positions, not names, so the order of allCases() is part of what is checked.
 */
#include "src/network/ApiEndpoint.hpp"

#include <gtest/gtest.h>

#include <set>

namespace ApiEndpointTests {

namespace {

TEST(ApiEndpoint, RawValuesRoundTripAndMatchExactly) {
    std::set<std::string_view> paths;
    for (std::size_t i = 0; i < ApiEndpoints::allCases().size(); ++i) {
        const auto endpoint = ApiEndpoints::allCases()[i];
        EXPECT_EQ(indexOf(endpoint), i);
        EXPECT_TRUE(rawValue(endpoint).starts_with("/api/v0/"));
        EXPECT_EQ(apiEndpointFromRawValue(rawValue(endpoint)), endpoint);
        paths.insert(rawValue(endpoint));
    }
    // The set drops repeats, so 60 means 60 distinct paths; two endpoints sharing one path would
    // leave 59.
    EXPECT_EQ(paths.size(), 60u);
    EXPECT_EQ(apiEndpointFromRawValue("/api/v0/users/login"), ApiEndpoint::usersLogin);
    EXPECT_FALSE(apiEndpointFromRawValue("/api/v0/users/login/"));
    EXPECT_FALSE(apiEndpointFromRawValue("api/v0/users/login"));
    EXPECT_FALSE(apiEndpointFromRawValue("/API/v0/users/login"));
}

TEST(ApiEndpoint, MethodsAndEncryptedBodiesFollowTheMasks) {
    // An endpoint inserted anywhere but at the end shifts the positions after it, and both sets
    // must follow.
    const std::set<std::size_t> gets = {3, 11, 15, 17, 25, 37, 44, 45, 48, 51, 53, 57, 58};
    const std::set<std::size_t> encrypted = {19, 20, 21, 22, 27, 28, 29, 30, 31, 40};
    for (const auto endpoint : ApiEndpoints::allCases()) {
        const auto i = indexOf(endpoint);
        EXPECT_EQ(isPost(endpoint), !gets.contains(i)) << i;
        EXPECT_EQ(hasEncryptedBody(endpoint), encrypted.contains(i)) << i;
    }
    EXPECT_TRUE(isPost(ApiEndpoint::usersLogin) && hasEncryptedBody(ApiEndpoint::usersLogin));
    EXPECT_TRUE(isPost(ApiEndpoint::oneTapLogin) && !hasEncryptedBody(ApiEndpoint::oneTapLogin));
    EXPECT_FALSE(isPost(ApiEndpoint::current));
}

}  // namespace

}  // namespace ApiEndpointTests
