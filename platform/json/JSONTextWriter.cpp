/*
 * Appends JSON text to the caller's string as the calls come in, keeping just one flag per open
 * container and one for a key still waiting for its value. Keys and values first pass through
 * beforeValue, which settles the comma, and then add their own text. Begin and end calls must pair
 * up, and inside an object a key comes before each value; the named setters do both steps.
 */
#include "platform/json/JSONTextWriter.hpp"

#include "platform/json/JSONObjectEncoder.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace Foundation {

namespace {

// Whether any of the eight bytes is a control character, a quote or a backslash.
bool needsEscape(std::uint64_t bytes) {
    // Tests all eight bytes at once. XOR turns a quote into 0x00, and 0x00 - 0x01 borrows to 0xFF,
    // which sets the high bit; a tab gives 0x09 - 0x20 = 0xE9. The "& ~" terms drop bytes whose
    // high bit was set from the start, so UTF-8 sequences count as plain.
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    const std::uint64_t quotes = bytes ^ (ones * '"');
    const std::uint64_t backslashes = bytes ^ (ones * '\\');
    const std::uint64_t zeroByte = ((quotes - ones) & ~quotes) | ((backslashes - ones) & ~backslashes);
    const std::uint64_t below0x20 = (bytes - ones * 0x20) & ~bytes;
    return ((zeroByte | below0x20) & highs) != 0;
}

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    std::size_t i = 0;
    while (i < text.size()) {
        // Eight plain bytes at a time while there are eight left.
        if (i + 8 <= text.size()) {
            std::uint64_t bytes;
            // Copied, not cast, because this position may have any alignment.
            std::memcpy(&bytes, text.data() + i, 8);
            if (!needsEscape(bytes)) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        // Flushes the plain run, then restarts it after this byte: for a"b it copies a, writes \"
        // and leaves b to the append after the loop.
        out.append(text.data() + plain, i - plain);
        plain = ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

template <class N>
void appendNumber(std::string& out, N value) {
    // A 64-bit integer takes at most 20 characters, sign included, so to_chars cannot run out of
    // room.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace

void JSONTextWriter::beforeValue() {
    // key() has already placed the comma for this member, so its value takes none.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (started_.empty()) return;
    if (started_.back()) *out_ += ',';
    started_.back() = 1;
}

void JSONTextWriter::beginObject() {
    // Must run before the push: it marks the parent as started, while the new object's own flag
    // stays 0 so that its first member gets no comma.
    beforeValue();
    *out_ += '{';
    started_ += '\0';
}
void JSONTextWriter::endObject() {
    started_.pop_back();
    *out_ += '}';
}
void JSONTextWriter::beginArray() {
    beforeValue();
    *out_ += '[';
    started_ += '\0';
}
void JSONTextWriter::endArray() {
    started_.pop_back();
    *out_ += ']';
}
void JSONTextWriter::key(std::string_view key) {
    beforeValue();
    appendEscaped(*out_, key);
    *out_ += ':';
    afterKey_ = true;
}

void JSONTextWriter::string(std::string_view value) {
    beforeValue();
    appendEscaped(*out_, value);
}
void JSONTextWriter::integer(std::int64_t value) {
    beforeValue();
    appendNumber(*out_, value);
}
void JSONTextWriter::unsignedInteger(std::uint64_t value) {
    beforeValue();
    appendNumber(*out_, value);
}
// As JSONObjectEncoder::setNumber: whole numbers that a double holds exactly are integers.
void JSONTextWriter::number(double value) {
    // The finite test and the 2^53 limit keep the cast in range. 3.0 gives 3, -0.0 gives 0, 0.5
    // goes to the serializer, and infinity ends as null.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= 9007199254740992.0) {
        integer(static_cast<std::int64_t>(value));
        // integer() calls beforeValue itself; falling through to a second call would add a stray
        // comma.
        return;
    }
    beforeValue();
    *out_ += serializeJSON(boost::json::value(value));
}
void JSONTextWriter::boolean(bool value) {
    beforeValue();
    *out_ += value ? "true" : "false";
}
void JSONTextWriter::null() {
    beforeValue();
    *out_ += "null";
}
void JSONTextWriter::value(const boost::json::value& value) {
    beforeValue();
    *out_ += serializeJSON(value);
}

void JSONTextWriter::setString(std::string_view name, std::string_view value) {
    key(name);
    string(value);
}
void JSONTextWriter::setInt(std::string_view name, std::int64_t value) {
    key(name);
    integer(value);
}
void JSONTextWriter::setUInt(std::string_view name, std::uint64_t value) {
    key(name);
    unsignedInteger(value);
}
void JSONTextWriter::setNumber(std::string_view name, double value) {
    key(name);
    number(value);
}
void JSONTextWriter::setBool(std::string_view name, bool value) {
    key(name);
    boolean(value);
}
// An absent value skips key() too, so no key is left without a value.
void JSONTextWriter::setStringIfPresent(std::string_view name, const std::optional<std::string>& value) {
    if (value) setString(name, *value);
}
void JSONTextWriter::setIntIfPresent(std::string_view name, const std::optional<std::int64_t>& value) {
    if (value) setInt(name, *value);
}
void JSONTextWriter::setNumberIfPresent(std::string_view name, const std::optional<double>& value) {
    if (value) setNumber(name, *value);
}
void JSONTextWriter::setBoolIfPresent(std::string_view name, const std::optional<bool>& value) {
    if (value) setBool(name, *value);
}

}  // namespace Foundation
