#include "src/Markdown/ParseContainer.hpp"

#include "platform/foundation/QuotedLiteral.hpp"
#include "src/Markdown/CommonMarkConverter.hpp"
#include "src/Markdown/MarkupRootId.hpp"
#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/RangeAdjuster.hpp"
#include "src/Markdown/UnicodeText.hpp"

namespace {
constexpr std::string_view parseContainerSource = "Markdown/BlockDirectiveParser";

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};


bool hasText(std::string_view text) {
    return text.find_first_not_of(" \t") != std::string_view::npos;
}

std::vector<RawMarkupPtr> convertLines(const std::vector<TrimmedLine>& lines, int64_t adjustment,
                                       RangeTracker& ranges, ParseOptions options) {
    std::vector<int64_t> trimmedIndentationPerLine;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TrimmedLine copy = lines[i];
        auto before = UnicodeText::characterCount(copy.untrimmedText.substr(0, copy.parseIndex));
        int64_t removed = 0;
        if (auto whitespace = copy.lexWhitespace(adjustment)) removed = UnicodeText::characterCount(whitespace->text);
        trimmedIndentationPerLine.push_back(before + removed);
        if (i > 0) text += '\n';
        text += copy.text();
    }
    std::optional<std::string> source = lines.empty() ? std::nullopt : std::optional<std::string>(lines.front().source);
    auto parsed = CommonMarkConverter::parse(text, source, options);

    int64_t startLine = lines.empty() ? 1 : lines.front().lineNumber.value_or(1);
    RangeAdjuster adjuster(startLine, ranges, std::move(trimmedIndentationPerLine));
    for (auto child : parsed.children()) child->accept(adjuster);
    ranges = adjuster.ranges;
    return parsed.raw().markup->children();
}

RawMarkupData doxygenData(const PendingDoxygenCommand::CommandKind& kind) {
    using Kind = PendingDoxygenCommand::CommandKind;
    return std::visit(Overloaded{
                          [](const Kind::param& p) -> RawMarkupData {
                              return RawMarkupData::doxygenParam{std::string(p.name)};
                          },
                          [](const Kind::discussion&) -> RawMarkupData { return RawMarkupData::doxygenDiscussion{}; },
                          [](const Kind::note&) -> RawMarkupData { return RawMarkupData::doxygenNote{}; },
                          [](const Kind::abstract&) -> RawMarkupData { return RawMarkupData::doxygenAbstract{}; },
                          [](const Kind::returns&) -> RawMarkupData { return RawMarkupData::doxygenReturns{}; },
                      },
                      kind.value);
}

std::string quotedLine(std::string_view text) {
    return Foundation::quotedLiteral(text, Foundation::OtherControlCharacters::kept);
}
}  // namespace

Document ParseContainer::convertToDocument(const std::optional<std::string>& source, ParseOptions options) const {
    if (!std::holds_alternative<root>(value)) markupStop(parseContainerSource, "Tried to convert a non-root container to a `Document`");
    SourceLocation start(1, 1, source);
    RangeTracker ranges{SourceRange(start, start)};
    // The document draws its identifier before any line run is parsed.
    auto rootId = cmarkup_increment_and_get_unique_id();
    auto raws = convertToRawMarkup(ranges, nullptr, options);
    if (raws.size() != 1 || raws.front()->data().kind() != RawMarkupKind::document)
        markupStop(parseContainerSource, "Conversion from ParseContainer.document to RawMarkup.document failed");
    return Document(MarkupData{AbsoluteRawMarkup{raws.front(), MarkupMetadata{{rootId, 0}, 0}}, nullptr});
}

