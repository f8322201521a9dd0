#pragma once

#include "src/Markdown/ParseOptions.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Document;

// The two parse entries behind `Document::parsing`. The parsing engine's own entries serve until someone
// installs others (tests do, to see which route a parse takes).
struct DocumentParsers {
    using Parse = std::function<Document(std::string_view text, const std::optional<std::string>& source,
                                         ParseOptions options)>;

    Parse commonMark;       // the CommonMark converter
    Parse blockDirectives;  // the block-directive pre-parser followed by the converter

    // Installs the entries for the whole process (safe from any thread); replaces earlier ones.
    static void install(DocumentParsers parsers);
    // The installed entries; the engine's own when none were installed.
    static DocumentParsers installed();
    // The parsing engine's entries.
    static DocumentParsers engine();
};
