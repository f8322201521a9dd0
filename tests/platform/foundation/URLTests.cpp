#include "platform/foundation/URL.hpp"

#include <gtest/gtest.h>

namespace URLTests {

using Foundation::URL;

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

}  // namespace URLTests
