#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/highlight/HighlightTheme.hpp"
#include "platform/uikit/NSAttributedString.hpp"

namespace Highlight {

enum class HighlighterError {
    // The system's language definitions (and their language map) are not installed.
    noLanguageDefinitions,
    // The grammar engine, opened with the first highlighter, cannot be loaded (the reason is logged).
    engineMissing,
};

// Colours source code by the grammar of its language, in one of the named themes. The result carries
// only foreground colours; the caller sets fonts and paragraph styles. A highlighter is used on one
// thread; highlighters on other threads share the grammars built apart (those asked for with
// prepareGrammar).
class SyntaxHighlighter {
  public:
    // Grammars come from the system's definitions and, for the languages it lacks, from
    // `ownDefinitions` (a folder of grammar files in the same format).
    static std::expected<std::unique_ptr<SyntaxHighlighter>, HighlighterError> make(
        std::filesystem::path ownDefinitions, std::string_view theme = "xcode");
    ~SyntaxHighlighter();
    SyntaxHighlighter(const SyntaxHighlighter&) = delete;
    SyntaxHighlighter& operator=(const SyntaxHighlighter&) = delete;

    // False, keeping the current theme, for a name that is not a theme.
    bool setTheme(std::string_view name);
    const HighlightTheme& theme() const;

    // The grammar file for a language name as code fences write it ("py", "C++", "bash"), compared
    // without case; absent for a language without one.
    std::optional<std::string> definitionFor(std::string_view language) const;

    // The code coloured in the current theme; absent for an unknown language or a grammar that
    // fails to load. Lines too long for the grammar's matcher, or that it gives up on, are normal text.
    std::optional<UIKit::NSAttributedString> highlight(std::string_view code, std::string_view language);

    // Where the grammar stands at the start of a line: what a later piece of the same code goes on
    // from, so that code growing at its end is coloured from its last line on, not from its start.
    class LineState;
    struct Coloured {
        UIKit::NSAttributedString text;
        // The grammar at the start of the code's last line.
        std::shared_ptr<const LineState> atLastLine;
    };
    // The code coloured as the lines after `before` would be (from the grammar's first state when
    // null): the result equals that part of colouring the whole code at once.
    std::optional<Coloured> highlight(std::string_view code, std::string_view language,
                                      const LineState* before);

    // Whether colouring code of the language would first build its grammar, which takes a few
    // milliseconds; false for a language without one.
    bool needsGrammar(std::string_view language);
    // Starts building the grammar of the language on a thread of its own; once it is built,
    // needsGrammar answers false and colouring takes it.
    void prepareGrammar(std::string_view language);

    // Lines handed to the grammar since the process started, on any thread and on the caller's (tests
    // count work with them).
    static std::size_t linesColoured();
    static std::size_t linesColouredOnThisThread();
    // Lines that a colouring off the main thread gave up midway, and coloured again from their start,
    // to let a main-thread colouring have the grammar, since the process started (tests).
    static std::size_t linesGivenUpForTheMainThread();
    // Grammars built by colouring, on the caller's thread, since the process started (tests).
    static std::size_t grammarsBuiltWhileColouring();
    // Returns once no grammar is being built apart (what a run of frames stepped at once waits for).
    static void waitForPreparedGrammars();

  private:
    struct Impl;
    explicit SyntaxHighlighter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Highlight
