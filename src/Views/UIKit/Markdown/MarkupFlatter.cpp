/*
 * Turns a Markdown tree into a flat list of styled text runs and blocks that get views of their
 * own. A `FlattenPass` does the work for one call: `flatten` serves prose and blocks, while
 * `cellText` and `cellPiece` serve table cells, where everything must end up in one string. Both
 * walks share a depth counter, and at its limit the subtree becomes plain text through
 * `plainTextOf`, which does not recurse. Separators between a container's children depend on a
 * `ContainerState` passed from child to child in document order. `mergeTexts` then joins
 * neighbouring text runs, so that a stretch of prose becomes one result.
 */
#include "src/Views/UIKit/Markdown/MarkupFlatter.hpp"

#include <string>
#include <utility>

#include "platform/uikit/UIFont.hpp"
#include "src/VTMarkdownUtils/InlineText.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"
#include "src/Views/UIKit/Markdown/CitationMaker.hpp"
#include "src/Views/UIKit/Markdown/MarkdownLinkPolicy.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace {

using Kind = RawMarkupKind;

// An invisible character that gives a run content without drawing anything. An empty separator
// would be lost, because `mergeTexts` drops empty text.
constexpr const char* kZeroWidthNonJoiner = "\u200C";

// Equal minimum and maximum heights pin every line to `lineHeight`, whatever font falls on it. A
// height of 24 at font size 16 gives a multiple of 1.5 and lines of exactly 24. `fontSize` is a
// divisor and must not be zero.
NSParagraphStyle fixedLineStyle(CGFloat lineHeight, CGFloat fontSize) {
    NSParagraphStyle style;
    style.lineHeightMultiple = lineHeight / fontSize;
    style.minimumLineHeight = lineHeight;
    style.maximumLineHeight = lineHeight;
    style.alignment = NSTextAlignment::natural;
    return style;
}

// Every font of the string changed by `change`, each range keeping its own size; text without a
// font is left alone.
template <class Change>
void refont(NSAttributedString& text, Change change) {
    // The new fonts are gathered first and applied after the enumeration, so the string's
    // attributes do not change while they are being walked.
    std::vector<std::pair<NSRange, UIFontPtr>> fonts;
    text.enumerateAttribute(NSAttributedStringKey::font, text.fullRange(),
                            [&](const NSAttributes& a, NSRange r) {
                                if (a.font) fonts.emplace_back(r, change(*a.font));
                            });
    for (const auto& [range, font] : fonts) {
        // Holds nothing but the font, so the colour, link and paragraph style of the range stay as
        // they were.
        NSAttributes a;
        a.font = font;
        text.addAttributes(a, range);
    }
}

void applyFontWeight(NSAttributedString& text, UIFontWeight weight) {
    refont(text, [weight](const UIFont& font) { return font.withWeight(weight); });
}

void applyItalic(NSAttributedString& text) {
    refont(text, [](const UIFont& font) { return font.withItalic(true); });
}

// Consulted by `plainTextOf` for nodes whose children it walks: a kind listed here is followed by
// an end marker that closes its line. Inline containers such as strong or link are not listed, so
// their text runs on in the same line.
bool isBlockKind(Kind kind) {
    switch (kind) {
        case Kind::paragraph:
        case Kind::heading:
        case Kind::codeBlock:
        case Kind::htmlBlock:
        case Kind::blockQuote:
        case Kind::orderedList:
        case Kind::unorderedList:
        case Kind::listItem:
        case Kind::table:
        case Kind::tableRow:
        case Kind::tableHead:
        case Kind::thematicBreak:
        case Kind::vantorelMermaid:
            return true;
        default:
            return false;
    }
}

// The marker a list item starts its line with when its list is shown as text: "•", or its number
// and a full stop.
std::string itemMarker(const Markup& item) {
    const MarkupPtr& list = item.parent();
    // Without a parent, or in an unordered list, this is null and the item gets the bullet.
    const auto* ordered = list ? list->rawData().getIf<RawMarkupData::orderedList>() : nullptr;
    if (!ordered) return "\u2022 ";
    // The number follows from the item's position: in a list starting at 3, the item at index 2 is
    // marked "5. ".
    return std::to_string(ordered->startIndex + static_cast<std::uint64_t>(item.indexInParent())) + ". ";
}

