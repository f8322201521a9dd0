/*
 * Runs the parser once and puts its tree and the source behind shared pointers to const, so copies
 * share both.
 */
#include "platform/math/ParsedFormula.hpp"

#include "platform/foundation/Try.hpp"
#include "platform/math/detail/MathList.hpp"
#include "platform/math/detail/Parser.hpp"

namespace Math {

ParsedFormula::ParsedFormula(std::shared_ptr<const std::string> latex,
                             std::shared_ptr<const detail::MathList> list)
    : latex_(std::move(latex)), list_(std::move(list)) {}

std::expected<ParsedFormula, MathError> ParsedFormula::parse(std::string_view latex) {
    detail::Parser parser(latex);
    auto list = VT_TRY(parser.parse());
    // The source is copied into an owned string, so latex() does not depend on the caller's
    // buffer.
    return ParsedFormula(std::make_shared<const std::string>(latex),
                         std::make_shared<const detail::MathList>(std::move(list)));
}

}  // namespace Math
