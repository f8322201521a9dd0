/*
 * Formats text in one pass over the format string: plain characters are copied, and each "%" is
 * parsed into a Spec of flags, width, precision and conversion. The matching argument is then
 * converted by kind, with numbers going through snprintf and texts padded here. Arguments without
 * a position are taken in order by a shared counter, which "*" widths and precisions advance too,
 * so they must be read in the order they are written.
 */
#include "platform/foundation/StringFormat.hpp"

#include <cstdio>
#include <optional>

namespace Foundation {

namespace {

struct Spec {
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    char conversion = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at `i`, moving past it.
std::optional<int> readNumber(std::string_view text, std::size_t& i) {
    if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
    long value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        // Capping inside the loop also keeps `value` from overflowing, while the remaining digits
        // are still skipped: "999999999999" gives 100000.
        if (value > 100000) value = 100000;  // widths past this are nonsense; keep the output bounded
        ++i;
    }
    return static_cast<int>(value);
}

std::string pad(std::string text, const Spec& spec) {
    // Width is a minimum, counted in bytes: "ab" in width 5 gets three blanks in front, or behind
    // with the "-" flag. Longer text is left whole.
    if (!spec.width || static_cast<int>(text.size()) >= *spec.width) return text;
    const std::string padding(static_cast<std::size_t>(*spec.width) - text.size(), ' ');
    return spec.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

// Rebuilds a printf format from the parsed parts. `length` and `conversion` must match the type of
// `value`, since snprintf cannot check it.
std::string printfNumber(const Spec& spec, const char* length, char conversion, auto value) {
    std::string format = "%" + spec.flags;
    if (spec.width) format += std::to_string(*spec.width);
    if (spec.precision) format += "." + std::to_string(*spec.precision);
    format += length;
    format += conversion;
    // The first call only measures; the second writes, with one extra byte for the terminating NUL
    // that resize() then drops.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    // Zero is a valid length too: "%.0d" of 0 writes nothing.
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

std::string asText(const FormatArgument& argument, const Spec& spec) {
    std::string text;
    if (const auto* s = std::get_if<std::string>(&argument.value())) {
        text = *s;
        // Precision shortens texts only: "%.2s" of "abc" gives "ab". Numbers written as text take
        // just the width.
        if (spec.precision && static_cast<std::size_t>(*spec.precision) < text.size()) {
            text.resize(static_cast<std::size_t>(*spec.precision));
        }
    } else if (const auto* i = std::get_if<std::int64_t>(&argument.value())) {
        text = std::to_string(*i);
    } else {
        text = printfNumber(Spec{}, "", 'g', std::get<double>(argument.value()));
    }
    return pad(std::move(text), spec);
}

std::string convert(const FormatArgument& argument, const Spec& spec) {
    const char c = spec.conversion;
    switch (c) {
        case '@':
        case 's':
        case 'S':
            return asText(argument, spec);
        case 'd': case 'i': case 'D': case 'u': case 'U': case 'x': case 'X': case 'o': case 'O': case 'c': {
            if (std::holds_alternative<std::string>(argument.value())) return asText(argument, spec);
            // A real loses its fraction towards zero: 3.9 in "%d" is written as 3.
            const auto value = std::holds_alternative<double>(argument.value())
                                   ? static_cast<std::int64_t>(std::get<double>(argument.value()))
                                   : std::get<std::int64_t>(argument.value());
            if (c == 'c') return pad(std::string(1, static_cast<char>(value)), spec);
            const char lower = c == 'D' ? 'd' : c == 'U' ? 'u' : c == 'O' ? 'o' : c;
            // Integers are held in 64 bits and printed with "ll", whatever length modifier was
            // written. So -1 in "%x" gives sixteen f's.
            if (lower == 'd' || lower == 'i') return printfNumber(spec, "ll", lower, static_cast<long long>(value));
            return printfNumber(spec, "ll", lower, static_cast<unsigned long long>(value));
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            if (std::holds_alternative<std::string>(argument.value())) return asText(argument, spec);
            const double value = std::holds_alternative<double>(argument.value())
                                     ? std::get<double>(argument.value())
                                     : static_cast<double>(std::get<std::int64_t>(argument.value()));
            return printfNumber(spec, "", c, value);
        }
        default:
            return {};
    }
}

bool isConversion(char c) {
    switch (c) {
        case '@': case 's': case 'S': case 'd': case 'i': case 'D': case 'u': case 'U': case 'x': case 'X':
        case 'o': case 'O': case 'c': case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string stringWithFormat(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string out;
    out.reserve(format.size());
    std::size_t nextArgument = 0;
    // Positions count from 1 and leave the counter alone: "%2$@ %@" with "a" and "b" gives "b a".
    // A null result means there is no such argument.
    const auto argumentAt = [&](std::optional<int> position) -> const FormatArgument* {
        std::size_t index = 0;
        if (position) {
            if (*position < 1) return nullptr;
            index = static_cast<std::size_t>(*position - 1);
        } else {
            index = nextArgument++;
        }
        return index < arguments.size() ? &arguments[index] : nullptr;
    };
    const auto intArgument = [&](std::optional<int> position) -> std::optional<int> {
        const auto* argument = argumentAt(position);
        if (!argument) return std::nullopt;
        if (const auto* i = std::get_if<std::int64_t>(&argument->value())) {
            // The clamp bounds the output and lets a negative width be negated without overflow.
            return static_cast<int>(std::max<std::int64_t>(-100000, std::min<std::int64_t>(*i, 100000)));
        }
        return std::nullopt;
    };

    std::size_t i = 0;
    while (i < format.size()) {
        const char ch = format[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        const std::size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Positional form: digits followed by "$".
        std::optional<int> position;
        {
            // Looks ahead with `j` and commits only on "$". In "%05d" the digits are left in
            // place, to be read again as flag 0 and width 5.
            std::size_t j = i;
            if (const auto n = readNumber(format, j); n && j < format.size() && format[j] == '$') {
                position = *n;
                i = j + 1;
            }
        }
        Spec spec;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
            if (spec.flags.find(format[i]) == std::string::npos) spec.flags += format[i];
            ++i;
        }
        if (i < format.size() && format[i] == '*') {
            ++i;
            std::optional<int> widthPosition;
            std::size_t j = i;
            if (const auto n = readNumber(format, j); n && j < format.size() && format[j] == '$') {
                widthPosition = *n;
                i = j + 1;
            }
            // A missing or non-integer argument means no width, though an unpositioned one still
            // uses up its turn.
            spec.width = intArgument(widthPosition);
            // As in printf, a negative width means left-aligned: -6 and 42 in "%*d" give "42"
            // followed by four blanks.
            if (spec.width && *spec.width < 0) {
                spec.flags += '-';
                spec.width = -*spec.width;
            }
        } else {
            spec.width = readNumber(format, i);
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (i < format.size() && format[i] == '*') {
                ++i;
                std::optional<int> precisionPosition;
                std::size_t j = i;
                if (const auto n = readNumber(format, j); n && j < format.size() && format[j] == '$') {
                    precisionPosition = *n;
                    i = j + 1;
                }
                spec.precision = intArgument(precisionPosition);
                // A negative precision counts as none given, whereas a "." without digits means 0.
                if (spec.precision && *spec.precision < 0) spec.precision.reset();
            } else {
                spec.precision = readNumber(format, i).value_or(0);
            }
        }
        while (i < format.size() && std::string_view("hlqLztj").find(format[i]) != std::string_view::npos) ++i;
        // Only the part before the unknown character is copied; the main loop then handles that
        // character itself. "%5y" comes out unchanged, and so does a "%" ending the text.
        if (i >= format.size() || !isConversion(format[i])) {
            // Not a conversion this formatter knows: keep the text as written.
            out.append(format.substr(start, i - start));
            continue;
        }
        spec.conversion = format[i++];
        // The value is fetched last, after any "*" arguments: "%*d" takes the width first, then
        // the number.
        if (const auto* argument = argumentAt(position)) out += convert(*argument, spec);
    }
    return out;
}

}  // namespace Foundation
