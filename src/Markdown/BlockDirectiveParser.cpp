/*
 * Turns a text into a tree of containers in one pass over its lines, then into a document. `stack`
 * is the shared state: the root sits at index 0 and the innermost open container at the back.
 * `acceptLine` first tries a line as a command or directive opening, both of which may close and
 * push containers, and passes what is left to `acceptByInnermost`. A container joins its parent's
 * children only when it is closed, so the constructor must empty the stack down to the root before
 * the conversion reads it.
 */
#include "src/Markdown/BlockDirectiveParser.hpp"

#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/UnicodeText.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>

namespace {
constexpr std::string_view blockDirectiveParserSource = "Markdown/BlockDirectiveParser";
using State = PendingBlockDirective::ParseState;


// True for an empty text too; only spaces and tabs count as blank here.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A character whose first scalar has the White_Space property.
bool isWhitespace(std::string_view character) {
    // `U8_NEXT` reads at least one byte, so an empty view must not reach it; malformed UTF-8
    // yields a negative scalar and counts as no whitespace.
    if (character.empty()) return false;
    int32_t offset = 0;
    UChar32 scalar = 0;
    U8_NEXT(character.data(), offset, static_cast<int32_t>(character.size()), scalar);
    return scalar >= 0 && u_isUWhiteSpace(scalar);
}

// Counts the characters from the read position while `accept` holds.
template <class Accept>
int64_t countWhile(const TrimmedLine& line, Accept accept) {
    // Counts whole characters, not bytes, because `lex` is given the result as its length. The
    // line itself is not moved.
    int64_t count = 0;
    for (std::size_t at = line.parseIndex; at < line.untrimmedText.size();) {
        auto character = UnicodeText::characterAt(line.untrimmedText, at);
        if (!accept(character)) break;
        at += character.size();
        ++count;
    }
    return count;
}


// Matches the lowercased name, so "Returns" and "returns" are the same command. Only "param" moves
// `line`: for "param x the value" it takes "x" as the parameter and leaves the line at "the
// value". A "param" with nothing after it is no command, and the line then stays ordinary text.
std::optional<PendingDoxygenCommand::CommandKind> commandKind(std::string_view name, TrimmedLine& line) {
    std::string lower(name);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    using Kind = PendingDoxygenCommand::CommandKind;
    if (lower == "param") {
        auto length = countWhile(line, [](std::string_view c) { return !isWhitespace(c); });
        if (length == 0) return std::nullopt;
        auto parameter = line.lex(length);
        line.lexWhitespace();
        return Kind{Kind::param{parameter->text}};
    }
    if (lower == "discussion") return Kind{Kind::discussion{}};
    if (lower == "note") return Kind{Kind::note{}};
    if (lower == "brief" || lower == "abstract") return Kind{Kind::abstract{}};
    if (lower == "return" || lower == "returns" || lower == "result") return Kind{Kind::returns{}};
    return std::nullopt;
}

bool isInContents(State state) {
    return state == State::contents || state == State::contentsEnd;
}
}  // namespace

BlockDirectiveParser::BlockDirectiveParser(const LazySplitLines& lines, ParseOptions options) : options(options) {
    // The root must be there before the first line, since the line handlers read `stack.back()`
    // without a check.
    push(ParseContainer{ParseContainer::root{}});
    auto iterator = lines.makeIterator();
    while (auto line = iterator.next()) acceptLine(*line);
    while (stack.size() > 1) closeTopContainer();
}

Document BlockDirectiveParser::parseDocument(std::string_view text, const std::optional<std::string>& source,
                                             ParseOptions options) {
    BlockDirectiveParser parser(LazySplitLines(text, source), options);
    // By now the constructor has folded everything into the root, so the front container holds the
    // whole text.
    return parser.stack.front().convertToDocument(source, options);
}

void BlockDirectiveParser::push(ParseContainer container) {
    // A root is accepted on an empty stack only, which keeps it at index 0 and nowhere else.
    if (std::holds_alternative<ParseContainer::root>(container.value) && !stack.empty())
        markupStop(blockDirectiveParserSource, "Cannot push additional document containers onto the parse container stack");
    stack.push_back(std::move(container));
}

