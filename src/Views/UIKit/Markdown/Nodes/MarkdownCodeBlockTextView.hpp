#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/highlight/SyntaxHighlighter.hpp"
#include "platform/uikit/UITextView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownAdapters.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TextIntake.hpp"
#include "src/foundation/Themable.hpp"

// The code of a code block: read-only, not scrolling, highlighted in the theme of its appearance
// ("xcode" light, "atom-one-dark" dark) and highlighted again when the appearance switches.
template <MarkdownAdapter Adapter>
class MarkdownCodeBlockTextView : public UIKit::UITextView, public Themable {
  public:
    explicit MarkdownCodeBlockTextView(bool selectable);
    static std::shared_ptr<MarkdownCodeBlockTextView> make(bool selectable) {
        return std::make_shared<MarkdownCodeBlockTextView>(selectable);
    }
    std::string_view className() const override { return "MarkdownCodeBlockTextView"; }

    const MarkdownConfig& config;
    const std::string& code() const { return code_; }
    const std::optional<std::string>& language() const { return language_; }

    // `written`: the code of an answer being written, which grows at its end: what arrives is taken
    // in a frame's share at a time, whole lines, the view growing as it catches up, once the grammar
    // of its language is built (apart, the first time).
    void update(std::string code, std::optional<std::string> language, bool written = false);
    void highlight();
    // Whether part of the code is still to be taken in.
    bool isTakingIn() const { return steps_.running(); }
    // How many times the code was highlighted (tests).
    int highlightCount() const { return highlightCount_; }

    void themeDidChange() override { highlight(); }

  private:
    // The code coloured up to the start of its last line, while an answer writes the block: code
    // that grew at its end is coloured and styled from that line on, the text before it kept.
    struct Kept {
        std::string code;   // trimmed
        std::size_t units;  // of the coloured text, the part that is `code`
        std::shared_ptr<const Highlight::SyntaxHighlighter::LineState> atLastLine;
        std::optional<std::string> language;
        bool dark = false;
    };

    // A piece of code coloured, styled and set beside the main thread: what was sent, and what came
    // back. Pieces go one after another, each from where the lines of the one before left the grammar.
    struct Making {
        std::uint64_t ticket = 0;
        std::string code;  // from the start of a line
        std::size_t wholeLines = 0;  // bytes of `code` up to its last line break
        std::optional<std::string> language;
        bool dark = false;
        // Set beside the main thread, read once the work is done (and by the next piece's colouring).
        std::optional<UIKit::NSAttributedString> styled;
        std::shared_ptr<const Highlight::SyntaxHighlighter::LineState> atLastLine;
        bool coloured = false;
    };

    // Takes the next frames' shares of the code in until all of it is shown.
    void startTakingIn();
    // Adds the tail of the code, coloured and styled, to coloured_ (after the lines kept).
    void takeColoured(std::string_view tail, UIKit::NSAttributedString styled,
                      std::shared_ptr<const Highlight::SyntaxHighlighter::LineState> atLastLine, bool dark);
    // Sends a piece of the code, from where the pieces sent end, to be coloured, styled and set beside
    // the main thread; false when it cannot be.
    bool sendToMake(std::string_view piece, bool dark);
    // Takes in the pieces made, in order, as far as the frame has room; whether all sent are in.
    bool takeMade(bool dark);
    void cancelMaking();
    // Shows the coloured code, or sends it ahead to be set and shows the lines that are set.
    void showColoured();
    // Shows the lines of coloured_ that are set; whether some are still to come.
    bool takeInSet();
    // Shows coloured_ up to its byte `end` (a line's end, or its end).
    void showUpTo(std::size_t end);

    std::string code_;
    std::optional<std::string> language_;
    int highlightCount_ = 0;
    // The state of the colouring, at the end of coloured_, the code coloured and styled so far.
    std::optional<Kept> kept_;
    UIKit::NSAttributedString coloured_;
    // How many bytes at the start of the text shown are as coloured_ has them.
    std::size_t shownAsColoured_ = 0;
    bool written_ = false;
    // The code was being written up to the last update.
    bool wasWritten_ = false;
    // Coloured code goes ahead to be set; what arrived is still to be coloured, a frame's share at a time.
    bool colourBehind_ = false;
    TextIntake::Ahead ahead_;
    std::deque<std::shared_ptr<Making>> making_;
    // What is made beside the main thread came back uncoloured: the block is coloured here.
    bool colourHere_ = false;
    TextIntake::Steps steps_;
};

// Spaces, tabs and the other space separators cut from both ends; line breaks stay.
std::string_view trimmedCodeSpaces(std::string_view code);
std::string trimmingCodeSpaces(std::string_view code);

extern template class MarkdownCodeBlockTextView<ResponseMarkdownAdapter>;
extern template class MarkdownCodeBlockTextView<ThinkingMarkdownAdapter>;
