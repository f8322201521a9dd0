#pragma once

#include <optional>

// Why one step of a patch was refused.
enum class POVErrorKind { type, operation, parse, path };

// The outcome of applying one delta. Every step of the delta writes into the same record; a later
// refusal overwrites an earlier one, so only the last is kept.
struct POVApplyResult {
    // Assigned by every patch of a request, response or think text: whether its UTF-8 length changed.
    bool contentChanged = false;
    // Assigned by every patch of the answer's fragment list and by the whole-message SET.
    bool fragmentCountChanged = false;
    // Only ever raised: a search's status, results, queries, content or a query's text changed.
    bool searchChanged = false;
    int errorSite = 0;
    std::optional<POVErrorKind> errorKind;

    void reject(int site, POVErrorKind kind) {
        errorSite = site;
        errorKind = kind;
    }
    bool hasError() const { return errorKind.has_value(); }
};
