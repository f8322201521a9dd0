#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/NSParagraphStyle.hpp"
#include "platform/uikit/NSTextAttachment.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"

namespace UIKit {

// A range in UTF-16 code units, as the platform counts string positions.
struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const NSRange&, const NSRange&) = default;
};

enum class NSUnderlineStyle { none = 0, single = 1, thick = 2, doubleLine = 9 };

enum class NSAttributedStringKey {
    font,
    foregroundColor,
    backgroundColor,
    paragraphStyle,
    baselineOffset,
    kern,
    link,
    strikethroughStyle,
    underlineStyle,
    attachment,
};

// The attributes of one run; unset fields take the text system's defaults.
struct NSAttributes {
    UIFontPtr font;
    std::optional<UIColor> foregroundColor;
    std::optional<UIColor> backgroundColor;
    std::optional<NSParagraphStyle> paragraphStyle;
    std::optional<CGFloat> baselineOffset;
    std::optional<CGFloat> kern;
    std::optional<std::string> link;
    std::optional<NSUnderlineStyle> strikethroughStyle;
    std::optional<NSUnderlineStyle> underlineStyle;
    std::shared_ptr<NSTextAttachment> attachment;

    // Fields set in other replace ours.
    void merge(const NSAttributes& other);
    void remove(NSAttributedStringKey key);
    bool has(NSAttributedStringKey key) const;
    bool operator==(const NSAttributes& other) const;
};

// Text with attributed runs. Positions are UTF-16 offsets; the text is kept as UTF-8.
// Mutable, as the app builds strings step by step.
class NSAttributedString {
public:
    struct Run {
        NSRange range;
        NSAttributes attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string_view text, const NSAttributes& attributes = {});
    // A string holding one attachment character.
    static NSAttributedString withAttachment(std::shared_ptr<NSTextAttachment> attachment,
                                             const NSAttributes& attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }
    bool empty() const { return text_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    // The attributes at a position, and the run that carries them.
    NSAttributes attributesAt(std::size_t location, NSRange* effectiveRange = nullptr) const;
    void enumerateAttribute(NSAttributedStringKey key, NSRange range,
                            const std::function<void(const NSAttributes&, NSRange)>& body) const;
    NSAttributedString attributedSubstring(NSRange range) const;

    void append(const NSAttributedString& other);
    void append(std::string_view text, const NSAttributes& attributes = {});
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void setAttributes(const NSAttributes& attributes, NSRange range);
    void removeAttribute(NSAttributedStringKey key, NSRange range);
    void replaceCharacters(NSRange range, std::string_view text);
    // The characters of the range and their attributes replaced by the text with its own: at the end
    // of the string this costs what is replaced and what comes, not the string before them.
    void replaceCharacters(NSRange range, const NSAttributedString& text);
    NSRange fullRange() const { return {0, length_}; }

    // UTF-16 offset to UTF-8 byte offset (clamped to the end).
    std::size_t byteOffset(std::size_t utf16Offset) const;
    std::size_t utf16Offset(std::size_t byteOffset) const;

    bool operator==(const NSAttributedString& other) const;
    // Whether this text begins with `prefix`: the same characters with the same attributes (it may be
    // all of it). Runs coalesce, so the prefix's last run may go on in this text.
    bool startsWith(const NSAttributedString& prefix) const;

private:
    void splitAt(std::size_t location);
    void coalesce();

    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;
};

using NSMutableAttributedString = NSAttributedString;

// UTF-16 length of UTF-8 text (invalid bytes count as one unit each).
std::size_t utf16Length(std::string_view text);

}  // namespace UIKit
