#include "src/VTMarkdownUtils/ByteRoutines.hpp"

#include <string_view>

namespace VTMarkdownUtils {

namespace {

constexpr int kindText = 0;
constexpr int kindStrong = 1;
constexpr int kindInlineCode = 2;
constexpr int kindCitation = 2;

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

// The end of the text: `count`, or an earlier NUL byte.
int64_t textEnd(const char* bytes, int64_t from, int64_t count) {
    for (int64_t i = from; i < count; ++i)
        if (bytes[i] == '\0') return i;
    return count;
}

int64_t skipSpaces(const char* bytes, int64_t at, int64_t end) {
    while (at < end && bytes[at] == ' ') ++at;
    return at;
}

// True when every byte in [at, end) is `marker` or a space.
bool onlyMarkerOrSpaces(const char* bytes, int64_t at, int64_t end, char marker) {
    for (; at < end; ++at)
        if (bytes[at] != marker && bytes[at] != ' ') return false;
    return true;
}

// An unfinished last line: a fence opener that may still name "mermaid", a list or break marker, or spaces.
bool isUnfinishedLine(const char* bytes, int64_t start, int64_t end) {
    int64_t at = skipSpaces(bytes, start, end);
    if (at == end) return at > start;
    if (end - at >= 3 && bytes[at] == '`' && bytes[at + 1] == '`' && bytes[at + 2] == '`') {
        at += 3;
        if (at == end) return true;
        constexpr std::string_view mermaid = "mermaid";
        std::size_t matched = 0;
        while (at < end && matched < mermaid.size() && bytes[at] == mermaid[matched]) {
            ++at;
            ++matched;
        }
        if (matched == 0) return false;
        if (at == end) return true;
        if (matched < mermaid.size() || bytes[at] != ' ') return false;
        return skipSpaces(bytes, at, end) == end;
    }
    char marker = bytes[at];
    if (marker != '*' && marker != '-' && marker != '_') return false;
    return onlyMarkerOrSpaces(bytes, at + 1, end, marker);
}

// The text before the "[" of an unfinished citation marker within the last 14 bytes, or -1.
int64_t unfinishedCitationStart(const char* bytes, int64_t end) {
    constexpr std::string_view literal = "citation:";
    for (int64_t p = end > 14 ? end - 14 : 0; p < end; ++p) {
        if (bytes[p] != '[') continue;
        int64_t q = p + 1;
        std::size_t matched = 0;
        while (q < end && matched < literal.size() && bytes[q] == literal[matched]) {
            ++q;
            ++matched;
        }
        if (q == end) return p;
        if (matched < literal.size()) continue;
        int digits = 0;
        while (q < end && digits < 3 && isDigit(bytes[q])) {
            ++q;
            ++digits;
        }
        if (q == end) return p;
    }
    return -1;
}

bool isOrderedMarker(const char* bytes, int64_t end) {
    int64_t at = skipSpaces(bytes, 0, end);
    int digits = 0;
    while (at < end && digits < 3 && isDigit(bytes[at])) {
        ++at;
        ++digits;
    }
    if (digits < 1 || digits > 2) return false;
    if (at < end && bytes[at] == '.') ++at;
    return at == end;
}

bool isBulletMarker(const char* bytes, int64_t end) {
    int64_t at = skipSpaces(bytes, 0, end);
    if (at == end || (bytes[at] != '*' && bytes[at] != '-')) return false;
    ++at;
    if (at < end && bytes[at] == ' ') ++at;
    return at == end;
}

bool isBreakRun(const char* bytes, int64_t end) {
    int64_t at = skipSpaces(bytes, 0, end);
    if (at == end) return true;  // spaces only, or nothing
    char marker = bytes[at];
    if (marker != '*' && marker != '-' && marker != '_') return false;
    while (at < end && bytes[at] == marker) ++at;
    return skipSpaces(bytes, at, end) == end;
}

void emitIfNotEmpty(SpanSink& emit, int kind, int64_t start, int64_t end) {
    if (start < end) emit(kind, start, end);
}

// One forward scan. The stars after each position are counted down from one count of the whole text, and
// the look-ahead for a closing backtick remembers the backtick it found, so every byte is looked at a
// bounded number of times however many delimiters the text holds. `steps` counts the bytes looked at.
void predictUnclosedSpan(const char* bytes, int64_t end, SpanSink& emit, int64_t& steps) {
    int64_t starsAfter = 0;  // '*' bytes after position p (from p + 1 on) once p's own byte is taken off
    for (int64_t q = 0; q < end; ++q) starsAfter += bytes[q] == '*';
    steps += end;
    const bool endsWithStar = end > 0 && bytes[end - 1] == '*';
    int64_t nextBacktick = 0;  // the first backtick after the last look-ahead's start, or `end`
    for (int64_t p = 0; p < end; ++p) {
        ++steps;
        const char byte = bytes[p];
        if (byte == '*') {
            --starsAfter;
            if (p + 1 < end && bytes[p + 1] == '*') {
                // The "**" is unclosed when no '*' follows it, or only one that is the text's last byte.
                const int64_t stars = starsAfter - 1;
                if (stars == 0 || (stars == 1 && endsWithStar)) {
                    emitIfNotEmpty(emit, kindText, 0, p);
                    emitIfNotEmpty(emit, kindStrong, p + 2, stars == 0 ? end : end - 1);
                    return;
                }
            }
            continue;
        }
        if (byte != '`') continue;
        if (p + 1 < end && bytes[p + 1] == '`') {
            if (p + 2 == end) {
                emitIfNotEmpty(emit, kindText, 0, p);
                return;
            }
            continue;
        }
        if (p + 1 == end) {
            emitIfNotEmpty(emit, kindText, 0, p);
            return;
        }
        if (nextBacktick <= p) {
            nextBacktick = p + 1;
            while (nextBacktick < end && bytes[nextBacktick] != '`') ++nextBacktick;
            steps += nextBacktick - p;
        }
        if (nextBacktick == end) {
            emitIfNotEmpty(emit, kindText, 0, p);
            emitIfNotEmpty(emit, kindInlineCode, p + 1, end);
            return;
        }
    }
    emitIfNotEmpty(emit, kindText, 0, end);
}

// The offset just past a complete "[citation:N]" marker at `p`, or -1.
int64_t citationMarkerEnd(const char* bytes, int64_t p, int64_t end) {
    constexpr std::string_view literal = "[citation:";
    if (end - p < static_cast<int64_t>(literal.size())) return -1;
    if (std::string_view(bytes + p, literal.size()) != literal) return -1;
    int64_t q = p + static_cast<int64_t>(literal.size());
    int64_t digitsStart = q;
    while (q < end && isDigit(bytes[q])) ++q;
    if (q == digitsStart || q >= end || bytes[q] != ']') return -1;
    return q + 1;
}

}  // namespace

int64_t preprocessKeepLength(const char* bytes, int64_t count) {
    if (count <= 0) return 0;
    int64_t start = count;
    while (start > 0 && bytes[start - 1] != '\n') --start;
    if (start == count) return count;
    int64_t end = textEnd(bytes, start, count);
    return isUnfinishedLine(bytes, start, end) ? start : count;
}

void predictTailSpans(const char* bytes, int64_t count, SpanSink emit) {
    int64_t steps = 0;
    predictTailSpans(bytes, count, emit, steps);
}

void predictTailSpans(const char* bytes, int64_t count, SpanSink emit, int64_t& steps) {
    int64_t end = textEnd(bytes, 0, count < 0 ? 0 : count);
    steps += end;
    if (int64_t bracket = unfinishedCitationStart(bytes, end); bracket >= 0) {
        emitIfNotEmpty(emit, kindText, 0, bracket);
        return;
    }
    if (isOrderedMarker(bytes, end) || isBulletMarker(bytes, end) || isBreakRun(bytes, end)) return;
    predictUnclosedSpan(bytes, end, emit, steps);
}

bool proseEmphasisTest(const char* bytes, int64_t count, CharacterCounter characterCount) {
    if (count <= 0) return true;
    auto isLower = [](char byte) { return byte >= 'a' && byte <= 'z'; };
    if (count == 1) return !isDigit(bytes[0]) && !isLower(bytes[0]);
    if (isDigit(bytes[0]) && isDigit(bytes[count - 1])) return false;
    int64_t operators = 0;
    int64_t digits = 0;
    for (int64_t i = 0; i < count; ++i) {
        char byte = bytes[i];
        if (byte == '*' || byte == '+' || byte == '-' || byte == '/' || byte == '=')
            ++operators;
        else if (isDigit(byte))
            ++digits;
    }
    if (operators == 0) return true;
    return characterCount() - operators > operators + digits + 1;
}

bool headingAnchorTest(const char* bytes, int64_t count) {
    if (count < 1) return false;
    int64_t at = 0;
    while (at < count && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    std::string_view rest(bytes + at, static_cast<std::size_t>(count - at));
    return rest.starts_with("#") || rest.starts_with("%23") || rest.starts_with("%2523");
}

bool scanTokenSpans(const char* bytes, int64_t count, SpanEmitter emit) {
    if (count < 0) count = 0;
    int64_t end = textEnd(bytes, 0, count);
    int64_t run = 0;
    int64_t p = 0;
    while (p < end) {
        int64_t next = -1;
        int kind = kindText;
        if (bytes[p] == '*' && p + 1 < end && bytes[p + 1] == '*') {
            next = p + 2;
            kind = kindStrong;
        } else if (bytes[p] == '[') {
            next = citationMarkerEnd(bytes, p, end);
            kind = kindCitation;
        }
        if (next < 0) {
            ++p;
            continue;
        }
        if (run < p && !emit(kindText, run, p)) return false;
        emit(kind, p, next);
        run = p = next;
    }
    if (run < count) return emit(kindText, run, count);
    return true;
}

}  // namespace VTMarkdownUtils
