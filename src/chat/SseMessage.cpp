/*
 * Turns the bytes of an event stream into records. New bytes go into the caller's buffer, and each
 * block it completes is split into lines whose fields fill one record. Keys, ids and event names
 * are decoded and trimmed, while data stays raw. Decoding must come before trimming, because the
 * trimming reads continuation bytes without checking them.
 */
#include "src/chat/SseMessage.hpp"

#include <cstdint>

namespace {

// UTF-8 with every ill-formed subsequence replaced by U+FFFD.
std::string decodeRepairing(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Bounds for the second byte only, narrowed for four lead bytes: E0 and F0 would otherwise
        // allow overlong forms, ED surrogates, and F4 values above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes without a
        // lead, and F5 to FF lie beyond Unicode. All of these leave `length` at 0 and are replaced
        // one by one.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // Counts the bytes that fit. For E2 82 41 it stops at 2, so one replacement is written and
        // 41 is read next as a plain letter. A sequence cut off by the end of the input is handled
        // the same way.
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
            const unsigned char cc = at(i + k);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (cc < lo || cc > hi) break;
        }
        if (k == length) {
            out.append(bytes.substr(i, length));
        } else {
            out += "\xEF\xBF\xBD";  // the maximal valid prefix counts as one bad sequence
        }
        i += k;
    }
    return out;
}

// Code point of the UTF-8 sequence at `i` (well formed input), and its length.
std::uint32_t codePointAt(std::string_view s, std::size_t i, std::size_t& length) {
    // The lead byte alone decides how many bytes are read, with no bounds check, hence the need
    // for well formed input. E3 80 80 gives 3 << 12, which is U+3000.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return length = 1, c;
    if ((c & 0xE0) == 0xC0) return length = 2, ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3F);
    if ((c & 0xF0) == 0xE0) return length = 3, ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    length = 4;
    return ((c & 0x07u) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
}

// The zero width space U+200B is not in the set, so it survives trimming.
bool isSpaceSeparatorOrTab(std::uint32_t cp) {
    return cp == 0x09 || cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Strips blanks (spaces, tabs and the other space separators) from both ends; CR and LF stay.
std::string trimBlanks(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length;
        if (!isSpaceSeparatorOrTab(codePointAt(text, begin, length))) break;
        begin += length;
    }
    // The tail is found by scanning forward, as code points are decoded from their lead byte. For
    // " a b " `begin` is 1 and `lastKept` ends at 4, which gives "a b". Text of blanks alone gives
    // an empty string.
    std::size_t end = begin;
    std::size_t lastKept = begin;
    while (end < text.size()) {
        std::size_t length;
        const bool blank = isSpaceSeparatorOrTab(codePointAt(text, end, length));
        end += length;
        if (!blank) lastKept = end;
    }
    return text.substr(begin, lastKept - begin);
}

std::string decodedTrimmed(std::string_view bytes) { return trimBlanks(decodeRepairing(bytes)); }

}  // namespace

std::vector<SseMessage> SseMessage::parse(const std::optional<Foundation::Data>& appending, bool isEnd,
                                          SseFrameBuffer& buffer) {
    // With no new bytes and `isEnd` set, the call just flushes what the buffer still holds.
    if (appending) buffer.append(appending->view());
    std::vector<SseMessage> records;
    for (const auto& block : buffer.takeBlocks(isEnd)) {
        if (auto record = fromBlock(block)) records.push_back(std::move(*record));
    }
    return records;
}

std::optional<SseMessage> SseMessage::fromBlock(const Foundation::Data& block) {
    SseMessage record;
    bool sawField = false;
    const std::string_view all = block.view();
    std::size_t start = 0;
    while (start <= all.size()) {
        const auto newline = all.find('\n', start);
        const auto end = newline == std::string_view::npos ? all.size() : newline;
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == ':') {
            if (newline == std::string_view::npos) break;
            continue;
        }
        const auto colon = line.find(':');
        const std::string_view keyPart = line.substr(0, colon);
        // A line ending right after its first colon has no value part, like one without a colon.
        std::optional<std::string_view> valuePart;
        if (colon != std::string_view::npos && colon + 1 < line.size()) valuePart = line.substr(colon + 1);

        const std::string key = decodedTrimmed(keyPart);
        if (key == "id") {
            sawField = true;
            // A repeated field replaces the earlier value, and one without a value clears it.
            record.id = valuePart ? std::optional(decodedTrimmed(*valuePart)) : std::nullopt;
        } else if (key == "event") {
            sawField = true;
            record.event = valuePart ? std::optional(decodedTrimmed(*valuePart)) : std::nullopt;
        } else if (key == "data") {
            sawField = true;
            if (!valuePart) {
                // A data line without a value drops the lines gathered before it: "data:a",
                // "data:", "data:b" leaves just "b".
                record.data.reset();
            } else if (!record.data) {
                // A blank after the colon is kept, so "data: x" stores " x".
                record.data = Foundation::Data(valuePart->data(), valuePart->size());
            } else {
                record.data->append(std::string_view("\n"));
                record.data->append(*valuePart);
            }
        }
        if (newline == std::string_view::npos) break;
    }
    // A bare "id" line is enough for a record, even with all its members empty; a block of
    // comments is not.
    if (!sawField) return std::nullopt;
    return record;
}
