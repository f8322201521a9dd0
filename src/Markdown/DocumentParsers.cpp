#include "src/Markdown/DocumentParsers.hpp"

#include <mutex>

namespace {
std::mutex& parsersMutex() {
    static std::mutex mutex;
    return mutex;
}

DocumentParsers& installedParsers() {
    static DocumentParsers parsers;
    return parsers;
}
}  // namespace

void DocumentParsers::install(DocumentParsers parsers) {
    std::lock_guard lock(parsersMutex());
    installedParsers() = std::move(parsers);
}

DocumentParsers DocumentParsers::installed() {
    std::lock_guard lock(parsersMutex());
    return installedParsers();
}