void BlockDirectiveParser::closeTopContainer() {
    // The root has no parent to join and is never popped.
    if (stack.size() < 2) return;
    // The child is moved out before the pop destroys its slot, and the parent is looked up only
    // after it.
    auto child = std::move(stack.back());
    stack.pop_back();
    auto& parent = stack.back();
    if (auto* root = std::get_if<ParseContainer::root>(&parent.value)) {
        root->children.push_back(std::move(child));
    } else if (auto* directive = std::get_if<ParseContainer::blockDirective>(&parent.value)) {
        directive->children.push_back(std::move(child));
    } else if (std::holds_alternative<ParseContainer::lineRun>(parent.value)) {
        // Runs and commands are leaves: callers have to close them before they push anything, or
        // the parse stops here when the child is closed.
        markupStop(blockDirectiveParserSource, "Line runs cannot have children");
    } else {
        markupStop(blockDirectiveParserSource, "Doxygen commands cannot have children");
    }
}

const ParseContainer* BlockDirectiveParser::parentOfTop() const {
    return stack.size() >= 2 ? &stack[stack.size() - 2] : nullptr;
}

void BlockDirectiveParser::updateIndentation(const TrimmedLine& line) {
    ParseContainer* parent = stack.size() >= 2 ? &stack[stack.size() - 2] : nullptr;
    stack.back().updateIndentation(parent, line);
}

// Decides whether directive syntax on this line is ignored. Indentation is measured relative to
// the innermost container: with an adjustment of 4, a line at column count 6 gives 2 and is no
// code, while one at 8 gives 4 and is. Fence lines themselves count as code, as does each line
// that meets an open fence on top of the stack.
bool BlockDirectiveParser::isCodeLine(const TrimmedLine& line) const {
    const auto& top = stack.back();
    if (line.indentationColumnCount() - top.indentationAdjustment(parentOfTop()) > 3) return true;
    if (line.isProbablyCodeFence()) return true;
    const auto* run = std::get_if<ParseContainer::lineRun>(&top.value);
    return run && run->isInCodeFence;
}

bool BlockDirectiveParser::isInsideDirectiveContents() const {
    for (const auto& container : stack) {
        const auto* directive = std::get_if<ParseContainer::blockDirective>(&container.value);
        // Looks at every level, not just the innermost, but counts only directives whose state is
        // exactly `contents`.
        if (directive && directive->directive.parseState == State::contents) return true;
    }
    return false;
}

int BlockDirectiveParser::openDirectiveCount() const {
    int count = 0;
    for (const auto& container : stack) count += std::holds_alternative<ParseContainer::blockDirective>(container.value);
    return count;
}

std::optional<PendingBlockDirective> BlockDirectiveParser::parseDirectiveOpening(const TrimmedLine& line) const {
    if (isCodeLine(line)) return std::nullopt;
    // All reading happens on a copy, so a line that turns out to be no opening can still be
    // handled in full by the caller.
    TrimmedLine copy = line;
    copy.lexWhitespace();
    if (copy.nextCharacter() != "@") return std::nullopt;
    auto at = copy.lex(1);
    // The name runs up to a bracket, comma, colon, opening brace, space or tab: "@Image(source"
    // gives "Image". An "@" followed directly by one of these, or by nothing, opens no directive.
    auto nameLength = countWhile(copy, [](std::string_view c) {
        return c != "(" && c != ")" && c != "," && c != ":" && c != "{" && c != " " && c != "\t";
    });
    if (nameLength == 0) return std::nullopt;
    auto name = copy.lex(nameLength);
    // The locations below come from these ranges, so text without them cannot open a directive.
    if (!at->range || !name->range) return std::nullopt;

    PendingBlockDirective directive;
    directive.atIndentationColumnCount = line.indentationColumnCount();
    directive.atLocation = at->range->start();
    directive.nameLocation = name->range->start();
    directive.name = name->text;
    directive.parseState = State::argumentsStart;
    directive.endLocation = name->range->end();
    // Must follow the name, as it goes on from the read position behind it; it may already carry
    // the state further along on this same line, which `acceptLine` checks through `parseState`
    // and `pendingLine`.
    directive.parseArgumentsStart(copy);
    return directive;
}

