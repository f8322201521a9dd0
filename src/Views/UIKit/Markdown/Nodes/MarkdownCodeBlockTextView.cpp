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

}  // namespace

std::string trimmingCodeSpaces(std::string_view code) {
    while (const std::size_t n = leadingSpaceLength(code)) code.remove_prefix(n);
    while (const std::size_t n = trailingSpaceLength(code)) code.remove_suffix(n);
    return std::string(code);
}

template <MarkdownAdapter Adapter>
MarkdownCodeBlockTextView<Adapter>::MarkdownCodeBlockTextView(bool selectable) : config(Adapter::config()) {
    setBackgroundColor(UIColor(0, 0));
    setEditable(false);
    setScrollEnabled(false);
    setSelectable(selectable);
    showsVerticalScrollIndicator = false;
    showsHorizontalScrollIndicator = false;
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::update(std::string code, std::optional<std::string> language) {
    code_ = std::move(code);
    language_ = std::move(language);
    highlight();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::highlight() {
    ++highlightCount_;
    const bool dark = traitCollection().userInterfaceStyle == UIUserInterfaceStyle::dark;
    auto* highlighter = sharedHighlighter();
    if (highlighter) highlighter->setTheme(dark ? "atom-one-dark" : "xcode");
    const std::string trimmed = trimmingCodeSpaces(code_);

    std::optional<NSAttributedString> text;
    if (highlighter && language_ && *language_ != "text") text = highlighter->highlight(trimmed, *language_);
    if (!text) {
        NSAttributes plain;
        plain.foregroundColor = config.blockCodeColor;
        text = NSAttributedString(trimmed, plain);
    }
    NSAttributes whole;
    whole.font = config.blockCodeFont;
    NSParagraphStyle paragraph;
    paragraph.lineHeightMultiple = config.blockCodeLineHeight / config.blockCodeFont->lineHeight();
    whole.paragraphStyle = paragraph;
    text->addAttributes(whole, text->fullRange());
    // Each indented line wraps under its own first letter, not at the left edge.
    static const CGFloat advance = monospacedAdvance(config.blockCodeFont);
    const std::string& characters = text->string();
    for (std::size_t start = 0; start < characters.size();) {
        const std::size_t end = std::min(characters.find('\n', start), characters.size());
        const int columns = std::min(leadingColumns(std::string_view(characters).substr(start, end - start)),
                                     maxHangingColumns);
        if (columns > 0) {
            NSAttributes hanging;
            hanging.paragraphStyle = paragraph;
            hanging.paragraphStyle->headIndent = columns * advance;
            const std::size_t from = text->utf16Offset(start), to = text->utf16Offset(end);
            text->addAttributes(hanging, {from, to - from});
        }
        start = end + 1;
    }

    setTextContainerInset({0, 0, 0, 0});
    textContainer().lineFragmentPadding = 0;
    setAttributedText(*text);
}

template class MarkdownCodeBlockTextView<ResponseMarkdownAdapter>;
template class MarkdownCodeBlockTextView<ThinkingMarkdownAdapter>;
