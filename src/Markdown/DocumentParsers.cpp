/*
 * Keeps one process-wide set of parse entries behind a mutex and falls back to the engine's own.
 */
#include "src/Markdown/DocumentParsers.hpp"

#include "src/Markdown/BlockDirectiveParser.hpp"
#include "src/Markdown/CommonMarkConverter.hpp"

#include <mutex>

namespace {
std::mutex& parsersMutex() {
    static std::mutex mutex;
    return mutex;
}

// Must be touched only while parsersMutex() is held.
std::optional<DocumentParsers>& installedParsers() {
    static std::optional<DocumentParsers> parsers;
    return parsers;
}
}  // namespace

void DocumentParsers::install(DocumentParsers parsers) {
    std::lock_guard lock(parsersMutex());
    installedParsers() = std::move(parsers);
}

DocumentParsers DocumentParsers::installed() {
    {
        std::lock_guard lock(parsersMutex());
        // Returns a copy, so callers run the entries without the lock and a later install does not
        // affect them.
        if (installedParsers()) return *installedParsers();
    }
    return engine();
}

DocumentParsers DocumentParsers::engine() {
    return DocumentParsers{&CommonMarkConverter::parse, &BlockDirectiveParser::parseDocument};
}
