#include "src/Views/UIKit/Markdown/Nodes/MarkdownCodeBlockTextView.hpp"

#include <algorithm>
#include <array>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/highlight/SyntaxHighlighter.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/NSTextContainer.hpp"

using namespace UIKit;

namespace {

// One highlighter for the process, made on first use; absent when the system's grammars are
// missing, and code then shows plain.
Highlight::SyntaxHighlighter* sharedHighlighter() {
    static const std::unique_ptr<Highlight::SyntaxHighlighter> highlighter = [] {
        auto made = Highlight::SyntaxHighlighter::make(
            Foundation::Bundle::main().resourcePath() / "highlight", "xcode");
        if (!made) {
            Foundation::log(Foundation::LogLevel::error,
                            "no syntax highlighting: the language definitions are missing");
            return std::unique_ptr<Highlight::SyntaxHighlighter>();
        }
        return std::move(*made);
    }();
    return highlighter.get();
}

// The length of a space separator (or tab) at the start of text, 0 for anything else.
std::size_t leadingSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    if (s[0] == ' ' || s[0] == '\t') return 1;
    static constexpr std::array<std::string_view, 17> wide{
        "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
        "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000", "\uFEFF"};
    for (const auto w : wide)
        if (s.starts_with(w)) return w.size();
    return 0;
}

std::size_t trailingSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    if (s.back() == ' ' || s.back() == '\t') return 1;
    for (std::size_t n = 2; n <= 3 && n <= s.size(); ++n)
        if (leadingSpaceLength(s.substr(s.size() - n)) == n) return n;
    return 0;
}

// A wrapped code line goes on at its own indentation, up to this many columns, so that deep code
// keeps room for its text.
constexpr int maxHangingColumns = 16;

// The advance of one character of a monospaced font.
CGFloat monospacedAdvance(const UIFontPtr& font) {
    constexpr int sample = 10;
    NSAttributes attributes;
    attributes.font = font;
    NSTextStorage storage(NSAttributedString(std::string(sample, '0'), attributes));
    auto container = NSTextContainer::make();
    container->lineFragmentPadding = 0;
    auto manager = std::make_shared<NSLayoutManager>();
    manager->addTextContainer(container);
    storage.addLayoutManager(manager);
    return manager->usedRectForTextContainer().size.width / sample;
}

// The columns the spaces and tabs at the start of a line take (tab stops every 8 columns).
int leadingColumns(std::string_view line) {
    int columns = 0;
    for (const char c : line) {
        if (c == ' ')
            ++columns;
        else if (c == '\t')
            columns = (columns / 8 + 1) * 8;
        else
            break;
    }
    return columns;
}

// The coloured code in the block's font and line height, each indented line wrapping under its own
// first letter rather than at the left edge. One pass over the runs: a block of thousands of lines
// must not cost a look at every run per line.
NSAttributedString styledCode(const NSAttributedString& coloured, const UIFontPtr& font,
                              const NSParagraphStyle& paragraph, CGFloat advance) {
    const std::string& s = coloured.string();
    NSAttributedString out;
    std::size_t byte = 0;
    std::optional<NSParagraphStyle> hanging;  // the style of the current line's characters, if indented
    bool atLineStart = true;
    for (const auto& run : coloured.runs()) {
        std::size_t end = byte;
        for (std::size_t units = 0; units < run.range.length && end < s.size();) {
            const auto lead = static_cast<unsigned char>(s[end]);
            const std::size_t n = lead < 0x80           ? 1
                                  : (lead >> 5) == 0x6  ? 2
                                  : (lead >> 4) == 0xE  ? 3
                                  : (lead >> 3) == 0x1E ? 4
                                                        : 1;
            units += n == 4 ? 2 : 1;
            end = std::min(end + n, s.size());
        }
        NSAttributes attributes = run.attributes;
        attributes.font = font;
        while (byte < end) {
            if (atLineStart) {
                const std::size_t lineEnd = std::min(s.find('\n', byte), s.size());
                const int columns = std::min(leadingColumns(std::string_view(s).substr(byte, lineEnd - byte)),
                                             maxHangingColumns);
                hanging.reset();
                if (columns > 0) {
                    hanging = paragraph;
                    hanging->headIndent = columns * advance;
                }
                atLineStart = false;
            }
            if (s[byte] == '\n') {
                attributes.paragraphStyle = paragraph;
                out.append(std::string_view(s).substr(byte, 1), attributes);
                ++byte;
                atLineStart = true;
                continue;
            }
            const std::size_t stop = std::min(s.find('\n', byte), end);
            attributes.paragraphStyle = hanging ? *hanging : paragraph;
            out.append(std::string_view(s).substr(byte, stop - byte), attributes);
            byte = stop;
        }
    }
    return out;
}

}  // namespace

