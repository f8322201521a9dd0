#pragma once

#include "src/Markdown/SourceRange.hpp"

#include <optional>
#include <string>

// One named argument of a block directive; `name` is empty for an unlabeled value.
struct DirectiveArgument {
    std::string name;
    std::optional<SourceRange> nameRange;
    std::string value;
    std::optional<SourceRange> valueRange;
    bool hasTrailingComma = false;

    friend bool operator==(const DirectiveArgument&, const DirectiveArgument&) = default;
};