// The plain text of a subtree, walked with a stack of its own so that no depth of nesting costs
// call depth: inline nodes as their plain-text form, blocks on lines of their own. As `blocks` (the
// form of lists and quotes nested deeper than their views go) every list item starts a line with
// its marker and a line break in the source stays one, so the rest still reads as a list.
std::string plainTextOf(const Markup& root, bool blocks = false) {
    std::string out;
    // Holds the nodes still to visit, the next one on top. A null entry stands for the end of a
    // block rather than for a node.
    std::vector<MarkupPtr> stack{root.boxed()};
    while (!stack.empty()) {
        const MarkupPtr node = std::move(stack.back());
        stack.pop_back();
        if (!node) {  // the end of a block
            // Adds a break just when the line has content. A list item ending in a paragraph
            // leaves two end markers in a row, and this test turns them into one line break
            // instead of a blank line.
            if (!out.empty() && out.back() != '\n') out += '\n';
            continue;
        }
        const RawMarkupData& data = node->rawData();
        switch (data.kind()) {
            case Kind::text:
                out += data.getIf<RawMarkupData::text>()->string;
                continue;
            case Kind::softBreak:
                out += blocks ? '\n' : ' ';
                continue;
            case Kind::lineBreak:
                out += '\n';
                continue;
            case Kind::inlineCode:
                out += "`" + data.getIf<RawMarkupData::inlineCode>()->code + "`";
                continue;
            case Kind::customInline:
                out += data.getIf<RawMarkupData::customInline>()->text;
                continue;
            case Kind::inlineHTML:
                out += data.getIf<RawMarkupData::inlineHTML>()->html;
                continue;
            case Kind::htmlBlock:
                out += data.getIf<RawMarkupData::htmlBlock>()->html;
                continue;
            case Kind::codeBlock:
                out += data.getIf<RawMarkupData::codeBlock>()->code;
                continue;
            case Kind::vantorelMermaid:
                out += data.getIf<RawMarkupData::vantorelMermaid>()->code;
                continue;
            case Kind::vantorelLatex:
                out += data.getIf<RawMarkupData::vantorelLatex>()->latex;
                continue;
            case Kind::symbolLink:
                out += "``" + data.getIf<RawMarkupData::symbolLink>()->destination.value_or("") + "``";
                continue;
            case Kind::vantorelCitation:
                out +=
                    "[citation:" + std::to_string(data.getIf<RawMarkupData::vantorelCitation>()->cite) + "]";
                continue;
            default:
                break;
        }
        // The marker has to open a line, so text still standing on the current one is closed
        // first. An ordered list from 1 with the paragraphs "a" and "b" becomes "1. a", a line
        // break, and "2. b"; the break after the last item is trimmed at the end.
        if (blocks && data.kind() == Kind::listItem) {
            if (!out.empty() && out.back() != '\n') out += '\n';
            out += itemMarker(*node);
        }
        // Pushed before the children, so it lies beneath them and is popped once all of them have
        // been written.
        if (isBlockKind(data.kind())) stack.push_back(nullptr);
        std::vector<MarkupPtr> children;
        for (auto child : node->children()) children.push_back(std::move(child));
        // Pushed in reverse because the stack gives back the last entry first; the first child is
        // then the next node visited.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// One run of the flattener: the document's context and how deep it has gone.
template <MarkdownAdapter Adapter>
struct FlattenPass {
    using Flatter = MarkupFlatter<Adapter>;

    // Held by reference, so a pass must not outlive the context given to it. Every pass here lives
    // within a single call. The brace initialisers further down rely on this member coming first
    // and `nestingLevel` second.
    const DocumentContext& context;
    // Set by the caller and not changed during the pass: quotes and lists are handed out as nodes,
    // and the containers inside their views count one level more.
    int nestingLevel = 0;
    // How many `flatten` and `cellPiece` calls are open. Each raises it on entry and lowers it on
    // the way out, so siblings are measured from the same depth.
    int depth = 0;
    // In headings and table cells a formula that starts the line is typeset within the text.
    bool inlineBlockFormulas = false;

    static const MarkdownConfig& config() { return Adapter::config(); }

    static NSAttributedString styled(std::string_view text, const NSAttributes& attributes) {
        return NSAttributedString(text, attributes);
    }

    // Body style with the link colour and target laid over it, so a link keeps the line height and
    // baseline of the prose around it.
    static NSAttributes linkAttributes(const Foundation::URL& url) {
        NSAttributes a = Flatter::bodyAttributes();
        a.foregroundColor = Palette::textLink();
        a.link = url.absoluteString();
        return a;
    }

    std::vector<MarkupFlatResult> single(NSAttributedString text) const {
        std::vector<MarkupFlatResult> out;
        out.push_back(MarkupFlatResult::text(std::move(text)));
        return out;
    }

    std::vector<MarkupFlatResult> flatten(const Markup& node) {
        // At the limit the whole subtree, blocks included, becomes one body-styled run. This
        // bounds the call depth for input nested without end, since `plainTextOf` keeps its own
        // stack.
        if (depth >= Flatter::maxInlineDepth)
            return single(styled(plainTextOf(node), Flatter::bodyAttributes()));
        ++depth;
        auto out = flattenKind(node);
        --depth;
        return out;
    }

    // The result holds the node itself, not its content; the view of that kind flattens or reads
    // it when it is loaded.
    std::vector<MarkupFlatResult> nodeResult(MarkupFlatResult::Case kind, const Markup& node) const {
        std::vector<MarkupFlatResult> out;
        out.push_back(MarkupFlatResult::node(kind, node.boxed()));
        return out;
    }

    std::vector<MarkupFlatResult> flattenKind(const Markup& node) {
        using Case = MarkupFlatResult::Case;
        const RawMarkupData& data = node.rawData();
        switch (data.kind()) {
            case Kind::document:
            case Kind::paragraph:
                return flattenContainer(node);
            case Kind::codeBlock:
                return nodeResult(Case::codeBlock, node);
            case Kind::table:
                return nodeResult(Case::table, node);
            case Kind::thematicBreak:
                return nodeResult(Case::thematicBreak, node);
            case Kind::vantorelMermaid:
                return nodeResult(Case::mermaid, node);
            case Kind::orderedList:
            case Kind::unorderedList:
            case Kind::blockQuote:
                // A quote or list at the nesting limit becomes text instead of another view, which
                // ends the chain of views within views. Passing `true` keeps the list markers and
                // source line breaks in that text.
                if (nestingLevel >= Flatter::maxBlockNesting)
                    return single(styled(plainTextOf(node, true), Flatter::bodyAttributes()));
                return nodeResult(data.kind() == Kind::blockQuote    ? Case::blockQuote
                                  : data.kind() == Kind::orderedList ? Case::orderedList
                                                                     : Case::unorderedList,
                                  node);
            case Kind::vantorelLatex: {
                const auto& latex = *data.getIf<RawMarkupData::vantorelLatex>();
                // A block formula normally gets a view of its own. In headings and cells the
                // result must be text, because `childrenText` and the cell loop skip other results
                // and the formula would vanish.
                if (latex.isBlock && !inlineBlockFormulas) {
                    std::vector<MarkupFlatResult> out;
                    out.push_back(MarkupFlatResult::latex(latex.latex));
                    return out;
                }
                return single(inlineFormula(latex.latex));
            }
            case Kind::heading:
                return heading(node, static_cast<int>(data.getIf<RawMarkupData::heading>()->level));
            case Kind::strong: {
                // The weight is applied after the children are flattened, so it reaches nested
                // emphasis and code spans too.
                auto text = childrenText(node);
                applyFontWeight(text, UIFontWeightMedium);
                return single(std::move(text));
            }
            case Kind::emphasis:
                return emphasis(node, data.getIf<RawMarkupData::emphasis>()->delimChar);
            case Kind::inlineAttributes:
                return single(childrenText(node));
            case Kind::text:
                return text(node, data.getIf<RawMarkupData::text>()->string);
            case Kind::inlineCode:
            case Kind::customInline:
            case Kind::htmlBlock:
                // `leafText` has a value for exactly these three kinds, which is why it is
                // dereferenced unchecked. A kind added to this group must be added there as well.
                return single(*leafText(data));
            case Kind::inlineHTML:
                return single(
                    styled(data.getIf<RawMarkupData::inlineHTML>()->html, Flatter::bodyAttributes()));
            case Kind::lineBreak:
            case Kind::softBreak:
                // A soft break is shown as a real line break here, the same as a hard one, whereas
                // `plainTextOf` without `blocks` turns it into a space.
                return single(styled("\n", Flatter::breakAttributes()));
            case Kind::link:
                return link(node, data.getIf<RawMarkupData::link>()->destination);
            case Kind::image:
                return image(node, data.getIf<RawMarkupData::image>()->source);
            case Kind::symbolLink:
                return symbolLink(data.getIf<RawMarkupData::symbolLink>()->destination);
            case Kind::vantorelCitation: {
                const auto& citation = *data.getIf<RawMarkupData::vantorelCitation>();
                return single(this->citation(citation.cite, citation.isReference));
            }
            default:
                return {};
        }
    }

    // Code spans, custom inlines and HTML blocks: their text, styled the same in both paths.
    static std::optional<NSAttributedString> leafText(const RawMarkupData& data) {
        switch (data.kind()) {
            case Kind::inlineCode:
                return styled(data.getIf<RawMarkupData::inlineCode>()->code, Flatter::inlineCodeAttributes());
            case Kind::customInline:
                return styled(data.getIf<RawMarkupData::customInline>()->text,
                              Flatter::inlineCodeAttributes());
            case Kind::htmlBlock:
                return styled(data.getIf<RawMarkupData::htmlBlock>()->html, Flatter::bodyAttributes());
            default:
                return std::nullopt;
        }
    }

    // An image as the link to its source; nothing when the source cannot be opened.
    static std::optional<NSAttributedString> imageLink(const std::optional<std::string>& source) {
        if (!source) return std::nullopt;
        const auto url = MarkdownLinkPolicy::openableURL(*source);
        if (!url) return std::nullopt;
        // The visible text is the address itself; the image's alternative text is not used.
        return styled(url->absoluteString(), linkAttributes(*url));
    }

    std::vector<MarkupFlatResult> flattenContainer(const Markup& node) {
        std::vector<MarkupFlatResult> out;
        // Each container starts with a state of its own, so separators depend on its own children
        // and not on what came before the container.
        typename Flatter::ContainerState state;
        for (const auto& child : node.children()) flattenContainerChild(*child, state, out);
        return out;
    }

    // One child of a container, with the separator the children before it call for.
    void flattenContainerChild(const Markup& child, typename Flatter::ContainerState& state,
                               std::vector<MarkupFlatResult>& out) {
        // Merged first, because the tests below look at the first and last result of the child and
        // should see whole runs rather than fragments or empty text.
        auto e = Flatter::mergeTexts(flatten(child));
        // Leaves the state untouched: a child that shows nothing gets no separator, and the next
        // one is separated from the last child that did show something.
        if (e.empty()) return;
        const bool s = Flatter::isSeparable(child);
        const bool b = Flatter::isStandalone(child);
        // Both neighbours must ask for separation, so text followed by strong text runs on without
        // a break.
        if (s && state.prevSeparable) {
            // A standalone block after text gets a break and a space; after another view it gets
            // just the invisible character, which puts a text run between the two views. A
            // paragraph after a table gets a plain break.
            const char* separator = b ? (state.lastIsText ? "\n " : kZeroWidthNonJoiner) : "\n";
            out.push_back(MarkupFlatResult::text(styled(separator, Flatter::breakAttributes())));
            // Text after text needs a second break: the first ends the line and the second leaves
            // an empty one. Two paragraphs are thus joined by two breaks, while a paragraph and a
            // code block get one.
            if (state.lastIsText && e.front().isText())
                out.push_back(MarkupFlatResult::text(styled("\n", Flatter::breakAttributes())));
        }
        state.prevSeparable = s;
        for (auto& r : e) out.push_back(std::move(r));
        // `e` was not empty, so the last entry of `out` is this child's last result and not a
        // separator.
        state.lastIsText = out.back().isText();
    }

    // Joins the children into one string in document order. Results that are not text are skipped,
    // so a caller that must keep formulas sets `inlineBlockFormulas` first.
    NSAttributedString childrenText(const Markup& node) {
        NSAttributedString out;
        for (const auto& child : node.children())
            for (auto& r : flatten(*child))
                if (r.isText()) out.append(r.textValue());
        return out;
    }

    std::vector<MarkupFlatResult> heading(const Markup& node, int level) {
        // The earlier value is put back rather than `false`, so a setting made by an enclosing
        // cell piece survives.
        const bool before = inlineBlockFormulas;
        inlineBlockFormulas = true;
        NSAttributedString text = childrenText(node);
        inlineBlockFormulas = before;
        // A heading without text gives no result, so its container adds no separator for it
        // either.
        if (text.empty()) return {};
        // Levels outside 1 to 6 keep the body style, and `headingAttributes` is not asked for
        // them.
        if (level < 1 || level > 6) return single(std::move(text));
        styleHeading(text, level);
        return single(std::move(text));
    }

    static void styleHeading(NSAttributedString& text, int level) {
        // The order matters: the heading font is regular and replaces every font within the text,
        // so the bold weight has to be applied afterwards. Strong text inside a heading ends up as
        // bold as the rest. The attributes carry no colour, so links and code spans keep theirs.
        const NSAttributes heading = Flatter::headingAttributes(level);
        text.addAttributes(heading, text.fullRange());
        applyFontWeight(text, UIFontWeightBold);
    }

    std::vector<MarkupFlatResult> emphasis(const Markup& node, char delimiter) {
        NSAttributedString inner = childrenText(node);
        // Emphasis written with any delimiter other than an asterisk is always italic. With
        // asterisks the inner text decides: if it does not read as prose, the asterisks are put
        // back, so an inner "b" becomes the three runs "*", "b" and "*", which `mergeTexts` joins
        // later.
        if (delimiter != '*' || VTMarkdownUtils::isProseEmphasis(inner.string())) {
            applyItalic(inner);
            return single(std::move(inner));
        }
        std::vector<MarkupFlatResult> out;
        out.push_back(MarkupFlatResult::text(styled("*", Flatter::bodyAttributes())));
        out.push_back(MarkupFlatResult::text(std::move(inner)));
        out.push_back(MarkupFlatResult::text(styled("*", Flatter::bodyAttributes())));
        return out;
    }

    // Whether a text node ends where a still-streaming document ends.
    bool reachesStreamedEnd(const Markup& node) const {
        // Without a boundary map the document is not being streamed, and a node without a source
        // range cannot be placed in it; both count as finished text.
        if (!context.textUpperBoundary || !node.range()) return false;
        const auto& map = *context.textUpperBoundary;
        const SourceLocation end = node.range()->end();
        const bool settled = end.line >= 0 && static_cast<std::size_t>(end.line) < map.size() &&
                             end.column < map[static_cast<std::size_t>(end.line)];
        return !settled;
    }

    std::vector<MarkupFlatResult> text(const Markup& node, const std::string& string) const {
        // Text at the open end may hold markup whose closing half has not arrived, so it is split
        // into predicted pieces instead of being shown as it stands.
        if (reachesStreamedEnd(node)) return Flatter::streamingText(string);
        return single(styled(string, Flatter::bodyAttributes()));
    }

    std::vector<MarkupFlatResult> link(const Markup& node, const std::optional<std::string>& destination) {
        // With an adapter that does not render links the label alone is shown, in body style, and
        // the address is left out.
        if (!Adapter::rendersLinks)
            return single(styled(childrenText(node).string(), Flatter::bodyAttributes()));
        if (!destination) return single(styled(plainTextOf(node), Flatter::bodyAttributes()));
        const auto& d = *destination;
        const auto url = Foundation::URL::fromString(d);
        // An address that does not parse is shown as written in place of the label, so the reader
        // sees where the link pointed.
        if (!url) return single(styled(d, Flatter::bodyAttributes()));
        std::string label = childrenText(node).string();
        // An image inside a link yields no text, so a link around nothing but an image arrives
        // here with an empty label and shows its address.
        if (label.empty()) label = d;
        // Tested before the policy below: a heading anchor keeps its label as plain text and is
        // not replaced by its address.
        if (VTMarkdownUtils::isHeadingAnchorLink(d)) return single(styled(label, Flatter::bodyAttributes()));
        // Schemes answers may not open go the way of an address that does not parse.
        if (!MarkdownLinkPolicy::route(*url)) return single(styled(d, Flatter::bodyAttributes()));
        // The label was reduced to its characters, so strong or code styling inside it gives way
        // to one uniform link style.
        return single(styled(label, linkAttributes(*url)));
    }

    std::vector<MarkupFlatResult> image(const Markup& node, const std::optional<std::string>& source) const {
        // The enclosing link already stands for the target; a second address inside its label
        // would compete with it. `link` copes with the empty label this can leave.
        if (const auto& parent = node.parent(); parent && parent->rawData().kind() == Kind::link) return {};
        auto text = imageLink(source);
        if (!text) return {};
        return single(std::move(*text));
    }

    std::vector<MarkupFlatResult> symbolLink(const std::optional<std::string>& destination) const {
        if (!destination) return {};
        // The destination goes through the same policy as image sources, so an address that may
        // not be opened is shown without a link.
        const auto url = MarkdownLinkPolicy::openableURL(*destination);
        if (!url) return single(NSAttributedString(*destination));
        return single(styled(*destination, linkAttributes(*url)));
    }

    NSAttributedString inlineFormula(const std::string& latex) const {
        const auto& c = config();
        const auto rendered =
            MathString::inlineRenderer()(latex, c.latexColor, c.latexFontSize, c.bodyBaselineOffset);
        // When the renderer gives nothing, the formula's source is shown as body text, so the
        // reader does not lose it.
        if (!rendered) return styled(latex, Flatter::bodyAttributes());
        return *rendered->string;
    }

    NSAttributedString citation(std::int64_t n, bool isReference) const {
        // Both values are set together or not at all; the check before the badge is drawn relies
        // on that.
        std::optional<CitationMaker::Display> display;
        std::optional<CitationMaker::ClickableAttachment::AttachmentType> type;
        if (isReference) {
            // A reference needs an adapter that resolves them, a resolver in the context and an
            // answer from it. If one is absent, the written marker is shown instead.
            if (Adapter::resolvesReferences && context.referenceDisplayResolver) {
                if (auto resolved = context.referenceDisplayResolver(n)) {
                    display = resolved->display;
                    type = CitationMaker::ClickableAttachment::AttachmentType::reference(
                        n, resolved->responseId);
                }
            }
        } else if (context.citationDisplayResolver) {
            if (auto shown = context.citationDisplayResolver(n)) {
                // The badge shows the resolver's number while the attachment keeps the document's
                // own. Citation 12 may be displayed as 3, yet a tap still identifies citation 12.
                display = CitationMaker::Display::number(*shown);
                type = CitationMaker::ClickableAttachment::AttachmentType::citation(n);
            }
        }
        if (!display || !type) {
            // An unresolved citation stays readable as its marker, such as "[citation:12]" or
            // "[reference:12]".
            const std::string marker =
                std::string(isReference ? "[reference:" : "[citation:") + std::to_string(n) + "]";
            return styled(marker, Flatter::bodyAttributes());
        }
        // The badge is drawn for the interface style in force now. The image is fixed once it is
        // in the string, so another style needs the text to be flattened again.
        const auto style = CitationMaker::currentInterfaceStyle();
        const auto badge = CitationMaker::badgeImage(*display, style);
        auto attachment = CitationMaker::ClickableAttachment::make(*type);
        attachment->image = badge;
        // The bounds follow the badge's own size and sit one point below the baseline. Without an
        // image they are left as they were made.
        if (badge) attachment->bounds = {0, -1, badge->size().width, badge->size().height};
        // The attachment string is built without text attributes, so an invisible body-styled
        // character goes in front of it.
        NSAttributedString out = styled(kZeroWidthNonJoiner, Flatter::bodyAttributes());
        out.append(NSAttributedString::withAttachment(attachment));
        return out;
    }

    // Table cells: one string whatever the content.
    NSAttributedString cellText(const Markup& node) {
        NSAttributedString out;
        for (const auto& child : node.children())
            if (auto piece = cellPiece(*child)) out.append(*piece);
        return out;
    }

    std::optional<NSAttributedString> cellPiece(const Markup& node) {
        // The same limit and counter as in `flatten`, so a cell that switches between the two
        // walks is still bounded as a whole.
        if (depth >= Flatter::maxInlineDepth) return styled(plainTextOf(node), Flatter::bodyAttributes());
        ++depth;
        auto out = cellPieceKind(node);
        --depth;
        return out;
    }

    std::optional<NSAttributedString> cellPieceKind(const Markup& node) {
        const RawMarkupData& data = node.rawData();
        switch (data.kind()) {
            case Kind::paragraph:
                return cellText(node);
            case Kind::heading: {
                NSAttributedString text = cellText(node);
                const auto level = data.getIf<RawMarkupData::heading>()->level;
                // Applies the same styling as `heading`, but returns the string even when it is
                // empty, since appending an empty piece changes nothing.
                if (level >= 1 && level <= 6 && !text.empty()) styleHeading(text, static_cast<int>(level));
                return text;
            }
            case Kind::strong: {
                NSAttributedString text = cellText(node);
                applyFontWeight(text, UIFontWeightMedium);
                return text;
            }
            case Kind::emphasis: {
                NSAttributedString text = styled("*", Flatter::bodyAttributes());
                text.append(cellText(node));
                text.append(styled("*", Flatter::bodyAttributes()));
                return text;
            }
            case Kind::text: {
                NSAttributedString text;
                // A streamed text node can come back as several predicted pieces; a cell needs
                // them in one string.
                for (auto& r : this->text(node, data.getIf<RawMarkupData::text>()->string))
                    if (r.isText()) text.append(r.textValue());
                return text;
            }
            case Kind::inlineCode:
            case Kind::customInline:
            case Kind::htmlBlock:
                return leafText(data);
            case Kind::inlineHTML: {
                const auto& html = data.getIf<RawMarkupData::inlineHTML>()->html;
                // Table rows cannot hold a line break in their source, so this tag is how a cell
                // asks for one. The comparison is exact: any other tag is shown as its source.
                if (html == "<br>" || html == "<br/>") return styled("\n", Flatter::breakAttributes());
                return styled(html, Flatter::bodyAttributes());
            }
            case Kind::image:
                return imageLink(data.getIf<RawMarkupData::image>()->source);
            case Kind::link:
            case Kind::symbolLink:
            case Kind::inlineAttributes:
            case Kind::vantorelLatex:
            case Kind::vantorelCitation:
            case Kind::lineBreak:
            case Kind::softBreak:
            case Kind::strikethrough: {
                const bool before = inlineBlockFormulas;
                // With this on, a block formula comes back as text; otherwise the loop below would
                // skip it and leave a gap in the cell.
                inlineBlockFormulas = true;
                NSAttributedString text;
                // Calls `flattenKind` and not `flatten`, because `cellPiece` has already counted
                // this node towards the depth.
                for (auto& r : flattenKind(node))
                    if (r.isText()) text.append(r.textValue());
                inlineBlockFormulas = before;
                return text;
            }
            default:
                // Lists, code blocks, tables and other blocks have no form within a single string,
                // so a cell leaves them out.
                return std::nullopt;
        }
    }
};

}  // namespace

// Starts at nesting level 0 and returns the runs unmerged; callers that want one result per
// stretch of prose use `flattenWhole`.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::flatten(const Markup& markup,
                                                              const DocumentContext& context) {
    return FlattenPass<Adapter>{context}.flatten(markup);
}