std::string_view trimmedCodeSpaces(std::string_view code) {
    while (const std::size_t n = leadingSpaceLength(code)) code.remove_prefix(n);
    while (const std::size_t n = trailingSpaceLength(code)) code.remove_suffix(n);
    return code;
}

std::string trimmingCodeSpaces(std::string_view code) {
    return std::string(trimmedCodeSpaces(code));
}

template <MarkdownAdapter Adapter>
MarkdownCodeBlockTextView<Adapter>::MarkdownCodeBlockTextView(bool selectable) : config(Adapter::config()) {
    setBackgroundColor(UIColor(0, 0));
    setEditable(false);
    setScrollEnabled(false);
    setSelectable(selectable);
    showsVerticalScrollIndicator = false;
    showsHorizontalScrollIndicator = false;
    measuresWithOwnLayout = true;
    setTextContainerInset({0, 0, 0, 0});
    textContainer().lineFragmentPadding = 0;
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::update(std::string code, std::optional<std::string> language,
                                                bool written) {
    code_ = std::move(code);
    language_ = std::move(language);
    written_ = written;
    highlight();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::highlight() {
    ++highlightCount_;
    const bool dark = traitCollection().userInterfaceStyle == UIUserInterfaceStyle::dark;
    auto* highlighter = sharedHighlighter();
    if (highlighter) highlighter->setTheme(dark ? "atom-one-dark" : "xcode");
    const std::string_view trimmed = trimmedCodeSpaces(code_);

    // Lines before the last one shown keep their colours: each line's colours follow from the lines
    // before it only.
    if (kept_ && (kept_->language != language_ || kept_->dark != dark || !trimmed.starts_with(kept_->code) ||
                  coloured_.length() < kept_->units))
        kept_.reset();
    const bool continues = kept_.has_value();
    if (!continues) {
        // Coloured anew: what is shown and what was sent ahead are of other colours.
        shownAsColoured_ = 0;
        ahead_.reset();
    }
    std::string_view tail = trimmed.substr(kept_ ? kept_->code.size() : 0);

    // Code being written is taken in a frame's share at a time, in whole lines, its last line coming
    // once every line before it is in. When the view has its width it is set beside the main thread,
    // and the share is of colouring only.
    const bool colours = highlighter && language_ && *language_ != "text";
    const bool sendsAhead = (written_ || ahead_.waiting() || colourBehind_) && textContainer().size.width > 0;
    bool behind = false;
    if (sendsAhead || written_ || isTakingIn()) {
        const std::size_t room = TextIntake::take(tail.size(), sendsAhead ? 1 : TextIntake::codeCost);
        // Code the frame has no room for waits, showing what it shows, for a grammar not built yet,
        // which is built apart: a frame that is full already does not build one too. What comes
        // whole comes with its grammar, as short text does.
        if (room < tail.size() && colours && highlighter->needsGrammar(*language_)) {
            highlighter->prepareGrammar(*language_);
            return startTakingIn();
        }
        if (room < tail.size()) {
            behind = true;
            const std::size_t lineEnd = room == 0 ? std::string_view::npos : tail.rfind('\n', room - 1);
            if (lineEnd != std::string_view::npos) {
                tail = tail.substr(0, lineEnd + 1);
            } else if (room > 0) {
                // A line longer than a frame's share comes whole.
                const std::size_t next = tail.find('\n', room);
                if (next == std::string_view::npos)
                    behind = false;
                else
                    tail = tail.substr(0, next + 1);
            } else {
                tail = {};
            }
        }
    }
    colourBehind_ = sendsAhead && behind;
    if (behind && tail.empty() && continues) return sendsAhead ? showColoured() : startTakingIn();

    std::optional<NSAttributedString> text;
    std::shared_ptr<const Highlight::SyntaxHighlighter::LineState> atLastLine;
    if (colours) {
        const auto* before = kept_ ? kept_->atLastLine.get() : nullptr;
        if (auto coloured = highlighter->highlight(tail, *language_, before)) {
            text = std::move(coloured->text);
            atLastLine = std::move(coloured->atLastLine);
        }
    }
    if (!text) {
        NSAttributes plain;
        plain.foregroundColor = config.blockCodeColor;
        text = NSAttributedString(tail, plain);
    }
    NSParagraphStyle paragraph;
    paragraph.lineHeightMultiple = config.blockCodeLineHeight / config.blockCodeFont->lineHeight();
    static const CGFloat advance = monospacedAdvance(config.blockCodeFont);
    NSAttributedString styled = styledCode(*text, config.blockCodeFont, paragraph, advance);

    if (!kept_) kept_ = Kept{{}, 0, nullptr, language_, dark};
    const std::size_t from = kept_->units;
    if (const std::size_t lastLine = tail.rfind('\n'); lastLine != std::string_view::npos) {
        kept_->code.append(tail.substr(0, lastLine + 1));
        kept_->units += styled.utf16Offset(lastLine + 1);
        kept_->atLastLine = std::move(atLastLine);
    }
    if (continues) {
        shownAsColoured_ = std::min(shownAsColoured_, coloured_.byteOffset(from));
        coloured_.replaceCharacters({from, coloured_.length() - from}, styled);
    } else
        coloured_ = std::move(styled);
    if (sendsAhead) return showColoured();
    showUpTo(coloured_.string().size());
    if (behind)
        startTakingIn();
    else
        steps_.stop();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::startTakingIn() {
    steps_.start([this] {
        const std::size_t shown = attributedText().string().size();
        highlight();
        if (attributedText().string().size() != shown) TextIntake::grew(*this);
        return isTakingIn();
    });
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::showColoured() {
    const std::size_t size = coloured_.string().size();
    // A little more comes at once; more than that is sent, from where the last text sent or the text
    // shown ends.
    if (ahead_.waiting() || size - std::min(size, shownAsColoured_) > TextIntake::smallBytes) {
        const std::size_t from = std::max(ahead_.sent(), shownAsColoured_);
        if (from >= size || !ahead_.send(layoutManager(), coloured_, from)) {
            if (!ahead_.waiting()) showUpTo(size);
        }
    } else {
        showUpTo(size);
    }
    if (!takeInSet() && !colourBehind_) return steps_.stop();
    steps_.start([this] {
        const std::size_t shown = attributedText().string().size();
        // The next share of the code is coloured, or what is set of it shown.
        const bool more = colourBehind_ ? (highlight(), true) : takeInSet();
        if (attributedText().string().size() != shown) TextIntake::grew(*this);
        return more && (colourBehind_ || isTakingIn());
    });
}

template <MarkdownAdapter Adapter>
bool MarkdownCodeBlockTextView<Adapter>::takeInSet() {
    const std::string& all = coloured_.string();
    const std::size_t ready = std::min(ahead_.ready(), all.size());
    if (!ahead_.waiting() && ready == all.size()) {
        showUpTo(all.size());
        return false;
    }
    // The lines set so far, whole: the last line's colours can change as it grows.
    const std::size_t lineEnd = ready == 0 ? std::string::npos : all.rfind('\n', ready - 1);
    if (lineEnd != std::string::npos && lineEnd + 1 > attributedText().string().size()) showUpTo(lineEnd + 1);
    return attributedText().string().size() != all.size() || ahead_.waiting();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::showUpTo(std::size_t end) {
    const std::size_t shown = attributedText().string().size();
    // What is shown as coloured_ has it stays, and is not laid out again.
    const std::size_t common = std::min({shownAsColoured_, end, shown});
    if (common == end && shown == end) return;
    const std::size_t units = coloured_.utf16Offset(common);
    const std::size_t endUnits = coloured_.utf16Offset(end);
    if (common == 0)
        setAttributedText(coloured_.attributedSubstring({0, endUnits}));
    else
        replaceCharacters({units, attributedText().length() - units},
                          coloured_.attributedSubstring({units, endUnits - units}));
    shownAsColoured_ = end;
}

template class MarkdownCodeBlockTextView<ResponseMarkdownAdapter>;
template class MarkdownCodeBlockTextView<ThinkingMarkdownAdapter>;
