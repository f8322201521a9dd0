#include "src/Views/MermaidViewer/MermaidImageFileName.hpp"

#include "platform/crypto/Sha1.hpp"
#include "platform/foundation/DateFormatter.hpp"

namespace {

constexpr std::size_t digestCodeUnits = 2000;

// The bytes of a UTF-8 lead byte's sequence (1 for anything that is not a lead byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The prefix of the text that holds its first count UTF-16 code units; nullopt when the cut would
// split a surrogate pair.
std::optional<std::string_view> utf16Prefix(std::string_view text, std::size_t count) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size() && units < count) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[offset]));
        const std::size_t width = length == 4 ? 2 : 1;
        if (units + width > count) return std::nullopt;
        units += width;
        offset = std::min(text.size(), offset + length);
    }
    return text.substr(0, offset);
}

}  // namespace

std::optional<std::string> mermaidContentDigest(std::string_view content) {
    const std::string_view cut = utf16Prefix(content, digestCodeUnits).value_or(std::string_view());
    return Crypto::Sha1::toHex(Crypto::Sha1::hash(cut)).substr(0, 6);
}

std::string mermaidImageFileName(std::string_view content, Foundation::Date date) {
    Foundation::DateFormatter formatter;
    formatter.setDateFormat("yyyyMMdd");
    std::string name = "vantorel_mermaid_" + formatter.string(date);
    if (const auto digest = mermaidContentDigest(content)) name += "_" + *digest;
    return name + ".png";
}