// Treats the node as a container whatever its kind, so a quote passed here yields its children
// instead of itself.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::flattenContainer(const Markup& markup,
                                                                       const DocumentContext& context) {
    return FlattenPass<Adapter>{context}.flattenContainer(markup);
}

template <MarkdownAdapter Adapter>
NSMutableAttributedString MarkupFlatter<Adapter>::childrenText(const Markup& markup,
                                                               const DocumentContext& context) {
    return FlattenPass<Adapter>{context}.childrenText(markup);
}

// Gives one result per predicted piece, in order and unmerged; both the container walk and the
// cell walk join them afterwards.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::streamingText(std::string_view text) {
    std::vector<MarkupFlatResult> out;
    for (const auto& node : VTMarkdownUtils::predictTextNodes(text)) {
        using Piece = VTMarkdownUtils::MarkdownTextPredictionNode::Case;
        switch (node.kind) {
            case Piece::text:
                out.push_back(MarkupFlatResult::text(NSAttributedString(node.slice, bodyAttributes())));
                break;
            case Piece::strong: {
                // Body style first and the weight second, as for parsed strong text, so the look
                // does not jump when the closing marker arrives and the parser takes over.
                NSAttributedString piece(node.slice, bodyAttributes());
                applyFontWeight(piece, UIFontWeightMedium);
                out.push_back(MarkupFlatResult::text(std::move(piece)));
                break;
            }
            case Piece::inlineCode:
                out.push_back(MarkupFlatResult::text(NSAttributedString(node.slice, inlineCodeAttributes())));
                break;
        }
    }
    return out;
}

