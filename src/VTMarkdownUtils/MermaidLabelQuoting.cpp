/*
 * Walks the source once, character by character, copying what lies outside labels straight to the
 * result. Inside a label nothing is copied until its matching closer arrives; then the whole label
 * is trimmed, quoted and written at once.
 */
#include "src/VTMarkdownUtils/MermaidLabelQuoting.hpp"

#include "src/Markdown/CharacterCount.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace VTMarkdownUtils {

namespace {

// White space and line breaks: the separator categories, tab to carriage return, and NEL.
bool isWhitespaceOrNewline(UChar32 c) {
    // Tab, line feed and their neighbours have the control category in Unicode, so the category
    // test below would miss them.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    auto category = u_charType(c);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimmed(std::string_view text) {
    std::size_t start = 0;
    auto length = static_cast<int32_t>(text.size());
    while (start < text.size()) {
        int32_t at = static_cast<int32_t>(start);
        UChar32 c;
        U8_NEXT(text.data(), at, length, c);
        // A negative value marks malformed UTF-8: trimming stops there and the bytes stay in the
        // label.
        if (c < 0 || !isWhitespaceOrNewline(c)) break;
        start = static_cast<std::size_t>(at);
    }
    std::size_t end = text.size();
    while (end > start) {
        // U8_PREV moves `at` back to the start of the character before it, which becomes the new
        // end if that character is white space.
        int32_t at = static_cast<int32_t>(end);
        UChar32 c;
        U8_PREV(text.data(), 0, at, c);
        if (c < 0 || !isWhitespaceOrNewline(c)) break;
        end = static_cast<std::size_t>(at);
    }
    return text.substr(start, end - start);
}

// An empty result means that the character opens no label; round brackets, for example, are copied
// like other text.
std::string_view closerOf(std::string_view opener) {
    if (opener == "[") return "]";
    if (opener == "{") return "}";
    if (opener == "|") return "|";
    return {};
}

}  // namespace

std::string quoteMermaidLabels(std::string_view source) {
    std::string result;
    result.reserve(source.size() * 2);
    // Counts only brackets of the kind that opened the label. In "[a[b]c]" it goes 1, 2, 1, 0,
    // giving ["a[b]c"], while a "{" inside square brackets is plain label text.
    int depth = 0;
    std::string_view opener;
    std::string_view closer;
    std::size_t labelStart = 0;
    for (std::size_t at = 0; at < source.size();) {
        std::size_t next = CharacterCount::nextBoundary(source, at);
        std::string_view character = source.substr(at, next - at);
        if (depth == 0) {
            result += character;
            if (auto close = closerOf(character); !close.empty()) {
                opener = character;
                closer = close;
                depth = 1;
                labelStart = next;
            }
        } else if (character == closer) {
            // The closer is tested before the opener because "|" is both: the second bar must end
            // the label, not nest another.
            if (--depth == 0) {
                auto label = trimmed(source.substr(labelStart, at - labelStart));
                // Each side is checked separately, so an already quoted label is not quoted twice.
                // An empty label, "[]", becomes [""].
                if (!label.starts_with('"')) result += '"';
                result += label;
                if (!label.ends_with('"')) result += '"';
                result += closer;
            }
        } else if (character == opener) {
            ++depth;
        }
        at = next;
    }
    // A label left open keeps its text as written rather than losing the rest of the diagram.
    if (depth > 0) result += source.substr(labelStart);
    return result;
}

}  // namespace VTMarkdownUtils
