#include "src/Views/UIKit/Markdown/Nodes/MarkdownCodeBlockTextView.hpp"

#include <algorithm>
#include <array>
#include <map>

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
                            made.error() == Highlight::HighlighterError::engineMissing
                                ? "no syntax highlighting: the grammar engine cannot be loaded"
                                : "no syntax highlighting: the language definitions are missing");
            return std::unique_ptr<Highlight::SyntaxHighlighter>();
        }
        return std::move(*made);
    }();
    return highlighter.get();
}

// The highlighter of the thread that colours code being written beside the main thread; made there on
// first use and never destroyed, as that thread may colour while the program ends.
Highlight::SyntaxHighlighter* workerHighlighter(const std::filesystem::path& definitions) {
    static Highlight::SyntaxHighlighter* const highlighter = [&definitions] {
        auto made = Highlight::SyntaxHighlighter::make(definitions, "xcode");
        return made ? made->release() : nullptr;
    }();
    return highlighter;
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

// The block's lines at its line height.
NSParagraphStyle codeParagraph(const MarkdownConfig& config) {
    NSParagraphStyle paragraph;
    paragraph.lineHeightMultiple = config.blockCodeLineHeight / config.blockCodeFont->lineHeight();
    return paragraph;
}

CGFloat codeAdvance(const MarkdownConfig& config) {
    static std::map<UIFontPtr, CGFloat> advances;
    const auto found = advances.find(config.blockCodeFont);
    if (found != advances.end()) return found->second;
    return advances[config.blockCodeFont] = monospacedAdvance(config.blockCodeFont);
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
    wasWritten_ = written_;
    written_ = written;
    highlight();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::highlight() {
    ++highlightCount_;
    const std::string_view trimmed = trimmedCodeSpaces(code_);
    // No code yet, none shown: nothing to colour, and no highlighter to open for it (a diagram's source
    // waits so, hidden behind its picture).
    if (trimmed.empty() && attributedText().length() == 0 && !kept_ && making_.empty()) return steps_.stop();
    const bool dark = traitCollection().userInterfaceStyle == UIUserInterfaceStyle::dark;
    auto* highlighter = sharedHighlighter();
    if (highlighter) highlighter->setTheme(dark ? "atom-one-dark" : "xcode");

    // Lines before the last one shown keep their colours: each line's colours follow from the lines
    // before it only.
    const bool anew = kept_ && (kept_->language != language_ || kept_->dark != dark ||
                                !trimmed.starts_with(kept_->code) || coloured_.length() < kept_->units);
    if (anew) kept_.reset();
    // What is being made goes on from the lines kept (or from the start) with lines the code still has;
    // a piece that does not is called off, and those after it, which go on from it.
    std::size_t covered = kept_ ? kept_->code.size() : 0;
    for (std::size_t i = 0; i < making_.size(); ++i) {
        const Making& piece = *making_[i];
        if (anew || piece.language != language_ || piece.dark != dark ||
            trimmed.substr(covered, piece.wholeLines) != std::string_view(piece.code).substr(0, piece.wholeLines)) {
            while (making_.size() > i) {
                NSLayoutManager::cancelPreparedLayout(making_.back()->ticket);
                making_.pop_back();
            }
            break;
        }
        covered += piece.wholeLines;
    }
    const bool continues = kept_.has_value();
    if (!continues && making_.empty()) {
        // Coloured anew: what is shown and what was sent ahead are of other colours.
        shownAsColoured_ = 0;
        ahead_.reset();
    }
    const bool colours = highlighter && language_ && *language_ != "text";
    const bool wasMaking = !making_.empty();
    const bool allMade = takeMade(dark);
    std::string_view tail = trimmed.substr(kept_ ? kept_->code.size() : 0);

    // Code being written, or still being taken in once written, is coloured, styled and set beside the
    // main thread, more than a little of it at a time: the main thread shows its lines once they are
    // made. What was made is all of it. So is the rest of code written up to the answer's end, which
    // can bring many lines with it after the view had taken all in.
    const bool ended = wasWritten_ && continues;
    if ((written_ || isTakingIn() || wasMaking || ended) && colours && !colourHere_ &&
        textContainer().size.width > 0 && highlighter->definitionFor(*language_)) {
        const std::size_t colouredEnd = coloured_.string().size();
        if (allMade && kept_ && colouredEnd == trimmed.size() &&
            std::string_view(coloured_.string()).substr(kept_->code.size()) == tail) {
            showUpTo(colouredEnd);
            return steps_.stop();
        }
        // What arrived after the pieces sent goes after them, unless the last one has it already.
        std::string_view rest = trimmed.substr(covered);
        if (!making_.empty() && std::string_view(making_.back()->code).substr(making_.back()->wholeLines) == rest)
            rest = {};
        if (!making_.empty() || rest.size() * TextIntake::codeCost > TextIntake::smallBytes) {
            if (highlighter->needsGrammar(*language_)) {
                highlighter->prepareGrammar(*language_);
                return startTakingIn();
            }
            // What comes back is shown from a frame's allowance: a piece is at most a frame's share, in
            // whole lines, and all go at once, so that colouring one overlaps setting the ones before.
            // What the answer's end brings goes in quarters of that when workers set them side by
            // side, so that its last lines are set soon after they are coloured (one worker sets small
            // pieces no sooner, and each costs it more).
            const bool sideBySide = !written_ && NSLayoutManager::madeLayoutWorkers() > 1;
            const std::size_t mostMade = TextIntake::bytesPerFrame / (sideBySide ? 4 : 1);
            bool sent = true;
            while (!rest.empty() && sent) {
                std::string_view piece = rest;
                if (piece.size() > mostMade) {
                    const std::size_t lineEnd = piece.rfind('\n', mostMade - 1);
                    const std::size_t end =
                        lineEnd != std::string_view::npos ? lineEnd : piece.find('\n', mostMade);
                    if (end != std::string_view::npos) piece = piece.substr(0, end + 1);
                }
                sent = sendToMake(piece, dark);
                rest.remove_prefix(piece.size());
            }
            if (sent) return startTakingIn();
            cancelMaking();
        }
    }

    // Code being written is taken in a frame's share at a time, in whole lines, its last line coming
    // once every line before it is in. When the view has its width it is set beside the main thread,
    // and the share is of colouring only.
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
    if (behind && tail.empty() && kept_) return sendsAhead ? showColoured() : startTakingIn();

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
    takeColoured(tail, styledCode(*text, config.blockCodeFont, codeParagraph(config), codeAdvance(config)),
                 std::move(atLastLine), dark);
    if (sendsAhead) return showColoured();
    showUpTo(coloured_.string().size());
    if (behind)
        startTakingIn();
    else
        steps_.stop();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::takeColoured(
    std::string_view tail, NSAttributedString styled,
    std::shared_ptr<const Highlight::SyntaxHighlighter::LineState> atLastLine, bool dark) {
    const bool continues = kept_.has_value();
    if (!kept_) kept_ = Kept{{}, 0, nullptr, language_, dark};
    const std::size_t from = kept_->units;
    if (const std::size_t lastLine = tail.rfind('\n'); lastLine != std::string_view::npos) {
        kept_->code.append(tail.substr(0, lastLine + 1));
        kept_->units += styled.utf16Offset(lastLine + 1);
        kept_->atLastLine = std::move(atLastLine);
    }
    if (continues && coloured_.length() > 0) {
        shownAsColoured_ = std::min(shownAsColoured_, coloured_.byteOffset(from));
        coloured_.replaceCharacters({from, coloured_.length() - from}, styled);
    } else {
        // A copy, as the text shown and its layout take one (an empty block too, which a long one
        // follows): the three grow their runs alike, a frame that grows one growing the others.
        coloured_ = NSAttributedString(styled);
    }
}

template <MarkdownAdapter Adapter>
bool MarkdownCodeBlockTextView<Adapter>::sendToMake(std::string_view piece, bool dark) {
    auto making = std::make_shared<Making>();
    making->code = std::string(piece);
    making->wholeLines = piece.rfind('\n') + 1;
    making->language = language_;
    making->dark = dark;
    // The worker's highlighter goes on from the state the lines before left, as this one would: those
    // kept, or those of the piece sent before, coloured just before this one.
    std::shared_ptr<const Making> previous = making_.empty() ? nullptr : making_.back();
    auto make = [making = std::weak_ptr<Making>(making), code = making->code, language = *language_,
                 previous = std::move(previous), before = kept_ ? kept_->atLastLine : nullptr, dark,
                 font = config.blockCodeFont, paragraph = codeParagraph(config), advance = codeAdvance(config),
                 definitions = Foundation::Bundle::main().resourcePath() / "highlight"]()
        -> std::optional<NSAttributedString> {
        const auto out = making.lock();
        if (!out || (previous && !previous->coloured)) return std::nullopt;
        auto* highlighter = workerHighlighter(definitions);
        if (!highlighter) return std::nullopt;
        highlighter->setTheme(dark ? "atom-one-dark" : "xcode");
        auto coloured = highlighter->highlight(code, language, previous ? previous->atLastLine.get() : before.get());
        // A grammar that does not load leaves the block to the main thread, which shows it plain.
        if (!coloured) return std::nullopt;
        out->atLastLine = std::move(coloured->atLastLine);
        out->styled = styledCode(coloured->text, font, paragraph, advance);
        out->coloured = true;
        return out->styled;
    };
    making->ticket = layoutManager().prepareLayout(std::move(make), {config.blockCodeFont});
    if (making->ticket == 0) return false;
    making_.push_back(std::move(making));
    return true;
}

template <MarkdownAdapter Adapter>
bool MarkdownCodeBlockTextView<Adapter>::takeMade(bool dark) {
    bool took = false;
    while (!making_.empty() && NSLayoutManager::isLayoutPrepared(making_.front()->ticket)) {
        const auto& made = making_.front();
        if (!made->styled) {
            cancelMaking();
            colourHere_ = true;
            break;
        }
        // Placing its lines costs the frame; a frame with no room left shows it in the next.
        if (!TextIntake::place(made->code.size())) break;
        takeColoured(made->code, std::move(*made->styled), made->atLastLine, dark);
        making_.pop_front();
        took = true;
    }
    // What was made is set, its last line too, as short code that came whole shows it.
    if (took) showUpTo(coloured_.string().size());
    return making_.empty();
}

template <MarkdownAdapter Adapter>
void MarkdownCodeBlockTextView<Adapter>::cancelMaking() {
    for (const auto& piece : making_) NSLayoutManager::cancelPreparedLayout(piece->ticket);
    making_.clear();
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
