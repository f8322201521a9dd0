/*
 * Parses URL text into parts, builds file URLs and appends path components, then compares which
 * texts are accepted with what Boost's parser accepts. The last test runs both entry points,
 * fromString and fromOwnedString, over chosen edge cases and 20000 generated texts, and the two
 * must agree with the full parser on each.
 */
#include "platform/foundation/URL.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <boost/url/parse.hpp>

namespace URLTests {

using Foundation::URL;

TEST(URL, ReadsTheParts) {
    const auto url = URL::fromString("HTTPS://user@Example.com:8443/a%20b/c.txt?x=1&y#top");
    ASSERT_TRUE(url);
    // The scheme is given in lower case, but the host and absoluteString keep the letters as
    // written.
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
    // The brackets mark an IPv6 address in the text and are not part of the host.
    EXPECT_EQ(URL::fromString("http://[::1]:80/")->host(), "::1");
}

TEST(URL, FileURLsAndAppendedComponents) {
    const auto file = URL::fileURLWithPath("/tmp/a b#c");
    // # is encoded, or the rest of the name would be read as a fragment.
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b%23c");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.filePath(), "/tmp/a b#c");
    // One slash is put between path and component where none is there, and none is added after
    // api/ below; a query stays behind the path.
    EXPECT_EQ(URL::fromString("https://h.com")->appendingPathComponent("x?y").absoluteString(), "https://h.com/x%3Fy");
    EXPECT_EQ(URL::fromString("https://h.com/api/")->appendingPathComponent("v0").absoluteString(), "https://h.com/api/v0");
    EXPECT_EQ(URL::fromString("https://h.com/api?q=1")->appendingPathComponent("v0").absoluteString(), "https://h.com/api/v0?q=1");
}

// The quick check for common absolute URLs must never take a text the full parser refuses.
TEST(URL, TakesExactlyWhatTheFullParserTakes) {
    std::vector<std::string> texts{
        "https://site0.test/article/12",
        "https://example.org/tides?q=1&r=%20#frag",
        "http://a:80/",
        "http://a:/b",
        "http://:80/",
        "https:///path",
        "https://",
        "https://a b/",
        "https://a/b c",
        "https://a/%zz",
        "https://a/%2",
        "https://a/#x#y",
        "https://a/?x?y/z",
        "https://a/b[1]",
        "https://[::1]/",
        "https://user@host/",
        "https://host:8x/",
        "1https://a/",
        "h+t-t.p://a/",
        "https:/a",
        "mailto:a@b",
        "/only/path",
        "https://a/\x7f",
        "https://a/caf\xc3\xa9",
        "https://a/\"quote\"",
        "https://a/{}|^`",
    };
    // The fixed seed, and the plain % instead of a distribution, give the same texts on each run
    // and with each standard library.
    std::mt19937 random(11);
    const std::string alphabet = "aZ09:/?#[]@!$&'()*+,;=%-._~ \"<>\\^`{|}\x7f\xc3\xa9";
    const char* prefixes[] = {"https://", "http://h", "h://", "", "HTTPS://a.b:9"};
    for (int round = 0; round < 20000; ++round) {
        std::string text = prefixes[random() % 5];
        const auto length = random() % 16;
        for (unsigned i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        // Boost takes the empty text as a relative reference but URL refuses it, so it is set
        // apart.
        const bool full = !text.empty() && boost::urls::parse_uri_reference(text).has_value();
        EXPECT_EQ(URL::fromString(text).has_value(), full) << text;
        std::string owned = text;
        // std::move alone moves nothing: owned changes only if the callee takes its contents,
        // which it may do only for a text it accepts.
        const auto moved = URL::fromOwnedString(std::move(owned));
        EXPECT_EQ(moved.has_value(), full) << text;
        if (moved) {
            EXPECT_EQ(moved->absoluteString(), text);
        } else {
            EXPECT_EQ(owned, text);  // a text that is not a URL is left as it was
        }
    }
}

}  // namespace URLTests
