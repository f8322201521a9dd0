/*
 * Finds character boundaries, compares texts by canonical equivalence and repairs broken UTF-8.
 * ICU does the first two, and a hand-written decoder does the third. Each has a short path for the
 * common case: ASCII neighbours, equal bytes, and runs of ASCII.
 */
#include "src/Markdown/UnicodeText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace UnicodeText {

namespace {
// Lets unique_ptr close the ICU handle on each return path.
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
        // A next byte outside ASCII may begin a combining mark, as in "e" followed by U+0301, so
        // that case goes on to ICU.
        if (next < 0x80 && !(byte == '\r' && next == '\n')) return offset + 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The text is opened at the offset, so ICU counts from 0 and the offset is added back at the
    // end. What stands before is not seen, so the offset must be the start of a character.
    std::unique_ptr<UText, TextCloser> utext(
        utext_openUTF8(nullptr, text.data() + offset, static_cast<int64_t>(text.size() - offset), &status));
    // On an ICU failure one byte is stepped over, so a loop that walks the text still moves
    // forward and ends.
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
    // NFC brings U+00E9 and "e" plus U+0301 to the same text. An ICU failure counts as not equal.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    auto left = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size()))), status);
    auto right = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size()))), status);
    if (U_FAILURE(status)) return false;
    return left == right;
}

std::string repairedUTF8(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A run of ASCII bytes, most of any text, is copied at once; eight bytes are tested together.
        std::size_t run = i;
        for (uint64_t word; run + 8 <= bytes.size(); run += 8) {
            std::memcpy(&word, bytes.data() + run, 8);
            // A set top bit in one of the eight bytes means non-ASCII. The byte loop below then
            // finds exactly where the run ends.
            if (word & 0x8080808080808080ull) break;
        }
        while (run < bytes.size() && at(run) < 0x80) ++run;
        if (run > i) {
            out.append(bytes.substr(i, run - i));
            i = run;
            continue;
        }
        unsigned char lead = at(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrowed second byte rules out overlong forms after E0 and F0, surrogates after
            // ED, and values above U+10FFFF after F4.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // Bytes 80 to C1 and F5 to FF cannot start a sequence, so each becomes a replacement of
        // its own.
        if (length == 0) {
            out += replacement;
            ++i;
            continue;
        }
        // Take continuation bytes while they fit; a sequence cut short is one replacement.
        std::size_t taken = 1;
        while (taken < length && i + taken < bytes.size()) {
            unsigned char next = at(i + taken);
            bool fits = taken == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
            if (!fits) break;
            ++taken;
        }
        if (taken == length) {
            out.append(bytes.substr(i, length));
        } else {
            out += replacement;
        }
        // Only the bytes that fitted are passed, so the one that broke the sequence is read again
        // as a new start: E2 82 41 gives one U+FFFD and then "A".
        i += taken;
    }
    return out;
}

}  // namespace UnicodeText