std::optional<std::pair<PendingDoxygenCommand, TrimmedLine>> BlockDirectiveParser::parseDoxygenCommandOpening(
    const TrimmedLine& line) const {
    if (!options.contains(ParseOptions::parseMinimalDoxygen)) return std::nullopt;
    if (isInsideDirectiveContents()) return std::nullopt;
    const auto* run = std::get_if<ParseContainer::lineRun>(&stack.back().value);
    if (run && run->isInCodeFence) return std::nullopt;
    if (isCodeLine(line)) return std::nullopt;

    TrimmedLine copy = line;
    int64_t indentation = 0;
    // Counted in characters, not columns, so a leading tab adds 1.
    if (auto whitespace = copy.lexWhitespace()) indentation = UnicodeText::characterCount(whitespace->text);
    // Any run of "@" and backslashes is taken as one prefix.
    auto prefixLength = countWhile(copy, [](std::string_view c) { return c == "@" || c == "\\"; });
    if (prefixLength == 0) return std::nullopt;
    auto prefix = copy.lex(prefixLength);
    auto nameLength = countWhile(copy, [](std::string_view c) { return !isWhitespace(c); });
    if (nameLength == 0) return std::nullopt;
    auto name = copy.lex(nameLength);
    copy.lexWhitespace();
    // Has to come after the whitespace is skipped, because a parameter name is read from the
    // current position, and before `addLine`, so that the stored line starts behind that
    // parameter.
    auto kind = commandKind(name->text, copy);
    if (!kind || !prefix->range || !name->range) return std::nullopt;

    PendingDoxygenCommand command;
    command.atLocation = prefix->range->start();
    command.atSignIndentation = indentation;
    command.nameLocation = name->range->start();
    command.kind = std::move(*kind);
    command.endLocation = name->range->end();
    command.addLine(copy);
    // The second part is the rest of the line, which becomes the first line of the command's
    // container.
    return std::pair{std::move(command), std::move(copy)};
}

void BlockDirectiveParser::acceptLine(const TrimmedLine& line) {
    // A blank line ends a command, and a directive that is waiting for its arguments or contents
    // to start. Argument text and contents stay open across it. The blank line is not used up here
    // but goes on to the steps below, where the new innermost container gets it.
    if (isBlank(line.text())) {
        const auto& top = stack.back();
        if (std::holds_alternative<ParseContainer::doxygenCommand>(top.value)) {
            closeTopContainer();
        } else if (const auto* directive = std::get_if<ParseContainer::blockDirective>(&top.value)) {
            auto state = directive->directive.parseState;
            if (state == State::argumentsStart || state == State::contentsStart || state == State::done)
                closeTopContainer();
        }
    }

    if (auto command = parseDoxygenCommandOpening(line)) {
        // Whatever is innermost ends here, so a command never becomes the child of another command
        // or of a line run.
        if (stack.size() > 1) closeTopContainer();
        push(ParseContainer{ParseContainer::doxygenCommand{std::move(command->first), {std::move(command->second)}}});
        return;
    }

    // Comes before the code tests below, which subtract the innermost container's adjustment from
    // the line's indentation.
    updateIndentation(line);

    if (!isCodeLine(line)) {
        TrimmedLine copy = line;
        copy.lexWhitespace();
        if (copy.text().starts_with("}")) {
            // Finds the nearest directive whose contents a "}" can end and closes all that is open
            // above it, but not the directive itself, so that `acceptByInnermost` can give it this
            // line. With root, directive and line run on the stack, the run is closed and the
            // directive is on top. If no directive qualifies, nothing closes and the brace is
            // plain text.
            for (std::size_t i = stack.size(); i-- > 0;) {
                const auto* directive = std::get_if<ParseContainer::blockDirective>(&stack[i].value);
                if (!directive || !isInContents(directive->directive.parseState)) continue;
                while (stack.size() - 1 > i) closeTopContainer();
                break;
            }
        }
    }

    // With 64 directives open, a further opening is not even tried and falls through as text.
    if (openDirectiveCount() < maxDirectiveDepth) {
        if (auto directive = parseDirectiveOpening(line)) {
            // The root and a directive in its contents can take the new directive as a child. Any
            // other innermost container is closed first, so the new one follows it as a sibling.
            const auto& top = stack.back();
            const auto* open = std::get_if<ParseContainer::blockDirective>(&top.value);
            if ((open && open->directive.parseState != State::contents) ||
                std::holds_alternative<ParseContainer::lineRun>(top.value) ||
                std::holds_alternative<ParseContainer::doxygenCommand>(top.value))
                closeTopContainer();
            // Both values are read before the directive is moved into the stack.
            auto pendingLine = directive->pendingLine;
            bool done = directive->parseState == State::done;
            push(ParseContainer{ParseContainer::blockDirective{std::move(*directive), {}}});
            if (pendingLine) push(ParseContainer{ParseContainer::lineRun{{std::move(*pendingLine)}, false}});
            if (done) closeTopContainer();
            return;
        }
    }

    acceptByInnermost(line);
}

