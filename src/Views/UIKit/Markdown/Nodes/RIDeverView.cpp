#include "src/Views/UIKit/Markdown/Nodes/RIDeverView.hpp"

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"

using namespace UIKit;

RIDeverView::RIDeverView() = default;

void RIDeverView::setRiDever(std::shared_ptr<RIDeverRender> render) {
    riDever_ = std::move(render);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void RIDeverView::setColour(std::optional<UIColor> colour) {
    colour_ = std::move(colour);
    setNeedsDisplay();
}

CGSize RIDeverView::sizeThatFits(CGSize size) const {
    if (!riDever_) return {0, 0};
    // Drawing reads the limit anew, so nothing else is invalidated.
    if (riDever_->widthLimit() != static_cast<float>(size.width))
        riDever_->setWidthLimit(static_cast<float>(size.width));
    return intrinsicContentSize();
}

CGSize RIDeverView::intrinsicContentSize() const {
    if (!riDever_) return {0, 0};
    const CGSize s = riDever_->size();
    return {s.width + padding.left + padding.right, s.height + padding.top + padding.bottom};
}

void RIDeverView::draw(CGContext& context, const CGRect&) const {
    if (!riDever_) return;
    // The render was typeset in the appearance of its load; a window in another one, or a switch
    // since, shows it in the colour it has here.
    if (colour_) {
        const std::uint32_t argb = MathString::formulaARGB(*colour_, UITraitCollection::current());
        if (riDever_->argb() != argb) riDever_->setArgb(argb);
    }
    context.saveGState();
    context.translateBy(0, padding.top);
    riDever_->draw(context);
    context.restoreGState();
}
