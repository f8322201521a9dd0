#include "platform/foundation/URL.hpp"
#include "platform/foundation/URLComponents.hpp"

#include <gtest/gtest.h>

using Foundation::URL;
using Foundation::URLComponents;
using Foundation::URLQueryItem;

TEST(URL, ReadsTheParts) {
    const auto url = URL::fromString("HTTPS://user@Example.com:8443/a%20b/c.txt?x=1&y#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "Example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a b/c.txt");
    EXPECT_EQ(url->percentEncodedPath(), "/a%20b/c.txt");
    EXPECT_EQ(url->query(), "x=1&y");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->lastPathComponent(), "c.txt");
    EXPECT_EQ(url->pathExtension(), "txt");
    EXPECT_EQ(url->absoluteString(), "HTTPS://user@Example.com:8443/a%20b/c.txt?x=1&y#top");
}

TEST(URL, RejectsTextThatIsNoURL) {
    for (const char* bad : {"", "http://exa mple.com", "http://a.com/%zz", "http://[::1", "a b"}) {
        EXPECT_FALSE(URL::fromString(bad)) << bad;
    }
    const auto relative = URL::fromString("folder/file.png");
    ASSERT_TRUE(relative);
    EXPECT_FALSE(relative->scheme());
    EXPECT_FALSE(relative->host());
    EXPECT_EQ(URL::fromString("http://[::1]:80/")->host(), "::1");
}

TEST(URL, FileURLsAndAppendedComponents) {
    const auto file = URL::fileURLWithPath("/tmp/a b#c");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b%23c");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.filePath(), "/tmp/a b#c");
    EXPECT_EQ(URL::fromString("https://h.com")->appendingPathComponent("x?y").absoluteString(), "https://h.com/x%3Fy");
    EXPECT_EQ(URL::fromString("https://h.com/api/")->appendingPathComponent("v0").absoluteString(), "https://h.com/api/v0");
    EXPECT_EQ(URL::fromString("https://h.com/api?q=1")->appendingPathComponent("v0").absoluteString(), "https://h.com/api/v0?q=1");
}

TEST(URLComponents, QueryItemsDecodeAndKeepOrderAndRepeats) {
    const auto components = URLComponents::fromString("vtrl://chat/share?share_id=a%26b&flag&x=1+2&share_id=&=v");
    ASSERT_TRUE(components);
    EXPECT_EQ(components->scheme(), "vtrl");
    EXPECT_EQ(components->host(), "chat");
    EXPECT_EQ(components->path(), "/share");
    const std::vector<URLQueryItem> expected = {
        {"share_id", "a&b"}, {"flag", std::nullopt}, {"x", "1+2"}, {"share_id", ""}, {"", "v"}};
    EXPECT_EQ(components->queryItems(), expected);
    EXPECT_FALSE(URLComponents::fromString("https://h.com/p")->queryItems());
    EXPECT_EQ(URLComponents::fromString("https://h.com/p?")->queryItems(), std::vector<URLQueryItem>{});
    EXPECT_FALSE(URLComponents::fromString("https://h.com/%"));
}

TEST(URLComponents, SettingQueryItemsEncodesEachNameAndValue) {
    auto components = URLComponents::fromString("https://h.com/search#frag");
    ASSERT_TRUE(components);
    components->setQueryItems(std::vector<URLQueryItem>{{"q", "a b&c=d+e#f/?"}, {"n", std::nullopt}, {"名", "值"}});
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
