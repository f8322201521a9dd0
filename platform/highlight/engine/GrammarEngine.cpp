#include "platform/highlight/engine/GrammarEngine.hpp"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <utility>
#include <vector>

#define VT_ENGINE_EXPORT __attribute__((visibility("default")))

namespace Highlight::Engine {

namespace {

// Set once, by the entry point, before any highlighter is made.
Host host{};

// The names answers use most, mapped to their grammars; other names go through the system's map.
struct LanguageAlias {
    std::string_view name;
    std::string_view file;
    bool own;
};
constexpr std::array kLanguageAliases{
    LanguageAlias{"python", "python.lang", false},
    LanguageAlias{"py", "python.lang", false},
    LanguageAlias{"python3", "python.lang", false},
    LanguageAlias{"c", "c.lang", false},
    LanguageAlias{"h", "c.lang", false},
    LanguageAlias{"cpp", "cpp.lang", false},
    LanguageAlias{"c++", "cpp.lang", false},
    LanguageAlias{"cc", "cpp.lang", false},
    LanguageAlias{"cxx", "cpp.lang", false},
    LanguageAlias{"hpp", "cpp.lang", false},
    LanguageAlias{"java", "java.lang", false},
    LanguageAlias{"javascript", "javascript.lang", false},
    LanguageAlias{"js", "javascript.lang", false},
    LanguageAlias{"jsx", "javascript.lang", false},
    LanguageAlias{"mjs", "javascript.lang", false},
    LanguageAlias{"node", "javascript.lang", false},
    LanguageAlias{"typescript", "typescript.lang", true},
    LanguageAlias{"ts", "typescript.lang", true},
    LanguageAlias{"tsx", "typescript.lang", true},
    LanguageAlias{"go", "go.lang", false},
    LanguageAlias{"golang", "go.lang", false},
    LanguageAlias{"rust", "rust.lang", false},
    LanguageAlias{"rs", "rust.lang", false},
    LanguageAlias{"shell", "sh.lang", false},
    LanguageAlias{"sh", "sh.lang", false},
    LanguageAlias{"bash", "sh.lang", false},
    LanguageAlias{"zsh", "sh.lang", false},
    LanguageAlias{"shellscript", "sh.lang", false},
    LanguageAlias{"console", "sh.lang", false},
    LanguageAlias{"sql", "sql.lang", false},
    LanguageAlias{"mysql", "sql.lang", false},
    LanguageAlias{"postgresql", "sql.lang", false},
    LanguageAlias{"sqlite", "sql.lang", false},
    LanguageAlias{"json", "json.lang", false},
    LanguageAlias{"jsonc", "json.lang", false},
    LanguageAlias{"json5", "json.lang", false},
    LanguageAlias{"yaml", "yaml.lang", true},
    LanguageAlias{"yml", "yaml.lang", true},
    LanguageAlias{"html", "html.lang", false},
    LanguageAlias{"htm", "html.lang", false},
    LanguageAlias{"xhtml", "html.lang", false},
    LanguageAlias{"xml", "xml.lang", false},
    LanguageAlias{"css", "css.lang", false},
};

std::string lowercased(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Collects what the grammar hands out, token class by token class, in order.
struct RunSink {
    Pieces pieces;
    // Off the main thread: a line being coloured is given up while the main thread waits for the
    // grammar, and coloured again once it has passed.
    bool letsMainPass = false;
    void add(const std::string& element, const std::string& text) {
        if (text.empty()) return;
        if (!pieces.empty() && pieces.back().first == element) {
            pieces.back().second += text;
            return;
        }
        pieces.emplace_back(element, text);
    }
};

// The grammar's lock (GrammarLock): whether the main thread waits for it, and, held, letting those
// that wait have it first.
bool mainThreadWaitsForTheGrammar();
void letWaitersHaveTheGrammar();

// Thrown from the formatter of a colouring that lets the main thread pass within a line.
struct MainThreadWaits {};

class ElementFormatter final : public srchilite::Formatter {
  public:
    ElementFormatter(RunSink& sink, std::string element) : sink_(sink), element_(std::move(element)) {}
    void format(const std::string& text, const srchilite::FormatterParams*) override {
        if (sink_.letsMainPass && mainThreadWaitsForTheGrammar()) throw MainThreadWaits{};
        sink_.add(element_, text);
    }

  private:
    RunSink& sink_;
    std::string element_;
};

// Matching time grows with the square of a line's length in several grammars, and long lines make
// their matchers give up; such lines are shown plain, and the lines around them still highlight.
constexpr std::size_t kLongestHighlightedLine = 1000;

std::atomic<std::size_t> linesGivenUp{0};

void highlightLine(srchilite::SourceHighlighter& highlighter, RunSink& sink, std::string_view line) {
    if (line.size() > kLongestHighlightedLine) {
        sink.add("normal", std::string(line));
        return;
    }
    const std::size_t before = sink.pieces.size();
    const std::string lastText = before > 0 ? sink.pieces.back().second : std::string();
    const auto takeBack = [&] {
        sink.pieces.resize(before);
        if (before > 0) sink.pieces.back().second = lastText;
    };
    // Where the grammar stood at the line's start, for a line given up for the main thread.
    const srchilite::HighlightStatePtr state = highlighter.getCurrentState();
    const srchilite::HighlightStateStack stack =
        sink.letsMainPass ? *highlighter.getStateStack() : srchilite::HighlightStateStack{};
    for (;;) {
        try {
            highlighter.highlightParagraph(std::string(line));
            return;
        } catch (const MainThreadWaits&) {
            takeBack();
            highlighter.setCurrentState(state);
            highlighter.setStateStack(
                srchilite::HighlightStateStackPtr(new srchilite::HighlightStateStack(stack)));
            ++linesGivenUp;
            letWaitersHaveTheGrammar();
        } catch (...) {
            // The matcher gave up on this line: what it handed out is taken back, the line is shown
            // plain and the next line starts from the grammar's first state.
            takeBack();
            sink.add("normal", std::string(line));
            highlighter.clearStateStack();
            highlighter.setCurrentState(highlighter.getMainState());
            return;
        }
    }
}

// The grammar reader keeps its state in globals, and colouring may copy a state of a grammar, which
// counts states in one of them: one thread builds or colours at a time. One that colours a long text
// lets the others pass between lines, and lets the main thread pass within a line too.
class GrammarLock {
  public:
    void lock() {
        const bool main = host.isMainThread();
        ++waiting_;
        if (main) ++mainWaiting_;
        mutex_.lock();
        if (main) --mainWaiting_;
        if (--waiting_ == 0) {
            const std::lock_guard hold(gateMutex_);
            gate_.notify_all();
        }
    }
    void unlock() { mutex_.unlock(); }
    // Held: lets a thread waiting for the lock have it first.
    void letPass() {
        if (waiting_.load() == 0) return;
        mutex_.unlock();
        {
            std::unique_lock hold(gateMutex_);
            gate_.wait(hold, [this] { return waiting_.load() == 0; });
        }
        lock();
    }

    bool mainThreadWaits() const { return mainWaiting_.load() > 0; }

  private:
    std::mutex mutex_;
    std::atomic<int> waiting_{0};
    std::atomic<int> mainWaiting_{0};
    std::mutex gateMutex_;
    std::condition_variable gate_;
};

GrammarLock& grammarLock() {
    static auto* lock = new GrammarLock;  // never destroyed: a build may end as the program does
    return *lock;
}

bool mainThreadWaitsForTheGrammar() { return grammarLock().mainThreadWaits(); }
void letWaitersHaveTheGrammar() { grammarLock().letPass(); }

srchilite::HighlightStatePtr buildGrammar(srchilite::LangDefManager& definitions, const std::string& folder,
                                          const std::string& file) {
    const std::lock_guard building(grammarLock());
    try {
        return definitions.getHighlightState(folder, file);
    } catch (const std::exception& e) {
        host.warn("grammar " + file + " does not load: " + e.what());
    } catch (...) {
    }
    return nullptr;
}

// Grammars built apart, by grammar file, until a highlighter takes them.
struct PreparedGrammars {
    std::mutex lock;
    std::set<std::string> pending;
    std::map<std::string, srchilite::HighlightStatePtr> built;  // null: it does not load
    std::condition_variable allBuilt;  // once none is pending
    std::vector<std::thread> builders;
    // The builders end before the grammar reader's globals go.
    ~PreparedGrammars() {
        for (auto& builder : builders) builder.join();
    }
};

PreparedGrammars& preparedGrammars() {
    static PreparedGrammars prepared;
    return prepared;
}

std::atomic<std::size_t> builtWhileColouring{0};

std::atomic<std::size_t> coloured{0};
thread_local std::size_t colouredHere = 0;

struct LineState {
    std::string file;
    srchilite::HighlightStatePtr current;
    srchilite::HighlightStateStack stack;
};

class SourceGrammars final : public Grammars {
  public:
    SourceGrammars(std::string systemDefinitions, std::string ownDefinitions,
                   std::unique_ptr<srchilite::LangMap> map, const std::vector<std::string>& elements)
        : systemDefinitions_(std::move(systemDefinitions)),
          ownDefinitions_(std::move(ownDefinitions)),
          languageMap_(std::move(map)) {
        for (const auto& name : elements)
            formatters_.addFormatter(name, srchilite::FormatterPtr(new ElementFormatter(sink_, name)));
    }

    std::optional<std::string> definitionFor(std::string_view language) const override {
        const std::string name = lowercased(language);
        if (name.empty()) return std::nullopt;
        for (const auto& alias : kLanguageAliases)
            if (alias.name == name) return std::string(alias.file);
        try {
            std::string file = languageMap_->getMappedFileName(name);
            if (!file.empty()) return file;
        } catch (...) {
        }
        return std::nullopt;
    }

    bool needsGrammar(std::string_view language) override {
        const auto file = definitionFor(language);
        if (!file || broken_.contains(*file) || taken_.contains(*file)) return false;
        auto& prepared = preparedGrammars();
        const std::lock_guard locked(prepared.lock);
        const auto found = prepared.built.find(*file);
        if (found == prepared.built.end()) return true;
        if (found->second)
            taken_[*file] = found->second;
        else
            broken_[*file] = true;
        return false;
    }

    void prepareGrammar(std::string_view language) override {
        if (!needsGrammar(language)) return;
        const std::string file = *definitionFor(language);
        const std::string folder = folderOf(file);
        auto& prepared = preparedGrammars();
        const std::lock_guard locked(prepared.lock);
        if (!prepared.pending.insert(file).second) return;
        prepared.builders.emplace_back([folder, file, &prepared] {
            srchilite::RegexRuleFactory rules;
            srchilite::LangDefManager definitions(&rules);
            auto grammar = buildGrammar(definitions, folder, file);
            const std::lock_guard done(prepared.lock);
            prepared.pending.erase(file);
            prepared.built[file] = std::move(grammar);
            if (prepared.pending.empty()) prepared.allBuilt.notify_all();
        });
    }

    bool colour(std::string_view code, std::string_view language, const void* before, Pieces& pieces,
                std::shared_ptr<const void>& atLastLineOut) override {
        const auto file = definitionFor(language);
        if (!file || broken_.contains(*file)) return false;
        const std::string folder = folderOf(*file);

        srchilite::HighlightStatePtr grammar;
        if (needsGrammar(language)) {
            ++builtWhileColouring;
            grammar = buildGrammar(definitions_, folder, *file);
            if (grammar) taken_[*file] = grammar;
            // Highlighters on other threads take it too.
            auto& prepared = preparedGrammars();
            const std::lock_guard locked(prepared.lock);
            prepared.built.emplace(*file, grammar);
        } else if (const auto found = taken_.find(*file); found != taken_.end()) {
            grammar = found->second;
        }
        if (!grammar) {
            broken_[*file] = true;
            return false;
        }

        const std::lock_guard colouring(grammarLock());
        sink_.pieces.clear();
        sink_.letsMainPass = !host.isMainThread();
        srchilite::SourceHighlighter highlighter(grammar);
        highlighter.setFormatterManager(&formatters_);
        // Tokens go straight to the sink, so that a line the matcher gives up on leaves nothing behind.
        highlighter.setOptimize(false);
        // A state of another grammar (the fence's language changed) counts for nothing.
        const auto* from = static_cast<const LineState*>(before);
        if (from && from->file == *file) {
            highlighter.setCurrentState(from->current);
            highlighter.setStateStack(
                srchilite::HighlightStateStackPtr(new srchilite::HighlightStateStack(from->stack)));
        }
        auto atLastLine = std::make_shared<LineState>();
        atLastLine->file = *file;
        std::size_t start = 0;
        while (start <= code.size()) {
            const std::size_t end = std::min(code.find('\n', start), code.size());
            if (end == code.size()) {
                atLastLine->current = highlighter.getCurrentState();
                atLastLine->stack = *highlighter.getStateStack();
            }
            highlightLine(highlighter, sink_, code.substr(start, end - start));
            ++coloured;
            ++colouredHere;
            grammarLock().letPass();
            if (end == code.size()) break;
            sink_.add("normal", "\n");
            start = end + 1;
        }
        pieces = std::move(sink_.pieces);
        sink_.pieces.clear();
        atLastLineOut = std::move(atLastLine);
        return true;
    }

  private:
    std::string folderOf(const std::string& file) const {
        const bool own = std::ranges::any_of(kLanguageAliases,
                                             [&](const LanguageAlias& a) { return a.own && a.file == file; });
        return own ? ownDefinitions_ : systemDefinitions_;
    }

    std::string systemDefinitions_;
    std::string ownDefinitions_;
    srchilite::RegexRuleFactory ruleFactory_;
    srchilite::LangDefManager definitions_{&ruleFactory_};
    std::unique_ptr<srchilite::LangMap> languageMap_;
    // Grammars that failed to load are not tried again.
    std::map<std::string, bool> broken_;
    // The grammars built, here or apart, by file.
    std::map<std::string, srchilite::HighlightStatePtr> taken_;
    RunSink sink_;
    srchilite::FormatterManager formatters_{srchilite::FormatterPtr(new ElementFormatter(sink_, "normal"))};
};

std::unique_ptr<Grammars> make(const std::string& ownDefinitions, const std::vector<std::string>& elements) {
    try {
        std::string system = srchilite::Settings::retrieveDataDir();
        std::error_code error;
        if (system.empty() || !std::filesystem::exists(std::filesystem::path(system) / "lang.map", error))
            return nullptr;
        auto map = std::make_unique<srchilite::LangMap>(system, "lang.map");
        map->open();
        return std::make_unique<SourceGrammars>(std::move(system), ownDefinitions, std::move(map), elements);
    } catch (...) {
        return nullptr;
    }
}

void waitForPreparedGrammars() {
    auto& prepared = preparedGrammars();
    std::unique_lock locked(prepared.lock);
    prepared.allBuilt.wait(locked, [&] { return prepared.pending.empty(); });
}

const Functions functions{
    .make = make,
    .linesColoured = [] { return coloured.load(); },
    .linesColouredOnThisThread = [] { return colouredHere; },
    .linesGivenUpForTheMainThread = [] { return linesGivenUp.load(); },
    .grammarsBuiltWhileColouring = [] { return builtWhileColouring.load(); },
    .waitForPreparedGrammars = waitForPreparedGrammars,
};

}  // namespace

}  // namespace Highlight::Engine

extern "C" VT_ENGINE_EXPORT const Highlight::Engine::Functions* vt_highlight_engine(
    const Highlight::Engine::Host& given) {
    Highlight::Engine::host = given;
    return &Highlight::Engine::functions;
}
