#pragma once

#include <cstdint>
#include <expected>

#include "platform/math/Formula.hpp"
#include "platform/math/MathError.hpp"
#include "platform/math/ParsedFormula.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {
class CGContext;
}

// A display formula typeset once at a font size, drawn in a colour that can change without
// typesetting again.
class RIDeverRender {
  public:
    // Fails when the formula does not typeset (too large, an unknown construct).
    static std::expected<RIDeverRender, Math::MathError> make(const Math::ParsedFormula& formula,
                                                              std::uint32_t argb, float widthLimit,
                                                              std::int32_t fontSize, float lineSpace);

    const Math::ParsedFormula& formula() const { return typeset_.parsed(); }
    std::uint32_t argb() const { return argb_; }
    void setArgb(std::uint32_t argb);
    // Kept for the view's measuring; display formulas are not broken into lines, so it does not
    // change the layout.
    float widthLimit() const { return widthLimit_; }
    void setWidthLimit(float widthLimit) { widthLimit_ = widthLimit; }
    UIKit::CGSize size() const { return typeset_.size(); }
    // Draws with the formula's top-left corner at the origin of the context.
    void draw(UIKit::CGContext& context) const;

  private:
    RIDeverRender(Math::Formula typeset, std::uint32_t argb, float widthLimit);

    Math::Formula typeset_;
    std::uint32_t argb_;
    float widthLimit_;
};