void BlockDirectiveParser::acceptByInnermost(const TrimmedLine& line) {
    // This refers into the stack's vector, so no branch may use it after a push or a close; each
    // one returns instead.
    auto& top = stack.back();
    if (auto* container = std::get_if<ParseContainer::blockDirective>(&top.value)) {
        // The parse methods change the directive even when they reject a line, so they work on a
        // copy that is stored only when the line was consumed.
        PendingBlockDirective working = container->directive;
        auto state = working.parseState;
        bool consumed = false;
        // Checked ahead of the code test, so deeply indented lines within the arguments are still
        // arguments.
        if (state == State::argumentsText) {
            consumed = working.parseArgumentsText(line);
        } else if (state == State::done || isCodeLine(line)) {
            consumed = false;
        } else {
            switch (state) {
                case State::argumentsStart:
                    consumed = working.parseArgumentsStart(line);
                    break;
                case State::argumentsEnd:
                    consumed = working.parseArgumentsEnd(line);
                    break;
                case State::contentsStart:
                    consumed = working.parseContentsStart(line);
                    break;
                case State::contents:
                case State::contentsEnd:
                    consumed = working.parseContentsEnd(line);
                    break;
                default:
                    markupStop(blockDirectiveParserSource, "A closed block directive container cannot accept further lines of content.");
            }
        }
        if (consumed) {
            container->directive = std::move(working);
            if (container->directive.parseState == State::done) closeTopContainer();
            return;
        }
        // Judged by the state the attempt left behind. Within contents the directive stays open
        // and the run becomes its child; before them it is closed and the run follows it.
        if (!isInContents(working.parseState)) closeTopContainer();
        // A run that begins with a fence line starts inside the fence, so the lines after it count
        // as code.
        push(ParseContainer{ParseContainer::lineRun{{line}, line.isProbablyCodeFence()}});
        return;
    }
    if (auto* command = std::get_if<ParseContainer::doxygenCommand>(&top.value)) {
        command->lines.push_back(line);
        command->command.addLine(line);
        return;
    }
    if (auto* run = std::get_if<ParseContainer::lineRun>(&top.value)) {
        run->lines.push_back(line);
        // Each fence line flips the flag: the first opens the code, the next one ends it.
        if (line.isProbablyCodeFence()) run->isInCodeFence = !run->isInCodeFence;
        return;
    }
    // Only the root is left at this point, so the line starts a new top-level run.
    push(ParseContainer{ParseContainer::lineRun{{line}, line.isProbablyCodeFence()}});
}
