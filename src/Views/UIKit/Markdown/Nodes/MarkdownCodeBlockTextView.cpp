#include "src/Views/UIKit/Markdown/Nodes/MarkdownCodeBlockTextView.hpp"

#include <array>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/highlight/SyntaxHighlighter.hpp"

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

    setTextContainerInset({0, 0, 0, 0});
    textContainer().lineFragmentPadding = 0;
    setAttributedText(*text);
}

template class MarkdownCodeBlockTextView<ResponseMarkdownAdapter>;
template class MarkdownCodeBlockTextView<ThinkingMarkdownAdapter>;
