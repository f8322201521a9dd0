/*
 * Pairs a source range with the text to put there and prints the pair as a one-line fix-it.
 */
#pragma once

#include "src/Markdown/SourceRange.hpp"

#include <string>

// A suggested edit: put `replacementText` where `range` stands.
struct Replacement {
    SourceRange range;
    std::string replacementText;

    // Inside the initialisers' parentheses the names mean the parameters, which hide the members,
    // so the arguments are moved in.
    Replacement(SourceRange range, std::string replacementText)
        : range(std::move(range)), replacementText(std::move(replacementText)) {}

    // "3:14-3:20: fixit: abc"
    std::string description() const {
        return range.diagnosticDescription(true) + ": fixit: " + replacementText;
    }
    std::string debugDescription() const { return description(); }
};
