/*
 * Finds character borders in UTF-8 text, by plain byte checks where the bytes involved are ASCII
 * and through ICU otherwise. The ICU work goes through `withBreaks`, which points the thread's one
 * iterator at the text for the length of a callback. When that fails, counting and stepping fall
 * back to code points, while `isBoundary` answers false.
 */
#include "src/Markdown/CharacterCount.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace CharacterCount {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// One character break iterator per thread: opening one is far dearer than resetting its text.
UBreakIterator* threadBreakIterator() {
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakIteratorCloser> opened(
            ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        // The thread keeps this null for good, so a failed opening is not retried and its later
        // calls take the fallback.
        if (U_FAILURE(status)) opened.reset();
        return opened;
    }();
    return breaks.get();
}

bool isASCII(unsigned char byte) {
    return byte < 0x80;
}

// Runs `body` with the iterator set over `text`; false when ICU could not be set up.
template <class Body>
bool withBreaks(std::string_view text, Body&& body) {
    // The iterator is shared by all calls on the thread, so `body` must not call back into a
    // function that sets another text.
    UBreakIterator* breaks = threadBreakIterator();
    if (!breaks) return false;
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return false;
    ubrk_setUText(breaks, &utext, &status);
    if (U_SUCCESS(status)) body(breaks);
    utext_close(&utext);
    return U_SUCCESS(status);
}

}  // namespace

std::size_t count(std::string_view text) {
    std::size_t characters = 0;
    bool ascii = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (!isASCII(byte)) {
            ascii = false;
            break;
        }
        // CR LF is one character, counted at the CR: "a", CR, LF, "b" gives 3.
        if (!(byte == '\n' && i > 0 && text[i - 1] == '\r')) ++characters;
    }
    // One byte outside ASCII discards this count, and ICU counts the whole text again, since such
    // a character may join with the ASCII before it.
    if (ascii) return characters;

    std::size_t counted = 0;
    bool done = withBreaks(text, [&](UBreakIterator* breaks) {
        ubrk_first(breaks);
        while (ubrk_next(breaks) != UBRK_DONE) ++counted;
    });
    // Without ICU every byte that starts a code point counts once.
    if (!done) {
        // Drops whatever the callback may have counted before the failure.
        counted = 0;
        for (char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++counted;
    }
    return counted;
}

bool isBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset == text.size()) return true;
    if (offset > text.size()) return false;
    auto before = static_cast<unsigned char>(text[offset - 1]);
    auto after = static_cast<unsigned char>(text[offset]);
    // Two ASCII neighbours are always separate characters unless they are CR LF, so the rest of
    // the text need not be read.
    if (isASCII(before) && isASCII(after)) return !(before == '\r' && after == '\n');
    if ((after & 0xC0) == 0x80) return false;  // inside a code point
    bool boundary = false;
    bool done = withBreaks(text, [&](UBreakIterator* breaks) {
        boundary = ubrk_isBoundary(breaks, static_cast<int32_t>(offset)) != 0;
    });
    return done && boundary;
}

std::size_t offsetOfLast(std::string_view text, std::size_t characters) {
    std::size_t at = text.size();
    // ASCII from the end: one byte a character, CR LF together.
    while (characters > 0 && at > 0 && isASCII(static_cast<unsigned char>(text[at - 1]))) {
        if (at >= 2 && text[at - 1] == '\n' && text[at - 2] == '\r') --at;
        --at;
        --characters;
    }
    // Either the request is met or the text is used up; otherwise a byte outside ASCII ends the
    // part still to be searched.
    if (characters == 0 || at == 0) return at;
    std::size_t result = at;
    // ICU sees only the part before `at` and steps back for the characters still missing. For
    // "éab" and 3 characters, the loop above takes "b" and "a", leaving offset 2 and one
    // character, and ICU steps from 2 to 0.
    bool done = withBreaks(text.substr(0, at), [&](UBreakIterator* breaks) {
        int32_t position = ubrk_last(breaks);
        while (characters > 0 && position != UBRK_DONE && position > 0) {
            position = ubrk_previous(breaks);
            --characters;
        }
        result = position == UBRK_DONE ? 0 : static_cast<std::size_t>(position);
    });
    if (!done) {
        while (characters > 0 && result > 0) {
            --result;
            while (result > 0 && (static_cast<unsigned char>(text[result]) & 0xC0) == 0x80) --result;
            --characters;
        }
    }
    return result;
}

std::size_t nextBoundary(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return text.size();
    auto byte = static_cast<unsigned char>(text[offset]);
    if (offset + 1 == text.size()) return text.size();
    auto next = static_cast<unsigned char>(text[offset + 1]);
    // The next byte matters too: an ASCII letter followed by a combining mark is longer than one
    // byte.
    if (isASCII(byte) && isASCII(next) && !(byte == '\r' && next == '\n')) return offset + 1;
    std::size_t end = text.size();
    bool done = withBreaks(text, [&](UBreakIterator* breaks) {
        int32_t following = ubrk_following(breaks, static_cast<int32_t>(offset));
        if (following != UBRK_DONE) end = static_cast<std::size_t>(following);
    });
    // The second test makes sure the result lies past `offset`, so a caller stepping through the
    // text always moves on.
    if (!done || end <= offset) {
        // Without ICU: one code point.
        end = offset + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return end;
}

}  // namespace CharacterCount
