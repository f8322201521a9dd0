#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/MathError.hpp"

namespace Math {

namespace detail {
struct MathList;
}

// LaTeX math source (without its $ or \[ delimiters) parsed once. Immutable and cheap to copy;
// typesets at any size, style and colour.
class ParsedFormula {
  public:
    // Bounds on what is accepted, so that no input makes parsing or layout run away.
    static constexpr std::size_t maxSourceBytes = 32 * 1024;
    static constexpr int maxNestingDepth = 48;
    static constexpr std::size_t maxAtoms = 20000;

    static std::expected<ParsedFormula, MathError> parse(std::string_view latex);

    const std::string& latex() const { return *latex_; }

    // Internal: the parsed tree, for the layout.
    const detail::MathList& list() const { return *list_; }

  private:
    ParsedFormula(std::shared_ptr<const std::string> latex, std::shared_ptr<const detail::MathList> list);

    std::shared_ptr<const std::string> latex_;
    std::shared_ptr<const detail::MathList> list_;
};

}  // namespace Math