// Tells whether a child wants a break between itself and a neighbour that wants one too. Inline
// kinds such as strong, link and code span do not, which keeps a sentence in one piece. A formula
// depends on its form: a block formula does, an inline one does not.
template <MarkdownAdapter Adapter>
bool MarkupFlatter<Adapter>::isSeparable(const Markup& markup) {
    switch (markup.rawData().kind()) {
        case Kind::codeBlock:
        case Kind::orderedList:
        case Kind::unorderedList:
        case Kind::table:
        case Kind::vantorelMermaid:
        case Kind::blockQuote:
        case Kind::heading:
        case Kind::paragraph:
        case Kind::document:
        case Kind::thematicBreak:
        case Kind::htmlBlock:
        case Kind::text:
        case Kind::inlineAttributes:
        case Kind::blockDirective:
        case Kind::customBlock:
        case Kind::doxygenParam:
        case Kind::doxygenDiscussion:
        case Kind::doxygenNote:
        case Kind::doxygenReturns:
            return true;
        case Kind::vantorelLatex:
            return markup.rawData().getIf<RawMarkupData::vantorelLatex>()->isBlock;
        default:
            return false;
    }
}

// Picks the shorter separator for blocks that are normally drawn as views of their own. Everything
// listed here is also separable, which the container walk needs before it looks at this answer.
template <MarkdownAdapter Adapter>
bool MarkupFlatter<Adapter>::isStandalone(const Markup& markup) {
    switch (markup.rawData().kind()) {
        case Kind::codeBlock:
        case Kind::orderedList:
        case Kind::unorderedList:
        case Kind::table:
        case Kind::vantorelMermaid:
        case Kind::blockQuote:
            return true;
        case Kind::vantorelLatex:
            return markup.rawData().getIf<RawMarkupData::vantorelLatex>()->isBlock;
        default:
            return false;
    }
}

