/*
 * Gives each error the fixed text that is also sent in reports, so changing a string changes the
 * reported data.
 */
#include "src/Views/MermaidViewer/MermaidRunMermaidError.hpp"

std::string_view description(MermaidRunMermaidError error) {
    switch (error) {
        case MermaidRunMermaidError::aborted:
            return "ABORTED";
        case MermaidRunMermaidError::failedToRunMermaid:
            return "FAILED_TO_RUN_MERMAID";
        case MermaidRunMermaidError::unknown:
            return "UNKNOWN";
        case MermaidRunMermaidError::invalidResultType:
            return "INVALID_RESULT_TYPE";
    }
    // Reached only by a value that is none of the enumerators.
    return "UNKNOWN";
}
