#pragma once

// The TeX math typesetter: LaTeX math source to a formula that measures and draws itself, laid
// out from the OpenType MATH table of the installed math font.
//
//   auto formula = Math::typeset("\\frac{a}{b}", {.fontSize = 17, .style = Math::MathStyle::text});
//   if (!formula) show the source as text (formula.error().code says why)

#include "platform/math/Formula.hpp"
#include "platform/math/FormulaImage.hpp"
#include "platform/math/MathError.hpp"
#include "platform/math/ParsedFormula.hpp"
#include "platform/math/TypesetOptions.hpp"

namespace Math {

inline std::expected<ParsedFormula, MathError> parse(std::string_view latex) {
    return ParsedFormula::parse(latex);
}

inline std::expected<Formula, MathError> typeset(std::string_view latex, const TypesetOptions& options) {
    return Formula::typeset(latex, options);
}

inline std::expected<Formula, MathError> typeset(const ParsedFormula& formula,
                                                 const TypesetOptions& options) {
    return Formula::typeset(formula, options);
}

}  // namespace Math
