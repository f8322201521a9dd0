#pragma once

#include "src/Markdown/ParseOptions.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Document;

// The parsing engine's two entries, plugged into `Document::parsing` when the engine starts up, so that the
// document model does not depend on the engine.
struct DocumentParsers {
    using Parse = std::function<Document(std::string_view text, const std::optional<std::string>& source,
                                         ParseOptions options)>;

    Parse commonMark;       // the CommonMark converter
    Parse blockDirectives;  // the block-directive pre-parser followed by the converter

    // Installs the entries for the whole process (safe from any thread); replaces earlier ones.
    static void install(DocumentParsers parsers);
    // The installed entries; empty functions when none were installed.
    static DocumentParsers installed();
};