std::vector<RawMarkupPtr> ParseContainer::convertToRawMarkup(RangeTracker& ranges, const ParseContainer* parent,
                                                             ParseOptions options) const {
    return std::visit(
        Overloaded{
            [&](const root& container) -> std::vector<RawMarkupPtr> {
                std::vector<RawMarkupPtr> children;
                for (const auto& child : container.children) {
                    auto converted = child.convertToRawMarkup(ranges, this, options);
                    children.insert(children.end(), converted.begin(), converted.end());
                }
                return {RawMarkup::make(RawMarkupData::document{}, ranges.totalRange, children)};
            },
            [&](const blockDirective& container) -> std::vector<RawMarkupPtr> {
                const auto& directive = container.directive;
                SourceRange range(directive.atLocation, directive.endLocation);
                ranges.add(range);
                std::vector<RawMarkupPtr> children;
                for (const auto& child : container.children) {
                    auto converted = child.convertToRawMarkup(ranges, this, options);
                    children.insert(children.end(), converted.begin(), converted.end());
                }
                std::vector<DirectiveArgumentText::LineSegment> segments;
                for (const auto& piece : directive.argumentsText)
                    segments.push_back(DirectiveArgumentText::LineSegment::fromLex(piece));
                RawMarkupData data = RawMarkupData::blockDirective{
                    std::string(directive.name), directive.nameLocation, DirectiveArgumentText(std::move(segments))};
                return {RawMarkup::make(std::move(data), range, children)};
            },
            [&](const doxygenCommand& container) -> std::vector<RawMarkupPtr> {
                const auto& command = container.command;
                SourceRange range(command.atLocation, command.endLocation);
                ranges.add(range);
                ParseContainer run{lineRun{container.lines, false}};
                auto children = run.convertToRawMarkup(ranges, this, options);
                return {RawMarkup::make(doxygenData(command.kind), range, children)};
            },
            [&](const lineRun& container) -> std::vector<RawMarkupPtr> {
                return convertLines(container.lines, indentationAdjustment(parent), ranges, options);
            },
        },
        value);
}

int64_t ParseContainer::indentationAdjustment(const ParseContainer* parent) const {
    return std::visit(Overloaded{
                          [](const root&) -> int64_t { return 0; },
                          [&](const lineRun&) -> int64_t {
                              return parent ? parent->indentationAdjustment(nullptr) : 0;
                          },
                          [](const blockDirective& container) -> int64_t {
                              return container.directive.innerIndentationColumnCount.value_or(
                                  container.directive.atIndentationColumnCount);
                          },
                          [](const doxygenCommand& container) -> int64_t {
                              return container.command.innerIndentation.value_or(
                                  container.command.atSignIndentation);
                          },
                      },
                      value);
}

void ParseContainer::updateIndentation(ParseContainer* parent, const TrimmedLine& line) {
    if (auto* container = std::get_if<blockDirective>(&value)) {
        auto& directive = container->directive;
        if (!directive.innerIndentationColumnCount && hasText(line.text()))
            directive.innerIndentationColumnCount = line.indentationColumnCount();
        return;
    }
    if (std::holds_alternative<lineRun>(value) || std::holds_alternative<doxygenCommand>(value)) {
        if (parent) parent->updateIndentation(nullptr, line);
    }
}

std::string ParseContainer::description() const {
    std::string out;
    describe(out, 0);
    return out;
}

void ParseContainer::describe(std::string& out, int indentation) const {
    auto entry = [&](int extra, const std::string& text) {
        if (!out.empty()) out += '\n';
        out += std::string(static_cast<std::size_t>(indentation + extra), ' ') + text;
    };
    std::visit(Overloaded{
                   [&](const root& container) {
                       entry(0, "* Root Document");
                       for (const auto& child : container.children) child.describe(out, indentation + 4);
                   },
                   [&](const lineRun& container) {
                       entry(0, "* Line Run");
                       for (const auto& line : container.lines) entry(4, quotedLine(line.text()));
                   },
                   [&](const blockDirective& container) {
                       entry(0, "* Block directive '" + std::string(container.directive.name) + "'");
                       if (!container.directive.argumentsText.empty()) {
                           entry(2, "Arguments Text:");
                           for (const auto& piece : container.directive.argumentsText)
                               entry(4, quotedLine(piece.text));
                       }
                       for (const auto& child : container.children) child.describe(out, indentation + 4);
                   },
                   [&](const doxygenCommand& container) {
                       entry(0, "* Doxygen command " + container.command.kind.description());
                       for (const auto& line : container.lines) entry(4, quotedLine(line.text()));
                   },
               },
               value);
}