// Keeps the order and joins text across separators: text "a", text "b", a table and text "c"
// become "ab", the table and "c". Empty text disappears, so a list of nothing but empty runs gives
// an empty list.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::mergeTexts(std::vector<MarkupFlatResult> results) {
    std::vector<MarkupFlatResult> out;
    out.reserve(results.size());
    NSAttributedString pending;
    for (auto& r : results) {
        if (r.isText()) {
            pending.append(r.textValue());
            continue;
        }
        // A block ends the current run. `std::exchange` leaves `pending` as a fresh empty string,
        // where a plain move would leave its content unspecified for the next append.
        if (!pending.empty())
            out.push_back(MarkupFlatResult::text(std::exchange(pending, NSAttributedString())));
        out.push_back(std::move(r));
    }
    // The last run has no block after it to push it out.
    if (!pending.empty()) out.push_back(MarkupFlatResult::text(std::move(pending)));
    return out;
}

template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::flattenWhole(const Markup& markup,
                                                                   const DocumentContext& context,
                                                                   int nestingLevel) {
    return mergeTexts(FlattenPass<Adapter>{context, nestingLevel}.flatten(markup));
}

// Each child is merged on its own: two paragraphs of a list item stay two text views, stacked with
// the item's gap, instead of running into one another without a break.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::flattenChildren(const Markup& markup,
                                                                      const DocumentContext& context,
                                                                      int nestingLevel) {
    std::vector<MarkupFlatResult> out;
    // One pass serves all children; its depth is back at 0 after each, so every child gets the
    // full depth allowance. No separators are added between them.
    FlattenPass<Adapter> pass{context, nestingLevel};
    for (const auto& child : markup.children())
        for (auto& r : mergeTexts(pass.flatten(*child))) out.push_back(std::move(r));
    return out;
}

