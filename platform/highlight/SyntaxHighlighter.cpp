/*
 * Opens the grammar engine as a runtime library and turns the pieces it returns, pairs of token
 * class and text, into an attributed string. The first call of make opens the engine for the whole
 * process, and each highlighter then gets grammars of its own from it. Colours are looked up while
 * the pieces are joined, so a change of theme affects later calls of highlight and leaves earlier
 * results as they were. The static counters go through an atomic pointer that stays null until the
 * engine is open.
 */
#include "platform/highlight/SyntaxHighlighter.hpp"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/BuildPaths.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RuntimeLibrary.hpp"
#include "platform/highlight/engine/GrammarEngine.hpp"

namespace Highlight {

namespace {

bool isMainThread() { return Concurrency::MainActor::isCurrent(); }
void warn(const std::string& text) { Foundation::log(Foundation::LogLevel::warning, text); }

// Set once the engine is open: the counters read it without opening it.
std::atomic<const Engine::Functions*> openedEngine{nullptr};

std::expected<const Engine::Functions*, std::string> openEngine() {
    const auto file = Foundation::builtModulesDirectory() / Engine::moduleFile;
    auto library = Foundation::RuntimeLibrary::open(file.c_str(), "the code highlighter");
    if (!library) return std::unexpected(std::move(library.error()));
    // Starts null so that the check after the lookup can tell a missing entry point.
    Engine::EntryPoint entry = nullptr;
    library->find(entry, Engine::entryPoint);
    if (!entry) return std::unexpected(library->missingError());
    // The engine copies the host, so a temporary is enough. This call must come before any
    // grammars are made, because the engine's lock asks the host whether it is on the main thread.
    const auto* functions = entry(Engine::Host{isMainThread, warn});
    openedEngine = functions;
    return functions;
}

// Opened by the first highlighter made, never closed: another thread may still colour as the process ends.
const std::expected<const Engine::Functions*, std::string>& engine() {
    // A failure is kept as well: later calls get the same error and the library is not tried
    // again.
    static const auto& opened = *new std::expected<const Engine::Functions*, std::string>(openEngine());
    return opened;
}

// Every token class either theme colours gets its own formatter; the rest are normal text.
std::vector<std::string> coloredElements() {
    std::vector<std::string> names;
    // Both themes are covered because formatters are registered once, when the highlighter is
    // made, and setTheme adds none. "keyword" is in both tables but is listed once.
    for (const auto* theme : {&HighlightTheme::xcode(), &HighlightTheme::atomOneDark()})
        for (const auto& [name, color] : theme->elements)
            if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    return names;
}

}  // namespace

struct SyntaxHighlighter::Impl {
    std::unique_ptr<Engine::Grammars> grammars;
    // Not owned, and never null: it is replaced only after a name has been found.
    const HighlightTheme* theme = &HighlightTheme::xcode();
};

class SyntaxHighlighter::LineState {
  public:
    // Opaque here. The engine casts it back to its own type and ignores it if it belongs to
    // another grammar file.
    std::shared_ptr<const void> engineState;
};

SyntaxHighlighter::SyntaxHighlighter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined where Impl is complete, which unique_ptr needs to delete it.
SyntaxHighlighter::~SyntaxHighlighter() = default;

std::expected<std::unique_ptr<SyntaxHighlighter>, HighlighterError> SyntaxHighlighter::make(
    std::filesystem::path ownDefinitions, std::string_view theme) {
    const auto& opened = engine();
    if (!opened) {
        warn(opened.error());
        return std::unexpected(HighlighterError::engineMissing);
    }
    auto impl = std::make_unique<Impl>();
    impl->grammars = (*opened)->make(ownDefinitions.string(), coloredElements());
    if (!impl->grammars) return std::unexpected(HighlighterError::noLanguageDefinitions);
    // An unknown theme name is not an error here: the highlighter keeps the xcode default.
    if (const auto* named = HighlightTheme::named(theme)) impl->theme = named;
    return std::unique_ptr<SyntaxHighlighter>(new SyntaxHighlighter(std::move(impl)));
}

bool SyntaxHighlighter::setTheme(std::string_view name) {
    const auto* named = HighlightTheme::named(name);
    if (!named) return false;
    impl_->theme = named;
    return true;
}

const HighlightTheme& SyntaxHighlighter::theme() const {
    return *impl_->theme;
}

std::optional<std::string> SyntaxHighlighter::definitionFor(std::string_view language) const {
    return impl_->grammars->definitionFor(language);
}

std::size_t SyntaxHighlighter::linesColoured() {
    // Loaded once, so the null check and the call use the same pointer.
    const auto* opened = openedEngine.load();
    return opened ? opened->linesColoured() : 0;
}

std::size_t SyntaxHighlighter::linesColouredOnThisThread() {
    const auto* opened = openedEngine.load();
    return opened ? opened->linesColouredOnThisThread() : 0;
}

std::size_t SyntaxHighlighter::linesGivenUpForTheMainThread() {
    const auto* opened = openedEngine.load();
    return opened ? opened->linesGivenUpForTheMainThread() : 0;
}

std::size_t SyntaxHighlighter::grammarsBuiltWhileColouring() {
    const auto* opened = openedEngine.load();
    return opened ? opened->grammarsBuiltWhileColouring() : 0;
}

void SyntaxHighlighter::waitForPreparedGrammars() {
    // Without the engine no grammar is being built.
    if (const auto* opened = openedEngine.load()) opened->waitForPreparedGrammars();
}

bool SyntaxHighlighter::needsGrammar(std::string_view language) {
    // More than a query: a grammar that has finished building apart is taken into this
    // highlighter's own table here.
    return impl_->grammars->needsGrammar(language);
}

void SyntaxHighlighter::prepareGrammar(std::string_view language) {
    impl_->grammars->prepareGrammar(language);
}

std::optional<UIKit::NSAttributedString> SyntaxHighlighter::highlight(std::string_view code,
                                                                      std::string_view language) {
    auto result = highlight(code, language, nullptr);
    if (!result) return std::nullopt;
    return std::move(result->text);
}

std::optional<SyntaxHighlighter::Coloured> SyntaxHighlighter::highlight(std::string_view code,
                                                                        std::string_view language,
                                                                        const LineState* before) {
    Engine::Pieces pieces;
    auto atLastLine = std::make_shared<LineState>();
    // On success the engine stores the grammar's state at the start of the last line. For "a\nb"
    // that is the state before "b", so a later call can pass "b" and whatever has been added to
    // it, along with this state.
    if (!impl_->grammars->colour(code, language, before ? before->engineState.get() : nullptr, pieces,
                                 atLastLine->engineState))
        return std::nullopt;
    Coloured out{{}, std::move(atLastLine)};
    // Pieces come in text order, and neighbours of the same class are already merged, so each
    // append is one run.
    for (const auto& [element, text] : pieces) {
        UIKit::NSAttributes attributes;
        attributes.foregroundColor = impl_->theme->color(element);
        out.text.append(text, attributes);
    }
    return out;
}

}  // namespace Highlight
