/*
 * Takes URLs apart into parts and builds them from parts, with percent-encoding undone on reading
 * and applied on writing. A malformed scheme or encoded query leaves the old one in place.
 */
#include "platform/foundation/URLComponents.hpp"

#include <gtest/gtest.h>

namespace URLComponentsTests {

using Foundation::URLComponents;
using Foundation::URLQueryItem;

TEST(URLComponents, QueryItemsDecodeAndKeepOrderAndRepeats) {
    // The query is split before it is decoded, so a%26b stays one value, a&b. A name without = has
    // no value at all, while share_id= has an empty one, and + is not read as a space.
    const auto components = URLComponents::fromString("vtrl://chat/share?share_id=a%26b&flag&x=1+2&share_id=&=v");
    ASSERT_TRUE(components);
    EXPECT_EQ(components->scheme(), "vtrl");
    EXPECT_EQ(components->host(), "chat");
    EXPECT_EQ(components->path(), "/share");
    const std::vector<URLQueryItem> expected = {
        {"share_id", "a&b"}, {"flag", std::nullopt}, {"x", "1+2"}, {"share_id", ""}, {"", "v"}};
    EXPECT_EQ(components->queryItems(), expected);
    EXPECT_FALSE(URLComponents::fromString("https://h.com/p")->queryItems());
    // A bare ? is an empty list of items; no ? at all, above, is no list.
    EXPECT_EQ(URLComponents::fromString("https://h.com/p?")->queryItems(), std::vector<URLQueryItem>{});
    EXPECT_FALSE(URLComponents::fromString("https://h.com/%"));
}

TEST(URLComponents, SettingQueryItemsEncodesEachNameAndValue) {
    auto components = URLComponents::fromString("https://h.com/search#frag");
    ASSERT_TRUE(components);
    components->setQueryItems(std::vector<URLQueryItem>{{"q", "a b&c=d+e#f/?"}, {"n", std::nullopt}, {"名", "值"}});
    // / and ? may stand in a query and stay as they are, while &, = and + are encoded so that they
    // cannot be read as separators or a space; 名 becomes its three UTF-8 bytes.
    EXPECT_EQ(components->percentEncodedQuery(), "q=a%20b%26c%3Dd%2Be%23f/?&n&%E5%90%8D=%E5%80%BC");
    EXPECT_EQ(components->url()->absoluteString(), "https://h.com/search?q=a%20b%26c%3Dd%2Be%23f/?&n&%E5%90%8D=%E5%80%BC#frag");
    EXPECT_EQ(components->queryItems()->front().value, "a b&c=d+e#f/?");
    components->setQueryItems(std::nullopt);
    EXPECT_EQ(components->string(), "https://h.com/search#frag");
}

TEST(URLComponents, BuildsAURLPartByPart) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("api.example.com");
    components.setPort(8443);
    components.setPath("/api/v0/a b");
    components.setQueryItems(std::vector<URLQueryItem>{{"id", "7"}});
    EXPECT_EQ(components.url()->absoluteString(), "https://api.example.com:8443/api/v0/a%20b?id=7");
    components.setPort(std::nullopt);
    components.setPercentEncodedQuery("bad=%zz");  // malformed: left as it was
    EXPECT_EQ(components.string(), "https://api.example.com/api/v0/a%20b?id=7");
    components.setScheme("1nvalid");
    EXPECT_EQ(components.scheme(), "https");
}

}  // namespace URLComponentsTests