// The document's own pass would flatten its children one level down, as here.
template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::flattenDocumentChildren(
    const Markup& document, std::int64_t first, std::int64_t last, const DocumentContext& context,
    ContainerState& state, int nestingLevel) {
    std::vector<MarkupFlatResult> out;
    FlattenPass<Adapter> pass{context, nestingLevel};
    // Makes the depth limit fall on the same nodes whether the document is flattened whole or in
    // ranges.
    pass.depth = 1;
    // The range is half open and clipped to the document: with five children, 3 to 9 covers
    // children 3 and 4, and a negative start begins at 0. Passing the same `state` to the next
    // range, starting where this one ended, gives the separators of a single run. The results are
    // not merged across children.
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i < last && i < document.childCount(); ++i)
        pass.flattenContainerChild(*document.childAt(i), state, out);
    return out;
}

template <MarkdownAdapter Adapter>
std::vector<MarkupFlatResult> MarkupFlatter<Adapter>::flattenQuoteChildren(const Markup& markup,
                                                                           const DocumentContext& context,
                                                                           int nestingLevel) {
    if (markup.rawData().kind() != Kind::blockQuote) return {};
    // Goes straight to the container walk, because `flatten` would answer a quote with the quote
    // node itself and the view would be handed its own node again.
    return mergeTexts(FlattenPass<Adapter>{context, nestingLevel}.flattenContainer(markup));
}

