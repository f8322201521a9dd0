/*
 * Typesets a parsed formula once in display style, then recolours or redraws that layout. The
 * factory unpacks the colour and hands a typesetting error to its caller, so a render exists only
 * with a finished layout.
 */
#include "src/Views/UIKit/Markdown/Nodes/RIDeverRender.hpp"

#include "platform/foundation/Try.hpp"
#include "platform/math/Math.hpp"

namespace {

UIKit::CGColor colourOfARGB(std::uint32_t argb) {
    // Alpha is the top byte: 0x80FF0000 gives red 1, green and blue 0, alpha 128/255.
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

}  // namespace

std::expected<RIDeverRender, Math::MathError> RIDeverRender::make(const Math::ParsedFormula& formula,
                                                                  std::uint32_t argb, float widthLimit,
                                                                  std::int32_t fontSize, float lineSpace) {
    Math::TypesetOptions options;
    options.fontSize = fontSize;
    options.style = Math::MathStyle::display;
    options.colour = colourOfARGB(argb);
    options.lineSpacing = lineSpace;
    auto typeset = VT_TRY(Math::typeset(formula, options));
    return RIDeverRender(std::move(typeset), argb, widthLimit);
}

RIDeverRender::RIDeverRender(Math::Formula typeset, std::uint32_t argb, float widthLimit)
    : typeset_(std::move(typeset)), argb_(argb), widthLimit_(widthLimit) {}

void RIDeverRender::setArgb(std::uint32_t argb) {
    // Both change together: argb_ is what callers compare to skip a recolour, typeset_ holds the
    // colour drawn.
    argb_ = argb;
    typeset_.setColour(colourOfARGB(argb));
}

void RIDeverRender::draw(UIKit::CGContext& context) const {
    typeset_.draw(context, {0, 0});
}
