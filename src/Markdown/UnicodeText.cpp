#include "src/Markdown/UnicodeText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>

namespace UnicodeText {

namespace {
struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
}  // namespace

std::size_t nextCharacterEnd(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    auto byte = static_cast<unsigned char>(text[offset]);
    // Two ASCII bytes in a row always break between them, except CR LF.
    if (byte < 0x80) {
        if (offset + 1 == text.size()) return offset + 1;
        auto next = static_cast<unsigned char>(text[offset + 1]);
        if (next < 0x80 && !(byte == '\r' && next == '\n')) return offset + 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> utext(
        utext_openUTF8(nullptr, text.data() + offset, static_cast<int64_t>(text.size() - offset), &status));
    if (U_FAILURE(status)) return offset + 1;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return offset + 1;
    ubrk_setUText(breaks.get(), utext.get(), &status);
    if (U_FAILURE(status)) return offset + 1;
    int32_t end = ubrk_following(breaks.get(), 0);
    if (end == UBRK_DONE || end <= 0) return text.size();
    return offset + static_cast<std::size_t>(end);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    auto left = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size()))), status);
    auto right = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size()))), status);
    if (U_FAILURE(status)) return false;
    return left == right;
}

}  // namespace UnicodeText