// Runs with a pass of its own, so neither depth nor formula handling carries over from one cell to
// the next.
template <MarkdownAdapter Adapter>
NSMutableAttributedString MarkupFlatter<Adapter>::cellText(const Markup& markup,
                                                           const DocumentContext& context) {
    return FlattenPass<Adapter>{context}.cellText(markup);
}

template <MarkdownAdapter Adapter>
std::optional<NSAttributedString> MarkupFlatter<Adapter>::cellPiece(const Markup& markup,
                                                                    const DocumentContext& context) {
    return FlattenPass<Adapter>{context}.cellPiece(markup);
}

// The base style of prose, read from the adapter's configuration at each call. Links start from it
// and change the colour, so a change here reaches them too.
template <MarkdownAdapter Adapter>
NSAttributes MarkupFlatter<Adapter>::bodyAttributes() {
    const auto& c = Adapter::config();
    NSAttributes a;
    a.font = UIFont::systemFont(c.bodyFontSize, UIFontWeightRegular);
    a.paragraphStyle = fixedLineStyle(c.bodyLineHeight, c.bodyFontSize);
    a.baselineOffset = c.bodyBaselineOffset;
    a.foregroundColor = c.bodyColor;
    return a;
}

// Uses line metrics separate from those of the body text, so a line holding a code span can differ
// in height if the two configurations do.
template <MarkdownAdapter Adapter>
NSAttributes MarkupFlatter<Adapter>::inlineCodeAttributes() {
    const auto& c = Adapter::config();
    NSAttributes a;
    a.font = c.inlineCodeFont;
    a.paragraphStyle = fixedLineStyle(c.inlineCodeConfig.lineHeight, c.inlineCodeConfig.fontSize);
    a.baselineOffset = c.inlineCodeConfig.baselineOffset;
    a.foregroundColor = c.inlineCodeColor;
    return a;
}

