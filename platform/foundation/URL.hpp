#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// A URL reference (RFC 3986), absolute or relative. It keeps its text exactly as given; the
// accessors parse it on demand, so a URL is as cheap to copy as a string.
class URL {
public:
    // nullopt when the text is empty or not a valid URL reference (spaces, bad percent escapes, ...).
    static std::optional<URL> fromString(std::string_view text);
    // The same, moving the text into the URL; the text is left as it was when it is not a URL.
    static std::optional<URL> fromOwnedString(std::string&& text);
    // The reference resolved against an absolute base (RFC 3986 section 5), as an absolute URL; nullopt
    // when either does not parse or the base has no scheme.
    static std::optional<URL> fromString(std::string_view reference, const URL& base);
    // A "file://" URL for a local path (made absolute against the working folder).
    static URL fileURLWithPath(const std::filesystem::path& path);

    const std::string& absoluteString() const { return text_; }

    std::optional<std::string> scheme() const;    // lower case
    std::optional<std::string> host() const;      // percent-decoded
    std::optional<int> port() const;
    std::string path() const;                     // percent-decoded
    std::string percentEncodedPath() const;
    std::optional<std::string> query() const;     // as written (percent-encoded)
    std::optional<std::string> fragment() const;  // as written

    std::string lastPathComponent() const;
    std::string pathExtension() const;
    bool isFileURL() const;
    bool hasDirectoryPath() const;
    // For a file URL, the local path.
    std::filesystem::path filePath() const;

    // Appends one path segment, percent-encoding what a segment cannot hold.
    URL appendingPathComponent(std::string_view component) const;

    friend bool operator==(const URL&, const URL&) = default;

private:
    explicit URL(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace Foundation

template <>
struct std::hash<Foundation::URL> {
    std::size_t operator()(const Foundation::URL& url) const noexcept {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
