#pragma once

#include "src/Markdown/SourceLocation.hpp"
#include "src/Markdown/TrimmedLine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A Doxygen command (@param, @returns, \note, ...) while its lines are still being read.
struct PendingDoxygenCommand {
    struct CommandKind {
        struct param {
            std::string_view name;
        };
        struct discussion {};
        struct note {};
        struct abstract {};
        struct returns {};

        std::variant<param, discussion, note, abstract, returns> value;

        // For the debug dump: 'note', or 'param' Argument: 'x'.
        std::string description() const;
    };

    SourceLocation atLocation;
    int64_t atSignIndentation = 0;  // spaces and tabs before the prefix, a tab counting 1
    SourceLocation nameLocation;
    std::optional<int64_t> innerIndentation;
    CommandKind kind;
    SourceLocation endLocation;

    // Takes a further line of the command (the first one included).
    void addLine(const TrimmedLine& line);
};