// Font size and line height are the same value, which gives a multiple of 1, so an empty line
// between two paragraphs is exactly `lineBreakHeight` tall. There is no colour because a break
// draws nothing.
template <MarkdownAdapter Adapter>
NSAttributes MarkupFlatter<Adapter>::breakAttributes() {
    const auto& c = Adapter::config();
    NSAttributes a;
    a.font = UIFont::systemFont(c.lineBreakHeight, UIFontWeightRegular);
    a.paragraphStyle = fixedLineStyle(c.lineBreakHeight, c.lineBreakHeight);
    a.baselineOffset = 0;
    return a;
}

// Expects a level from 1 to 6, which both callers of `styleHeading` check. The weight is regular
// here and raised to bold there, and the missing colour lets the text keep what it has.
template <MarkdownAdapter Adapter>
NSAttributes MarkupFlatter<Adapter>::headingAttributes(int level) {
    const FontConfig& h = Adapter::config().headingConfig(level);
    NSAttributes a;
    a.font = UIFont::systemFont(h.fontSize, UIFontWeightRegular);
    a.paragraphStyle = fixedLineStyle(h.lineHeight, h.fontSize);
    a.baselineOffset = h.baselineOffset;
    return a;
}

// The templates and the pass they use are local to this file, so each adapter in use must be
// instantiated here.
template struct MarkupFlatter<ResponseMarkdownAdapter>;
template struct MarkupFlatter<ThinkingMarkdownAdapter>;
