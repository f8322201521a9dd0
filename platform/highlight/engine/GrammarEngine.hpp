#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The grammar engine: a module of its own, with the grammar reader and its regular expressions, that
// the highlighter opens at its first use rather than the loader at every start. It links nothing of
// ours, so only plain types cross between it and the highlighter.
namespace Highlight::Engine {

// The file the module is built as, in the build's modules folder.
inline constexpr const char* moduleFile = "libvt_highlight_engine.so";
inline constexpr const char* entryPoint = "vt_highlight_engine";

// What the engine asks of the program that opened it.
struct Host {
    bool (*isMainThread)();
    void (*warn)(const std::string& text);
};

// The text of each token class the grammar hands out, in order: the class, the text.
using Pieces = std::vector<std::pair<std::string, std::string>>;

// The grammars of one highlighter, used on one thread (see SyntaxHighlighter).
class Grammars {
  public:
    virtual ~Grammars() = default;
    virtual std::optional<std::string> definitionFor(std::string_view language) const = 0;
    virtual bool needsGrammar(std::string_view language) = 0;
    virtual void prepareGrammar(std::string_view language) = 0;
    // The code's pieces as the lines after `before` (a state this engine gave, or null) would be
    // coloured, and the state at the start of its last line; false for a language without a grammar.
    virtual bool colour(std::string_view code, std::string_view language, const void* before, Pieces& pieces,
                        std::shared_ptr<const void>& atLastLine) = 0;
};

struct Functions {
    // Null when the system's language definitions (and their map) are not installed. `elements` are
    // the token classes told apart; every other class is "normal".
    std::unique_ptr<Grammars> (*make)(const std::string& ownDefinitions,
                                      const std::vector<std::string>& elements);
    std::size_t (*linesColoured)();
    std::size_t (*linesColouredOnThisThread)();
    std::size_t (*linesGivenUpForTheMainThread)();
    std::size_t (*grammarsBuiltWhileColouring)();
    void (*waitForPreparedGrammars)();
};

using EntryPoint = const Functions* (*)(const Host& host);

}  // namespace Highlight::Engine
