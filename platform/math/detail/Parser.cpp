/*
 * Turns TeX source into a math list by recursive descent, reading tokens straight from the source
 * with no separate token list. parse() calls parseRows(), which splits rows and cells;
 * parseSequence() fills a cell by handing tokens to parseAtom() and parseCommand(), then
 * attachScripts() binds the scripts that follow. Groups, environments and arguments lead back into
 * the same methods. The position, the current alphabet, the depth, the atom count and the first
 * error are shared by all of them. Nothing throws on bad input: fail() records the error, and
 * callers test failed() after each step that may set it.
 */
#include "platform/math/detail/Parser.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/foundation/UTF8.hpp"
#include "platform/math/ParsedFormula.hpp"
#include "platform/math/detail/CommandTable.hpp"
#include "platform/math/detail/SymbolTable.hpp"

namespace Math::detail {

// Counts one level of nesting for as long as it lives, so the count is restored on every way out
// of a method. Going too deep only records an error; the recursion stops because the methods
// holding a guard test failed() before going further, or call something that does. A new recursive
// path needs a guard too, or deeply nested input could exhaust the stack.
struct DepthGuard {
    explicit DepthGuard(Parser& parser) : parser_(parser) {
        if (++parser_.depth_ > ParsedFormula::maxNestingDepth && !parser_.failed())
            parser_.fail(MathErrorCode::tooDeep, "nested too deeply", parser_.pos_);
    }
    ~DepthGuard() { --parser_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    Parser& parser_;
};

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Spaces named by a command, in em or mu.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

Parser::Parser(std::string_view source) : source_(source) {}

// The first error is kept and later ones are dropped. While the calls unwind, outer methods may
// report problems that merely follow from the first, and those must not replace the message and
// offset that point at the cause.
void Parser::fail(MathErrorCode code, std::string message, std::size_t offset) {
    if (!error_) error_ = MathError{code, std::move(message), offset};
}

// Bounds the size of the result. Besides atoms it is charged for cells, primes and pieces of text,
// so a long run of "&" with nothing in between reaches the limit as well. A caller that gets false
// has to return, since the error is already recorded.
bool Parser::countAtom(std::size_t offset) {
    if (++atoms_ > ParsedFormula::maxAtoms) {
        fail(MathErrorCode::tooLong, "too many atoms", offset);
        return false;
    }
    return true;
}

// Reads one UTF-8 character and moves pos past it; pos must be inside the source. Malformed input
// gives U+FFFD and moves by a single byte, so callers' loops advance whatever the bytes are, and a
// good character after a bad byte is still found. The bytes E2 88 91 give 2, then 0x88, then
// 0x2211, the summation sign.
char32_t Parser::decodeAt(std::size_t& pos) const {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(source_[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // Tested before the continuation bytes are read, because a sequence cut off by the end of the
    // source would otherwise be read past its end. That end may also be the temporary one set by
    // parseOptionalArgument().
    if (pos + length > source_.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // A character must use its shortest form: C0 80 decodes to 0 in two bytes and is refused, as
    // are surrogates and values above 0x10FFFF.
    const bool overlong =
        (length == 2 && c < 0x80) || (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return c;
}

// Also skips comments, from "%" to the end of the line. The newline itself is left for the next
// round, where it counts as a space. An escaped "\%" is not affected, since next() reads the
// backslash and the character after it together.
void Parser::skipSpaces() {
    while (pos_ < source_.size()) {
        const char c = source_[pos_];
        if (isSpace(c)) {
            ++pos_;
        } else if (c == '%') {
            while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
        } else {
            break;
        }
    }
}

// Leading spaces are skipped first, so t.offset points at the token itself and error positions do
// not fall on blanks. Spaces after a token stay unread, which is why methods that look at
// source_[pos_] directly call skipSpaces() beforehand. The name of a command is a view into the
// source without its backslash.
Parser::Token Parser::next() {
    using K = Token::Kind;
    skipSpaces();
    Token t;
    t.offset = pos_;
    if (pos_ >= source_.size()) {
        t.endOffset = pos_;
        return t;
    }
    const char c = source_[pos_];
    switch (c) {
        case '\\': {
            t.kind = K::command;
            const std::size_t start = ++pos_;
            // A command name is either a run of ASCII letters or exactly one other character.
            // \alpha2 gives "alpha" and leaves the 2, and "\," gives ",". The single character is
            // decoded so that a multibyte one is not cut in half. A backslash at the very end
            // gives an empty name, which parseCommand() reports.
            if (pos_ < source_.size() && isAsciiLetter(source_[pos_])) {
                while (pos_ < source_.size() && isAsciiLetter(source_[pos_])) ++pos_;
            } else if (pos_ < source_.size()) {
                decodeAt(pos_);
            }
            t.name = source_.substr(start, pos_ - start);
            break;
        }
        case '{':
            t.kind = K::beginGroup;
            ++pos_;
            break;
        case '}':
            t.kind = K::endGroup;
            ++pos_;
            break;
        case '^':
            t.kind = K::superscript;
            ++pos_;
            break;
        case '_':
            t.kind = K::subscript;
            ++pos_;
            break;
        case '&':
            t.kind = K::alignment;
            ++pos_;
            break;
        case '\'':
            t.kind = K::prime;
            ++pos_;
            break;
        case '$':
            t.kind = K::shift;
            ++pos_;
            break;
        default:
            t.kind = K::character;
            t.character = decodeAt(pos_);
            break;
    }
    t.endOffset = pos_;
    return t;
}

// Reading a token changes nothing but the position, so restoring it undoes the read completely.
// The token is scanned again when it is really taken.
Parser::Token Parser::peek() {
    const std::size_t saved = pos_;
    Token t = next();
    pos_ = saved;
    return t;
}

// The entry point. The length is checked before anything is read, and the whole source is then
// parsed as rows, so "\\" and "&" work outside an environment too.
std::expected<MathList, MathError> Parser::parse() {
    if (source_.size() > ParsedFormula::maxSourceBytes)
        return std::unexpected(
            MathError{MathErrorCode::tooLong, "source too long", ParsedFormula::maxSourceBytes});
    Rows rows = parseRows(Stop::end, true);
    if (failed()) return std::unexpected(*error_);
    MathList result;
    // One cell without rules is returned as it is, with no array around it. A trailing "\\" does
    // not change that, because parseRows() has already dropped the empty last row. A horizontal
    // rule above or below forces the array form, the list having no other place to keep it.
    const bool single = rows.cells.size() == 1 && rows.cells[0].size() == 1 && !rows.sawAlignment &&
                        rows.hlinesBefore.front() == 0 && rows.hlinesBefore.back() == 0;
    if (single) {
        result = std::move(rows.cells[0][0]);
    } else {
        Array lines;
        lines.kind = rows.sawAlignment ? Array::Kind::aligned : Array::Kind::lines;
        lines.rows = std::move(rows.cells);
        lines.hlinesBefore = std::move(rows.hlinesBefore);
        lines.extraAfter = std::move(rows.extraAfter);
        result.items.push_back(Node{std::move(lines)});
    }
    // The tag was set aside by parseCommand() wherever it stood in the source, and is added after
    // the formula with a gap of 2 em.
    if (tag_) {
        result.items.push_back(Node{Space{2, false}});
        result.items.push_back(Node{Text{std::move(*tag_)}});
    }
    return result;
}

// Reads cells until the terminator the caller is waiting for, consuming it. Braces, \left,
// environments, optional arguments and the whole source all use this one loop and differ in the
// terminal they pass. On success there is at least one row with one cell, extraAfter has one entry
// per row, and hlinesBefore has one more than that, the last being the rules below the final row.
// After a failure these counts do not hold, so callers test failed() before using the rows.
Parser::Rows Parser::parseRows(Stop terminal, bool allowAlignment) {
    Rows rows;
    rows.cells.emplace_back();
    rows.hlinesBefore.push_back(0);
    while (!failed()) {
        // Rules are accepted before the first cell of a row, where the row is still empty.
        // Elsewhere \hline reaches parseCommand(), which rejects it. Two in a row count as 2.
        if (rows.cells.back().empty()) {
            for (Token t = peek();
                 t.kind == Token::Kind::command && (t.name == "hline" || t.name == "hdashline"); t = peek()) {
                next();
                ++rows.hlinesBefore.back();
            }
        }
        Stop stop = Stop::end;
        const std::size_t at = pos_;
        MathList cell = parseSequence(stop);
        if (failed()) return rows;
        rows.cells.back().push_back(std::move(cell));
        if (!countAtom(at)) return rows;
        // This test comes before the switch, so the cases for closing tokens below deal with a
        // terminator that belongs to something else. With terminal endGroup, for example, reaching
        // the end of the source means that a brace was left open.
        if (stop == terminal) break;
        switch (stop) {
            case Stop::alignment:
                if (!allowAlignment) {
                    // The "&" has just been consumed and is one byte long, so pos_ - 1 points back
                    // at it.
                    fail(MathErrorCode::misplaced, "& outside rows", pos_ - 1);
                    return rows;
                }
                rows.sawAlignment = true;
                continue;
            case Stop::newline: {
                double extra = 0;
                skipSpaces();
                if (pos_ < source_.size() && source_[pos_] == '*') ++pos_;  // \\* only forbids a page break
                skipSpaces();
                // A "[" after "\\" is read as the extra row gap even across spaces and line
                // breaks. A row that is to begin with a real bracket needs something in front of
                // it, such as an empty group.
                if (pos_ < source_.size() && source_[pos_] == '[') {
                    const std::size_t close = source_.find(']', pos_);
                    if (close == std::string_view::npos) {
                        fail(MathErrorCode::invalidArgument, "\\\\[ without ]", pos_);
                        return rows;
                    }
                    // The text between the brackets goes to parseLength(): "[5pt]" gives 0.5 em.
                    const auto length = parseLength(trim(source_.substr(pos_ + 1, close - pos_ - 1)), pos_);
                    if (!length) return rows;
                    extra = *length;
                    pos_ = close + 1;
                }
                rows.extraAfter.push_back(extra);
                rows.cells.emplace_back();
                rows.hlinesBefore.push_back(0);
                continue;
            }
            case Stop::end:
                if (terminal == Stop::endGroup)
                    fail(MathErrorCode::unbalancedBraces, "a { is never closed", pos_);
                else if (terminal == Stop::right)
                    fail(MathErrorCode::misplaced, "\\left without \\right", pos_);
                else
                    fail(MathErrorCode::mismatchedEnvironment, "\\begin without \\end", pos_);
                return rows;
            case Stop::endGroup:
                fail(MathErrorCode::unbalancedBraces, "} with nothing open", pos_ - 1);
                return rows;
            case Stop::right:
                fail(MathErrorCode::misplaced, "\\right without \\left", pos_);
                return rows;
            case Stop::endEnvironment:
                fail(MathErrorCode::mismatchedEnvironment, "\\end without \\begin", pos_);
                return rows;
            case Stop::shift:
                fail(MathErrorCode::misplaced, "$ in math", pos_ - 1);
                return rows;
        }
    }
    rows.extraAfter.push_back(0);
    // A "\\" before the end leaves an empty last row, which TeX does not show.
    const auto& last = rows.cells.back();
    if (rows.cells.size() > 1 && last.size() == 1 && last[0].items.empty()) {
        const int lines = rows.hlinesBefore.back();
        rows.cells.pop_back();
        rows.hlinesBefore.pop_back();
        rows.extraAfter.pop_back();
        rows.hlinesBefore.push_back(lines);
    } else {
        rows.hlinesBefore.push_back(0);
    }
    return rows;
}

// Called with the opening brace already read. The alphabet in force before the group comes back
// afterwards, which ends the effect of a switch: in {\rm d}x the d is upright and the x is not.
MathList Parser::parseGroupBody(std::size_t openOffset) {
    const MathVariant saved = variant_;
    Rows rows = parseRows(Stop::endGroup, false);
    variant_ = saved;
    if (failed()) {
        // parseRows() knows only where the source ran out, so the offset is moved back to the
        // opening brace. The error is recognised by its message as well as its code; the wording
        // here and in parseRows() has to stay the same. Enclosing groups do this in turn as the
        // calls return, so the outermost open brace is the one reported.
        if (error_->code == MathErrorCode::unbalancedBraces && error_->message == "a { is never closed")
            error_->offset = openOffset;
        return {};
    }
    // A group without "\\" is a plain list. Otherwise its rows are wrapped in an array of lines,
    // so that the caller still gets one list.
    if (rows.cells.size() == 1) return std::move(rows.cells[0][0]);
    Array lines;
    lines.kind = Array::Kind::lines;
    lines.rows = std::move(rows.cells);
    lines.hlinesBefore = std::move(rows.hlinesBefore);
    lines.extraAfter = std::move(rows.extraAfter);
    MathList list;
    list.items.push_back(Node{std::move(lines)});
    return list;
}

// Reads one cell, or one $...$ inside text, up to a token that ends it. That token is consumed and
// reported through stop; judging whether it fits is left to the caller, since the same "}" or
// \right may be correct or misplaced depending on who asked. After an error the returned list is
// incomplete.
MathList Parser::parseSequence(Stop& stop, bool inTextMath) {
    DepthGuard guard(*this);
    MathList list;
    std::optional<std::size_t> infixAt;
    Fraction infix;
    stop = Stop::end;
    while (!failed()) {
        const Token t = next();
        using K = Token::Kind;
        if (t.kind == K::end) {
            stop = Stop::end;
            break;
        }
        if (t.kind == K::endGroup) {
            stop = Stop::endGroup;
            break;
        }
        if (t.kind == K::alignment) {
            stop = Stop::alignment;
            break;
        }
        if (t.kind == K::shift) {
            if (inTextMath) {
                stop = Stop::shift;
                break;
            }
            fail(MathErrorCode::misplaced, "$ in math", t.offset);
            break;
        }
        if (t.kind == K::superscript || t.kind == K::subscript || t.kind == K::prime) {
            // The position goes back to the script token because attachScripts() reads the scripts
            // itself. This branch is reached when no atom came just before, as at the start of a
            // list, and the script then gets an empty nucleus. attachScripts() will consume at
            // least this token, so the loop moves on.
            pos_ = t.offset;
            attachScripts(list, std::nullopt);
            continue;
        }
        if (t.kind == K::command) {
            if (t.name == "right") {
                stop = Stop::right;
                break;
            }
            if (t.name == "end") {
                stop = Stop::endEnvironment;
                break;
            }
            if (t.name == "\\" || t.name == "newline" || t.name == "cr") {
                stop = Stop::newline;
                break;
            }
            if (t.name == "over" || t.name == "choose" || t.name == "atop" || t.name == "brack" ||
                t.name == "brace") {
                // A second infix command in the same list is ambiguous, as in "a \over b \over c".
                // Braces around one of the fractions resolve it, because the inner group is a
                // sequence of its own.
                if (infixAt) {
                    fail(MathErrorCode::misplaced, "two \\over in one group", t.offset);
                    break;
                }
                // Remembers where the numerator ends as an index, since the list goes on growing
                // and an iterator could become invalid. The items that follow are appended to the
                // same list and split off when the sequence ends.
                infixAt = list.items.size();
                infix.rule = t.name == "over";
                if (t.name == "choose") infix.left = U'(', infix.right = U')';
                if (t.name == "brack") infix.left = U'[', infix.right = U']';
                if (t.name == "brace") infix.left = U'{', infix.right = U'}';
                continue;
            }
            if (t.name == "color") {
                const auto colour = parseColour(t.offset);
                if (!colour) break;
                // \color has no closing token, so the rest of this sequence is parsed by a nested
                // call and wrapped in the colour. The nested call also consumes the terminator and
                // sets stop, which is passed on unchanged; reading on after it would run into the
                // next cell. In "\color{red} a \over b" the nested call builds the fraction, and
                // the whole of it is red.
                MathList rest = parseSequence(stop, inTextMath);
                list.items.push_back(Node{Coloured{*colour, std::move(rest)}});
                break;
            }
        }
        std::optional<Node> node = parseAtom(t, list, stop, inTextMath);
        if (failed()) break;
        // No node and no error means that the command draws nothing, such as \relax or an alphabet
        // switch. Nothing is added then and the loop goes on.
        if (node) attachScripts(list, std::move(node));
    }
    // For "a+b \over c" the index is 3, so the first three items become the numerator and the
    // remaining one the denominator. The items are moved out, and the emptied list is then reduced
    // to the single fraction. Either side may be empty.
    if (infixAt && !failed()) {
        const auto split = list.items.begin() + static_cast<std::ptrdiff_t>(*infixAt);
        infix.numerator.items.assign(std::make_move_iterator(list.items.begin()),
                                     std::make_move_iterator(split));
        infix.denominator.items.assign(std::make_move_iterator(split),
                                       std::make_move_iterator(list.items.end()));
        list.items.clear();
        list.items.push_back(Node{std::move(infix)});
    }
    return list;
}

// Gathers the scripts that follow an atom, in whatever order they come, and appends the result to
// the list. An atom without scripts is appended as it is, with no Scripts node around it, so code
// that looks for a bare Symbol in a list can find it.
void Parser::attachScripts(MathList& list, std::optional<Node> nucleus) {
    Scripts scripts;
    bool any = false;
    bool caret = false;
    if (nucleus) scripts.nucleus.items.push_back(std::move(*nucleus));
    while (!failed()) {
        const Token t = peek();
        using K = Token::Kind;
        // \limits and \nolimits change the operator just read, which is why they are handled here
        // and not as atoms. After an atom that is no operator they are consumed without effect.
        // The last one wins if several follow.
        if (t.kind == K::command && (t.name == "limits" || t.name == "nolimits")) {
            next();
            const Limits limits = t.name == "limits" ? Limits::limits : Limits::noLimits;
            if (!scripts.nucleus.items.empty()) {
                auto& v = scripts.nucleus.items.front().value;
                if (auto* op = std::get_if<BigOperator>(&v)) op->limits = limits;
                if (auto* group = std::get_if<Group>(&v); group && group->type == AtomType::op)
                    group->limits = limits;
            }
            continue;
        }
        if (t.kind == K::prime) {
            next();
            // Primes may come before "^" but not after it. In f'^2 the prime and the 2 share one
            // superscript, in that order, while f^2' is reported as a double superscript.
            if (caret) {
                fail(MathErrorCode::misplaced, "double superscript", t.offset);
                return;
            }
            if (!scripts.sup) scripts.sup.emplace();
            scripts.sup->items.push_back(Node{Symbol{U'′', AtomType::ord, MathVariant::normal}});
            if (!countAtom(t.offset)) return;
            any = true;
            continue;
        }
        if (t.kind == K::superscript) {
            next();
            if (caret) {
                fail(MathErrorCode::misplaced, "double superscript", t.offset);
                return;
            }
            MathList arg = parseArgument("^");
            if (failed()) return;
            if (!scripts.sup) scripts.sup.emplace();
            // The argument's items are spliced in after the primes already there, so the
            // superscript stays one flat list.
            for (auto& item : arg.items) scripts.sup->items.push_back(std::move(item));
            caret = true;
            any = true;
            continue;
        }
        if (t.kind == K::subscript) {
            next();
            // A subscript may come before or after the superscript, so x_a^b and x^b_a give the
            // same node, but a second one is an error, even if the first was empty.
            if (scripts.sub) {
                fail(MathErrorCode::misplaced, "double subscript", t.offset);
                return;
            }
            scripts.sub = parseArgument("_");
            if (failed()) return;
            any = true;
            continue;
        }
        break;
    }
    if (failed()) return;
    if (!any) {
        if (!scripts.nucleus.items.empty()) list.items.push_back(std::move(scripts.nucleus.items.front()));
        return;
    }
    list.items.push_back(Node{std::move(scripts)});
}

// Reads one argument the way TeX does: a braced group, or else the single next token. \frac12
// therefore has the arguments 1 and 2, and in x^12 the superscript is 1. A command used without
// braces still reads its own arguments, so x^\frac12 works. The command parameter serves the error
// message only.
MathList Parser::parseArgument(std::string_view command) {
    if (failed()) return {};
    const Token t = next();
    using K = Token::Kind;
    MathList list;
    switch (t.kind) {
        case K::beginGroup:
            return parseGroupBody(t.offset);
        case K::character:
        case K::command: {
            // These commands close a row or a construct that is being read further out. Taking one
            // as an argument would hide it from parseRows(), so the argument is reported as
            // missing instead.
            if (t.kind == K::command && (t.name == "right" || t.name == "end" || t.name == "\\" ||
                                         t.name == "newline" || t.name == "cr")) {
                fail(MathErrorCode::missingArgument, std::string(command) + " needs an argument", t.offset);
                return {};
            }
            // A single token: \sqrt\sqrt x nests without braces, so it counts as a level too.
            DepthGuard guard(*this);
            if (failed()) return {};
            Stop stop = Stop::end;
            auto node = parseAtom(t, list, stop, false);
            if (failed()) return {};
            // An item that draws nothing leaves the argument empty, which is not an error.
            if (node) list.items.push_back(std::move(*node));
            return list;
        }
        default:
            fail(MathErrorCode::missingArgument, std::string(command) + " needs an argument", t.offset);
            return {};
    }
}

// Returns nullopt both when there is no bracket and on failure, so callers check failed() to tell
// them apart. "[]" is a third case: it gives a list, but an empty one.
std::optional<MathList> Parser::parseOptionalArgument() {
    skipSpaces();
    if (pos_ >= source_.size() || source_[pos_] != '[') return std::nullopt;
    // Find the matching "]" outside braces, then parse the text in between as its own source.
    std::size_t i = pos_ + 1;
    int braces = 0;
    for (; i < source_.size(); ++i) {
        const char c = source_[i];
        // The character after a backslash is skipped, so "\]" does not close the argument and "\{"
        // does not count as a brace.
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++braces;
        } else if (c == '}') {
            // A closing brace that was not opened inside the bracket belongs to an enclosing
            // group, so the search stops there and the bracket counts as unclosed.
            if (--braces < 0) break;
        } else if (c == ']' && braces == 0) {
            break;
        }
    }
    if (i >= source_.size() || source_[i] != ']') {
        fail(MathErrorCode::invalidArgument, "[ without ]", pos_);
        return std::nullopt;
    }
    const std::string_view whole = source_;
    const std::size_t close = i;
    // The source is cut just before the "]" and keeps its start, so positions inside the argument
    // are still offsets into the whole formula and errors need no adjustment. For the rows inside,
    // the bracket then looks like the end of the source.
    source_ = whole.substr(0, close);
    ++pos_;
    Rows rows = parseRows(Stop::end, false);
    // Restored before failure is tested, so that an error inside the argument does not leave the
    // parser with the shortened source.
    source_ = whole;
    pos_ = close + 1;
    if (failed()) return std::nullopt;
    if (rows.cells.size() != 1) {
        fail(MathErrorCode::misplaced, "\\\\ in an optional argument", close);
        return std::nullopt;
    }
    return std::move(rows.cells[0][0]);
}

// The current alphabet is stamped on the symbol as it is made. That is how \mathbf and the old
// switches take effect, and why the alphabet has to be set before the argument is parsed.
Node Parser::symbolNode(char32_t codepoint, AtomType type) const {
    return Node{Symbol{codepoint, type, variant_}};
}

// Spells a function name as upright letters in one group, so it takes scripts and spacing as a
// unit. A space in the text becomes 3 mu: "lim sup" gives three letters, a thin space and three
// more. The text has to be ASCII, because one byte makes one symbol.
Node Parser::wordNode(std::string_view text, AtomType type, Limits limits) const {
    Group group;
    group.type = type;
    group.limits = limits;
    for (const char c : text) {
        if (c == ' ')
            group.list.items.push_back(Node{Space{3, true}});
        else
            group.list.items.push_back(
                Node{Symbol{static_cast<char32_t>(c), AtomType::ord, MathVariant::rm}});
    }
    return Node{std::move(group)};
}

// Turns one token that has already been read into a node. nullopt means either that nothing is to
// be drawn or that an error was recorded, and failed() tells which. Terminators and script tokens
// do not get this far; the callers deal with them first.
std::optional<Node> Parser::parseAtom(const Token& token, MathList& list, Stop& stop, bool inTextMath) {
    using K = Token::Kind;
    if (!countAtom(token.offset)) return std::nullopt;
    switch (token.kind) {
        case K::character: {
            const char32_t c = token.character;
            if (c < 0x20 || c == 0x7F) return std::nullopt;  // control characters draw nothing
            if (c == U'~') return Node{Space{1.0 / 3, false}};
            if (c == U'#') {
                fail(MathErrorCode::misplaced, "# in math", token.offset);
                return std::nullopt;
            }
            return symbolNode(SymbolTable::mathForm(c), SymbolTable::classOf(c));
        }
        case K::beginGroup:
            // A braced group gets the class ord whatever is in it, so the comma in 1{,}000 no
            // longer counts as punctuation.
            return Node{Group{parseGroupBody(token.offset)}};
        case K::command:
            return parseCommand(token, list, stop, inTextMath);
        default:
            return std::nullopt;
    }
}

// The result is optional because 0 is a valid answer, the null delimiter; callers test whether
// there is a value, not whether it is nonzero. If the formula or group ends here the delimiter is
// reported as missing, while another token is reported as unsuitable.
std::optional<char32_t> Parser::parseDelimiter(std::string_view command) {
    const Token t = next();
    using K = Token::Kind;
    if (t.kind == K::character) {
        if (auto d = SymbolTable::delimiterCharacter(t.character)) return d;
    } else if (t.kind == K::command) {
        if (auto d = SymbolTable::delimiterCommand(t.name)) return d;
    } else if (t.kind == K::end || t.kind == K::endGroup) {
        fail(MathErrorCode::missingArgument, std::string(command) + " needs a delimiter", t.offset);
        return std::nullopt;
    }
    fail(MathErrorCode::invalidArgument, std::string(command) + " takes no such delimiter", t.offset);
    return std::nullopt;
}

// Reads raw text up to the first "}" without looking for commands in it, and trims it, so \begin{
// matrix } finds the same environment as \begin{matrix}. An empty name is returned as an empty
// string; callers decide whether that is acceptable.
std::optional<std::string> Parser::parseName(std::string_view command) {
    skipSpaces();
    if (pos_ >= source_.size() || source_[pos_] != '{') {
        fail(MathErrorCode::missingArgument, std::string(command) + " needs a name in braces", pos_);
        return std::nullopt;
    }
    const std::size_t close = source_.find('}', pos_);
    if (close == std::string_view::npos) {
        fail(MathErrorCode::unbalancedBraces, "a { is never closed", pos_);
        return std::nullopt;
    }
    std::string name(trim(source_.substr(pos_ + 1, close - pos_ - 1)));
    pos_ = close + 1;
    return name;
}

// Converts a length to em, with 10 points to the em: "12pt" gives 1.2, "18mu" gives 1 and "-3mu"
// gives about -0.167. The unit is required. The offset is only for error messages, since text may
// be a trimmed part of the source.
std::optional<double> Parser::parseLength(std::string_view text, std::size_t offset) {
    // A number and a unit, in em of the design size (TeX's 10pt).
    std::size_t i = 0;
    bool negative = false;
    // Signs may be repeated and mixed with spaces, and two minus signs cancel out.
    while (i < text.size() && (text[i] == '-' || text[i] == '+' || isSpace(text[i]))) {
        if (text[i] == '-') negative = !negative;
        ++i;
    }
    std::size_t start = i;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
    double value = 1;
    if (i > start) {
        std::string number(text.substr(start, i - start));
        if (number == ".") number = "0";
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // The scan above accepts several dots, so the whole run must have been used: "1.2.3" stops
        // at the second dot and is refused.
        if (ec != std::errc{} || end != number.data() + number.size()) {
            fail(MathErrorCode::invalidArgument, "not a length", offset);
            return std::nullopt;
        }
    } else {
        fail(MathErrorCode::invalidArgument, "not a length", offset);
        return std::nullopt;
    }
    const std::string_view unit = trim(text.substr(i));
    static const std::unordered_map<std::string_view, double> units = {
        {"em", 1},      {"ex", 0.431}, {"pt", 0.1}, {"px", 0.1},   {"bp", 0.1004},   {"mm", 0.28453},
        {"cm", 2.8453}, {"in", 7.227}, {"pc", 1.2}, {"dd", 0.107}, {"mu", 1.0 / 18}, {"sp", 0.1 / 65536},
    };
    const auto it = units.find(unit);
    if (it == units.end()) {
        fail(MathErrorCode::invalidArgument, "unknown unit \"" + std::string(unit) + "\"", offset);
        return std::nullopt;
    }
    // The size is limited to 100 em before the sign is put back, so the result lies between -100
    // and 100 and a huge number cannot blow up the layout.
    const double em = std::clamp(value * it->second, 0.0, 100.0);
    return negative ? -em : em;
}

// Reads the length after a spacing command. Braces are accepted in either case; the flag says
// whether they are required, as for \hspace, or whether a bare length such as \kern3pt will do.
std::optional<double> Parser::parseLengthArgument(std::string_view command, bool braces) {
    skipSpaces();
    const std::size_t at = pos_;
    if (pos_ < source_.size() && source_[pos_] == '*') ++pos_;  // \hspace*
    skipSpaces();
    if (pos_ < source_.size() && source_[pos_] == '{') {
        const std::size_t close = source_.find('}', pos_);
        if (close == std::string_view::npos) {
            fail(MathErrorCode::unbalancedBraces, "a { is never closed", pos_);
            return std::nullopt;
        }
        const auto length = parseLength(source_.substr(pos_ + 1, close - pos_ - 1), pos_);
        pos_ = close + 1;
        return length;
    }
    if (braces) {
        fail(MathErrorCode::missingArgument, std::string(command) + " needs a length", at);
        return std::nullopt;
    }
    // \kern3pt: a number and two letters.
    std::size_t i = pos_;
    while (i < source_.size() && (source_[i] == '-' || source_[i] == '+' || source_[i] == '.' ||
                                  (source_[i] >= '0' && source_[i] <= '9') || isSpace(source_[i])))
        ++i;
    // The end of a bare length is found by counting, since nothing marks it: after the number come
    // two characters of unit. In \kern3ptx the length is "3pt" and the x remains as the next atom.
    // The minimum keeps the position inside the source when the unit is cut short.
    i = std::min(i + 2, source_.size());
    const auto length = parseLength(source_.substr(pos_, i - pos_), pos_);
    pos_ = i;
    return length;
}

// Reads an optional model in square brackets and then the colour in braces. Without a model the
// name is looked up, and a hex value is recognised by its "#"; with the model HTML the "#" may be
// left out. A model not handled here leaves the colour unset, which is reported at the offset of
// the command.
std::optional<UIKit::CGColor> Parser::parseColour(std::size_t offset) {
    skipSpaces();
    std::string model;
    if (pos_ < source_.size() && source_[pos_] == '[') {
        const std::size_t close = source_.find(']', pos_);
        if (close == std::string_view::npos) {
            fail(MathErrorCode::invalidArgument, "[ without ]", pos_);
            return std::nullopt;
        }
        model = std::string(trim(source_.substr(pos_ + 1, close - pos_ - 1)));
        pos_ = close + 1;
    }
    const auto name = parseName("\\color");
    if (!name) return std::nullopt;
    std::optional<UIKit::CGColor> colour;
    if (model.empty()) {
        colour = CommandTable::namedColour(*name);
        if (!colour && !name->empty() && name->front() == '#') colour = CommandTable::hexColour(*name);
    } else if (model == "HTML") {
        colour = CommandTable::hexColour(*name);
    } else if (model == "rgb" || model == "RGB") {
        double parts[3] = {0, 0, 0};
        std::string_view rest = *name;
        int n = 0;
        // A component that is not a number leaves the loop before n is increased, so n reaches 3
        // only if three components were read. "1,0" ends with n at 2 and is rejected below.
        for (; n < 3 && !rest.empty(); ++n) {
            const std::size_t comma = rest.find(',');
            const std::string part(trim(rest.substr(0, comma)));
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[n]);
            if (ec != std::errc{} || end != part.data() + part.size()) break;
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        if (n == 3) {
            // RGB components run to 255 and rgb ones to 1: {255,128,0} in RGB gives 1, about 0.502
            // and 0. Values outside the range are clamped, not refused.
            const double scale = model == "RGB" ? 255.0 : 1.0;
            colour =
                UIKit::CGColor{std::clamp(parts[0] / scale, 0.0, 1.0), std::clamp(parts[1] / scale, 0.0, 1.0),
                               std::clamp(parts[2] / scale, 0.0, 1.0), 1};
        }
    }
    if (!colour) fail(MathErrorCode::invalidArgument, "unknown colour \"" + *name + "\"", offset);
    return colour;
}

std::vector<Array::Column> Parser::parseTemplate(std::size_t offset, int& rulesAfterLast) {
    std::vector<Array::Column> columns;
    const auto text = parseName("\\begin{array}");
    if (!text) return columns;
    int rules = 0;
    // Expand *{n}{cols} once (nested repeats are rare and not worth the risk).
    std::string spec;
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] == '*' && i + 1 < text->size() && (*text)[i + 1] == '{') {
            const std::size_t c1 = text->find('}', i);
            const std::size_t o2 = c1 == std::string::npos ? c1 : text->find('{', c1);
            const std::size_t c2 = o2 == std::string::npos ? o2 : text->find('}', o2);
            if (c2 == std::string::npos) {
                fail(MathErrorCode::invalidArgument, "bad column template", offset);
                return {};
            }
            int count = 0;
            const auto [end, ec] = std::from_chars(text->data() + i + 2, text->data() + c1, count);
            if (ec != std::errc{} || count < 0 || count > 64) {
                fail(MathErrorCode::invalidArgument, "bad column template", offset);
                return {};
            }
            for (int k = 0; k < count; ++k) spec += text->substr(o2 + 1, c2 - o2 - 1);
            i = c2;
        } else {
            spec += (*text)[i];
        }
    }
    for (std::size_t i = 0; i < spec.size(); ++i) {
        const char c = spec[i];
        // Bars seen since the previous column are stored with this one and the count starts again.
        // "|c|r" gives a centred and a right-aligned column with one rule before each.
        if (c == 'l' || c == 'c' || c == 'r') {
            columns.push_back({c == 'l'   ? Array::Align::left
                               : c == 'r' ? Array::Align::right
                                          : Array::Align::centre,
                               rules});
            rules = 0;
        } else if (c == '|') {
            ++rules;
        } else if (c == 'p' || c == 'm' || c == 'b' || c == '@' || c == '>' || c == '<') {
            // p{width} and friends: the width is ignored; @{...} material is dropped.
            const std::size_t close = spec.find('}', i);
            if (close == std::string::npos) {
                fail(MathErrorCode::invalidArgument, "bad column template", offset);
                return {};
            }
            if (c == 'p' || c == 'm' || c == 'b') columns.push_back({Array::Align::left, rules}), rules = 0;
            i = close;
        } else if (!isSpace(c)) {
            fail(MathErrorCode::invalidArgument, "bad column template", offset);
            return {};
        }
    }
    // Bars after the last column have no column to belong to, so they are returned separately;
    // "c||" gives 2.
    rulesAfterLast = rules;
    return columns;
}

// Called after \begin has been read. The name decides how the rest is read: a position argument in
// brackets, a column template or a column count, in that order, then the rows. An inner
// environment consumes its own \end, so the terminator that stops parseRows() here is this one's,
// and the two names must match exactly, star included.
std::optional<Node> Parser::parseEnvironment(const Token& begin) {
    DepthGuard guard(*this);
    const auto name = parseName("\\begin");
    if (!name) return std::nullopt;
    const auto info = CommandTable::environment(*name);
    if (!info) {
        fail(MathErrorCode::unknownEnvironment, "unknown environment \"" + *name + "\"", begin.offset);
        return std::nullopt;
    }
    Array array;
    array.kind = info->kind;
    array.left = info->left;
    array.right = info->right;
    array.cellStyle = info->cellStyle;
    skipSpaces();
    // The position argument, such as [t], is skipped and has no effect. It is looked for just in
    // these kinds; in a pmatrix a leading "[" is content of the first cell.
    if ((info->hasTemplate || info->kind == Array::Kind::aligned) && pos_ < source_.size() &&
        source_[pos_] == '[') {
        const std::size_t close = source_.find(']', pos_);
        if (close == std::string_view::npos) {
            fail(MathErrorCode::invalidArgument, "[ without ]", pos_);
            return std::nullopt;
        }
        pos_ = close + 1;
    }
    if (info->hasTemplate) {
        array.columns = parseTemplate(begin.offset, array.rulesAfterLast);
        if (failed()) return std::nullopt;
    } else if (!info->fixedTemplate.empty()) {
        for (const char c : info->fixedTemplate)
            array.columns.push_back({c == 'l'   ? Array::Align::left
                                     : c == 'r' ? Array::Align::right
                                                : Array::Align::centre,
                                     0});
    }
    // The number of columns is read past and not used, because the rows show how many cells they
    // have.
    if (info->hasColumnCount && !parseName("\\begin")) return std::nullopt;
    Rows rows = parseRows(Stop::endEnvironment, true);
    if (failed()) return std::nullopt;
    const auto endName = parseName("\\end");
    if (!endName) return std::nullopt;
    if (*endName != *name) {
        fail(MathErrorCode::mismatchedEnvironment, "\\begin{" + *name + "} ended by \\end{" + *endName + "}",
             pos_);
        return std::nullopt;
    }
    array.rows = std::move(rows.cells);
    array.hlinesBefore = std::move(rows.hlinesBefore);
    array.extraAfter = std::move(rows.extraAfter);
    return Node{std::move(array)};
}

// Tries the tables one after another and then the structural commands by name, so a name found
// early hides later branches; that matters when adding to a table. As in parseAtom(), nullopt
// without an error means that the command has been dealt with and draws nothing.
std::optional<Node> Parser::parseCommand(const Token& token, MathList& list, Stop& stop, bool inTextMath) {
    (void)list;
    (void)stop;
    (void)inTextMath;
    const std::string_view name = token.name;
    const auto fails = [&](MathErrorCode code, std::string message) -> std::optional<Node> {
        fail(code, std::move(message), token.offset);
        return std::nullopt;
    };

    if (auto space = CommandTable::space(name)) return Node{*space};
    if (name == "hspace" || name == "hskip" || name == "kern" || name == "mkern" || name == "mskip" ||
        name == "mspace") {
        const auto length = parseLengthArgument("\\hspace", name == "hspace" || name == "mspace");
        if (!length) return std::nullopt;
        return Node{Space{*length, false}};
    }
    if (auto symbol = SymbolTable::symbol(name)) return symbolNode(symbol->codepoint, symbol->type);
    if (auto d = SymbolTable::delimiterCommand(name)) {
        const AtomType type = CommandTable::delimiterClass(name).value_or(AtomType::ord);
        return symbolNode(*d, type);
    }
    if (auto op = SymbolTable::bigOperator(name))
        return Node{BigOperator{op->codepoint, Limits::automatic, op->integral}};
    if (auto function = SymbolTable::function(name))
        return wordNode(function->text, AtomType::op,
                        function->limits ? Limits::automatic : Limits::noLimits);
    if (auto accent = SymbolTable::accent(name)) {
        // The name is a view into the source right after its backslash, so one character earlier
        // gives the command as written, for error messages. This holds only for tokens read from
        // the source, not for a name made from a literal.
        MathList body = parseArgument(std::string_view(token.name.data() - 1, token.name.size() + 1));
        if (failed()) return std::nullopt;
        return Node{Accent{accent->codepoint, std::move(body), accent->wide}};
    }
    if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac" || name == "binom" ||
        name == "dbinom" || name == "tbinom") {
        Fraction fraction;
        fraction.numerator = parseArgument("\\frac");
        if (failed()) return std::nullopt;
        fraction.denominator = parseArgument("\\frac");
        if (failed()) return std::nullopt;
        if (name == "dfrac" || name == "cfrac" || name == "dbinom") fraction.style = StyleLevel::display;
        if (name == "tfrac" || name == "tbinom") fraction.style = StyleLevel::text;
        // A binomial is a fraction without a rule and with parentheses, and shares the code for
        // the arguments. The names ending in binom are \binom, \dbinom and \tbinom; the letter in
        // front forces display or text style.
        if (name.ends_with("binom")) {
            fraction.rule = false;
            fraction.left = U'(';
            fraction.right = U')';
        }
        return Node{std::move(fraction)};
    }
    if (name == "sqrt") {
        Radical radical;
        radical.degree = parseOptionalArgument();
        if (failed()) return std::nullopt;
        radical.body = parseArgument("\\sqrt");
        if (failed()) return std::nullopt;
        return Node{std::move(radical)};
    }
    if (name == "left") {
        LeftRight lr;
        const auto left = parseDelimiter("\\left");
        if (!left) return std::nullopt;
        lr.left = *left;
        ++leftRightDepth_;
        // parseRows() has consumed \right when it returns, so the next thing to read is its
        // delimiter. Between raising and lowering the depth there must be no return, or \middle
        // would be accepted outside a pair later on.
        auto rows = parseRows(Stop::right, false);
        --leftRightDepth_;
        if (failed()) return std::nullopt;
        if (rows.cells.size() != 1) return fails(MathErrorCode::misplaced, "\\\\ inside \\left...\\right");
        const auto right = parseDelimiter("\\right");
        if (!right) return std::nullopt;
        lr.right = *right;
        lr.body = std::move(rows.cells[0][0]);
        return Node{std::move(lr)};
    }
    if (name == "middle") {
        if (leftRightDepth_ == 0) return fails(MathErrorCode::misplaced, "\\middle outside \\left...\\right");
        const auto d = parseDelimiter("\\middle");
        if (!d) return std::nullopt;
        return Node{Middle{*d}};
    }
    if (auto big = CommandTable::bigDelimiter(name)) {
        const auto d = parseDelimiter("\\big");
        if (!d) return std::nullopt;
        return Node{BigDelimiter{*d, big->size, big->type}};
    }
    if (auto ou = CommandTable::overUnder(name)) {
        MathList body = parseArgument("\\overline");
        if (failed()) return std::nullopt;
        return Node{OverUnder{ou->kind, ou->glyph, std::move(body)}};
    }
    if (name == "overset" || name == "underset" || name == "stackrel") {
        MathList annotation = parseArgument("\\overset");
        if (failed()) return std::nullopt;
        Stack stack;
        stack.base = parseArgument("\\overset");
        if (failed()) return std::nullopt;
        if (name == "underset")
            stack.under = std::move(annotation);
        else
            stack.over = std::move(annotation);
        stack.type = AtomType::ord;
        if (name == "stackrel") {
            stack.type = AtomType::rel;
        } else if (stack.base.items.size() == 1) {
            // A base consisting of one symbol passes its class to the stack, so that a relation
            // with something written over it keeps the spacing of a relation. A longer base gives
            // ord.
            if (const auto* s = std::get_if<Symbol>(&stack.base.items[0].value)) stack.type = s->type;
        }
        return Node{std::move(stack)};
    }
    if (auto arrow = CommandTable::extensibleArrow(name)) {
        Stack stack;
        stack.arrow = *arrow;
        stack.type = AtomType::rel;
        // The label below is the optional one in brackets and the label above is required:
        // \xrightarrow[a]{b} has a below and b above. The base stays empty because the arrow takes
        // its place.
        stack.under = parseOptionalArgument();
        if (failed()) return std::nullopt;
        stack.over = parseArgument("\\xrightarrow");
        if (failed()) return std::nullopt;
        return Node{std::move(stack)};
    }
    if (name == "text" || name == "textrm" || name == "textnormal" || name == "textup" || name == "mbox" ||
        name == "hbox" || name == "textmd" || name == "textbf" || name == "textit" || name == "emph" ||
        name == "textsl" || name == "textsf" || name == "texttt" || name == "fbox") {
        TextPiece style;
        style.bold = name == "textbf";
        style.italic = name == "textit" || name == "emph" || name == "textsl";
        style.sans = name == "textsf";
        style.mono = name == "texttt";
        auto pieces =
            parseTextArgument(std::string_view(token.name.data() - 1, token.name.size() + 1), style);
        if (failed()) return std::nullopt;
        if (name == "fbox") {
            Boxed boxed;
            boxed.body.items.push_back(Node{Text{std::move(pieces)}});
            return Node{std::move(boxed)};
        }
        return Node{Text{std::move(pieces)}};
    }
    if (auto variant = CommandTable::alphabet(name)) {
        const MathVariant saved = variant_;
        variant_ = *variant;
        MathList body = parseArgument("\\mathrm");
        // Put back before failure is tested. A nested alphabet replaces the outer one for its own
        // argument and does not combine with it, so an x in \mathbf{\mathit{x}} is italic and not
        // bold.
        variant_ = saved;
        if (failed()) return std::nullopt;
        return Node{Group{std::move(body)}};
    }
    if (auto variant = CommandTable::alphabetSwitch(name)) {
        // No value is saved here, because parseGroupBody() saved the old alphabet when the
        // enclosing group began and will restore it.
        variant_ = *variant;
        return std::nullopt;
    }
    if (name == "operatorname" || name == "operatornamewithlimits") {
        Limits limits = name == "operatornamewithlimits" ? Limits::automatic : Limits::noLimits;
        skipSpaces();
        if (pos_ < source_.size() && source_[pos_] == '*') {
            ++pos_;
            // The star lets scripts go above and below the name. The letters are set upright by
            // changing the alphabet for the argument, so symbols made inside it carry the variant
            // rm.
            limits = Limits::automatic;
        }
        const MathVariant saved = variant_;
        variant_ = MathVariant::rm;
        MathList body = parseArgument("\\operatorname");
        variant_ = saved;
        if (failed()) return std::nullopt;
        return Node{Group{std::move(body), AtomType::op, limits}};
    }
    if (auto type = CommandTable::classWrapper(name)) {
        MathList body = parseArgument("\\mathop");
        if (failed()) return std::nullopt;
        return Node{
            Group{std::move(body), *type, *type == AtomType::op ? Limits::automatic : Limits::noLimits}};
    }
    if (name == "displaystyle") return Node{StyleChange{StyleLevel::display}};
    if (name == "textstyle") return Node{StyleChange{StyleLevel::text}};
    if (name == "scriptstyle") return Node{StyleChange{StyleLevel::script}};
    if (name == "scriptscriptstyle") return Node{StyleChange{StyleLevel::scriptScript}};
    if (name == "limits" || name == "nolimits" || name == "nonumber" || name == "notag" || name == "relax" ||
        name == "nobreak" || name == "allowbreak" || name == "displaybreak" || name == "nolinebreak" ||
        name == "linebreak" || name == "/" || name == "protect" || name == "m@th")
        return std::nullopt;
    if (name == "boxed") {
        MathList body = parseArgument("\\boxed");
        if (failed()) return std::nullopt;
        return Node{Boxed{std::move(body)}};
    }
    if (name == "phantom" || name == "hphantom" || name == "vphantom") {
        Phantom phantom;
        phantom.body = parseArgument("\\phantom");
        if (failed()) return std::nullopt;
        phantom.keepWidth = name != "vphantom";
        phantom.keepHeight = name != "hphantom";
        return Node{std::move(phantom)};
    }
    if (name == "smash") {
        MathList body = parseArgument("\\smash");
        if (failed()) return std::nullopt;
        return Node{Group{std::move(body)}};
    }
    // A strut is an invisible parenthesis that keeps its height and gives up its width, so it can
    // hold a line open without moving its neighbours.
    if (name == "mathstrut" || name == "strut") {
        Phantom phantom;
        phantom.body.items.push_back(Node{Symbol{U'(', AtomType::open, MathVariant::normal}});
        phantom.keepWidth = false;
        return Node{std::move(phantom)};
    }
    if (name == "textcolor") {
        const auto colour = parseColour(token.offset);
        if (!colour) return std::nullopt;
        MathList body = parseArgument("\\textcolor");
        if (failed()) return std::nullopt;
        return Node{Coloured{*colour, std::move(body)}};
    }
    if (name == "color") return fails(MathErrorCode::misplaced, "\\color as an argument");
    if (name == "not") {
        // The next token is only looked at. If the symbol has a negated character of its own, that
        // character is used and the token consumed; otherwise the token is still unread and is
        // parsed as an ordinary argument with a slash drawn through it.
        const Token t = peek();
        char32_t base = 0;
        if (t.kind == Token::Kind::character) base = SymbolTable::mathForm(t.character);
        if (t.kind == Token::Kind::command)
            if (auto s = SymbolTable::symbol(t.name)) base = s->codepoint;
        if (const char32_t negated = SymbolTable::negated(base)) {
            next();
            return symbolNode(negated, AtomType::rel);
        }
        MathList body = parseArgument("\\not");
        if (failed()) return std::nullopt;
        return Node{Negated{std::move(body)}};
    }
    if (name == "cancel" || name == "bcancel" || name == "xcancel" || name == "sout") {
        MathList body = parseArgument("\\cancel");
        if (failed()) return std::nullopt;
        return Node{Negated{std::move(body)}};
    }
    if (name == "pmod" || name == "pod" || name == "mod") {
        MathList body = parseArgument("\\pmod");
        if (failed()) return std::nullopt;
        Group group;
        // \pmod{n} becomes 18 mu, "(", mod, 6 mu, n, ")". \pod leaves out the word and its gap,
        // and \mod leaves out the parentheses and starts with 12 mu.
        group.list.items.push_back(Node{Space{name == "mod" ? 12.0 : 18.0, true}});
        if (name != "mod")
            group.list.items.push_back(Node{Symbol{U'(', AtomType::open, MathVariant::normal}});
        if (name != "pod") {
            group.list.items.push_back(wordNode("mod", AtomType::ord, Limits::noLimits));
            group.list.items.push_back(Node{Space{6, true}});
        }
        for (auto& item : body.items) group.list.items.push_back(std::move(item));
        if (name != "mod")
            group.list.items.push_back(Node{Symbol{U')', AtomType::close, MathVariant::normal}});
        return Node{std::move(group)};
    }
    if (name == "bmod") return wordNode("mod", AtomType::bin, Limits::noLimits);
    if (name == "begin") return parseEnvironment(token);
    if (name == "substack") {
        skipSpaces();
        if (pos_ >= source_.size() || source_[pos_] != '{')
            return fails(MathErrorCode::missingArgument, "\\substack needs an argument");
        // The rows stay an array even if there is just one, unlike in an ordinary group. The
        // opening token is kept for its offset, to which an unbalanced brace inside is traced
        // back.
        const Token open = next();
        const MathVariant saved = variant_;
        Rows rows = parseRows(Stop::endGroup, false);
        variant_ = saved;
        if (failed()) {
            if (error_->code == MathErrorCode::unbalancedBraces) error_->offset = open.offset;
            return std::nullopt;
        }
        Array array;
        array.kind = Array::Kind::substack;
        array.rows = std::move(rows.cells);
        array.hlinesBefore = std::move(rows.hlinesBefore);
        array.extraAfter = std::move(rows.extraAfter);
        return Node{std::move(array)};
    }
    if (name == "tag") {
        skipSpaces();
        bool star = false;
        if (pos_ < source_.size() && source_[pos_] == '*') {
            ++pos_;
            star = true;
        }
        auto pieces = parseTextArgument("\\tag", TextPiece{});
        if (failed()) return std::nullopt;
        if (!star) {
            pieces.insert(pieces.begin(), TextPiece{"("});
            pieces.push_back(TextPiece{")"});
        }
        // Stored for parse(), which places it after the whole formula; a later \tag replaces an
        // earlier one. \tag{1} is kept as "(", "1", ")" and \tag*{1} as "1" alone.
        tag_ = std::move(pieces);
        return std::nullopt;
    }
    if (name == "label") {
        if (!parseName("\\label")) return std::nullopt;
        return std::nullopt;
    }
    if (name == "hline" || name == "hdashline")
        return fails(MathErrorCode::misplaced, "\\hline inside a row");
    if (name.empty()) return fails(MathErrorCode::unknownCommand, "\\ at the end");
    return fails(MathErrorCode::unknownCommand, "unknown command \\" + std::string(name));
}

// Reads the argument of a text command: a braced body, or one character as in \text a. The
// character is decoded first, so a multibyte one is taken whole. The style passed in is the one
// the pieces start from.
std::vector<TextPiece> Parser::parseTextArgument(std::string_view command, TextPiece style) {
    std::vector<TextPiece> pieces;
    skipSpaces();
    if (pos_ >= source_.size()) {
        fail(MathErrorCode::missingArgument, std::string(command) + " needs an argument", pos_);
        return pieces;
    }
    if (source_[pos_] == '{') {
        ++pos_;
        parseTextBody(pieces, style, 1);
        return pieces;
    }
    const char c = source_[pos_];
    if (c == '}' || c == '\\' || c == '^' || c == '_' || c == '&' || c == '$') {
        fail(MathErrorCode::missingArgument, std::string(command) + " needs an argument", pos_);
        return pieces;
    }
    const std::size_t start = pos_;
    decodeAt(pos_);
    style.text = std::string(source_.substr(start, pos_ - start));
    pieces.push_back(std::move(style));
    return pieces;
}

// Reads text up to its closing brace, the opening one having been read already. It works on
// characters and not on next(), because spaces count in text. Nested groups and styles call it
// again and append to the same flat vector, so the order of the pieces is the order of reading.
// The guard keeps the nesting bounded here as it does in math.
void Parser::parseTextBody(std::vector<TextPiece>& pieces, TextPiece style, int braceDepth) {
    DepthGuard guard(*this);
    if (failed()) return;
    TextPiece current = style;
    current.text.clear();
    current.math.reset();
    // Ends the current run of text. It must run before something with another style, or a formula,
    // is appended, or the pieces would come out in the wrong order. An empty run adds no piece and
    // costs no atom.
    const auto flush = [&] {
        if (!current.text.empty()) {
            pieces.push_back(current);
            if (!countAtom(pos_)) return;
        }
        current.text.clear();
    };
    const auto nested = [&](TextPiece inner) {
        flush();
        skipSpaces();
        if (pos_ >= source_.size() || source_[pos_] != '{') {
            fail(MathErrorCode::missingArgument, "a text command needs an argument", pos_);
            return;
        }
        ++pos_;
        parseTextBody(pieces, std::move(inner), braceDepth + 1);
    };
    // The position of the opening brace, kept for the error at the end, since by then the whole
    // rest of the source has been read.
    const std::size_t open = pos_ == 0 ? 0 : pos_ - 1;
    while (pos_ < source_.size() && !failed()) {
        const char c = source_[pos_];
        if (c == '}') {
            ++pos_;
            flush();
            return;
        }
        if (c == '{') {
            ++pos_;
            flush();
            parseTextBody(pieces, style, braceDepth + 1);
            continue;
        }
        if (c == '$') {
            ++pos_;
            flush();
            Stop stop = Stop::end;
            // Calls parseSequence() directly, with "$" allowed as the terminator, so the formula
            // is a single cell. An "&" or "\\" in it also ends the sequence, with another stop,
            // and is reported as a "$" that is not closed.
            MathList math = parseSequence(stop, true);
            if (failed()) return;
            if (stop != Stop::shift) {
                fail(MathErrorCode::misplaced, "$ in text never closed", pos_);
                return;
            }
            TextPiece piece = style;
            piece.text.clear();
            piece.math = std::move(math);
            pieces.push_back(std::move(piece));
            continue;
        }
        if (isSpace(c)) {
            while (pos_ < source_.size() && isSpace(source_[pos_])) ++pos_;
            // A run of blanks, line breaks included, becomes one space, and none is added if the
            // current run already ends with one.
            if (current.text.empty() || current.text.back() != ' ') current.text += ' ';
            continue;
        }
        if (c == '~') {
            ++pos_;
            Foundation::appendUTF8(current.text, 0x00A0);
            continue;
        }
        if (c == '%') {
            while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
            continue;
        }
        if (c == '\\') {
            const std::size_t at = pos_;
            const std::size_t start = ++pos_;
            if (pos_ < source_.size() && isAsciiLetter(source_[pos_])) {
                while (pos_ < source_.size() && isAsciiLetter(source_[pos_])) ++pos_;
            } else if (pos_ < source_.size()) {
                decodeAt(pos_);
            }
            const std::string_view command = source_.substr(start, pos_ - start);
            // An escaped special character stands for itself. The length is tested first because
            // command may be empty after a backslash at the very end, and because the characters
            // listed are all single bytes.
            if (command.size() == 1 &&
                std::string_view("{}$%&#_").find(command[0]) != std::string_view::npos) {
                current.text += command[0];
            } else if (command == " " || command == "\\" || command == "newline") {
                current.text += ' ';
            } else if (command == "," || command == "thinspace") {
                Foundation::appendUTF8(current.text, 0x2009);
            } else if (command == ";" || command == ":" || command == "enspace") {
                Foundation::appendUTF8(current.text, 0x2002);
            } else if (command == "quad") {
                Foundation::appendUTF8(current.text, 0x2003);
            } else if (command == "qquad") {
                Foundation::appendUTF8(current.text, 0x2003);
                Foundation::appendUTF8(current.text, 0x2003);
            } else if (command == "textdegree" || command == "degree") {
                Foundation::appendUTF8(current.text, U'°');
            } else if (command == "ldots" || command == "dots" || command == "textellipsis") {
                Foundation::appendUTF8(current.text, U'…');
            } else if (command == "textendash") {
                Foundation::appendUTF8(current.text, U'–');
            } else if (command == "textemdash") {
                Foundation::appendUTF8(current.text, U'—');
            } else if (command == "S") {
                Foundation::appendUTF8(current.text, U'§');
            } else if (command == "textbackslash") {
                current.text += '\\';
            } else if (command == "textbf" || command == "bfseries") {
                // The new style starts from the surrounding one and adds to it, so in \textbf{a
                // \textit{b}} the b is both bold and italic. The copy leaves the outer style as it
                // was for the text that follows.
                TextPiece inner = style;
                inner.bold = true;
                nested(std::move(inner));
            } else if (command == "textit" || command == "emph" || command == "textsl" ||
                       command == "itshape") {
                TextPiece inner = style;
                inner.italic = true;
                nested(std::move(inner));
            } else if (command == "textsf") {
                TextPiece inner = style;
                inner.sans = true;
                nested(std::move(inner));
            } else if (command == "texttt") {
                TextPiece inner = style;
                inner.mono = true;
                nested(std::move(inner));
            } else if (command == "text" || command == "textrm" || command == "textnormal" ||
                       command == "mbox" || command == "textup" || command == "textmd") {
                nested(style);
            } else {
                fail(MathErrorCode::unknownCommand, "unknown text command \\" + std::string(command), at);
                return;
            }
            continue;
        }
        const std::size_t start = pos_;
        const char32_t decoded = decodeAt(pos_);
        if (decoded < 0x20 || decoded == 0x7F) continue;
        // A bad byte was decoded to U+FFFD while moving just one byte, and the character is
        // written out so that the result is valid UTF-8. A genuine U+FFFD in the source takes
        // three bytes and is copied like other text.
        if (decoded == 0xFFFD && pos_ - start == 1 && static_cast<unsigned char>(c) >= 0x80)
            Foundation::appendUTF8(current.text, 0xFFFD);
        else
            current.text.append(source_.substr(start, pos_ - start));
    }
    // A closing brace returns from inside the loop, so arriving here without an error means that
    // the source ran out first.
    if (!failed()) fail(MathErrorCode::unbalancedBraces, "a { is never closed", open);
}

}  // namespace Math::detail
