/*
 * Builds a 44-point title row whose text and arrow sit in one button over a gradient background.
 * Text reaches the label through showTitle, which redraws the stored title in a given colour:
 * setTitle calls it for new text, the button's state handler for a press or release. The button is
 * framed by hand in layoutSubviews, which then lets the flex layout place the label and arrow
 * inside it.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupTitle.hpp"

#include <limits>

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/DisclosureArrow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

AgentGroupTitle::AgentGroupTitle(std::function<void()> onTap)
    : UIView(CGRect{}, CAGradientLayer::make()),
      button_(VTButton::make()),
      label_(UILabel::make()),
      indicator_(makeDisclosureArrow()) {
    button_->setOnTap(std::move(onTap));
    addSubview(button_);
    // The colour is solid down to point 34 of the 44 and fades over the last 10. updateColors must
    // supply three colours, one for each stop.
    gradientLayer().locations = std::vector<double>{0, 34.0 / 44.0, 1};
    updateColors();
    // The button is this view's own subview: it never outlives it.
    button_->stateChangeConfig = std::make_pair(
        VTButton::StateChangeHandler([this](VTButton& pressed) {
            const bool down = pressed.isHighlighted();
            setDisclosureArrowPressed(*indicator_, down);
            showTitle(down ? FragmentColors::pressed() : FragmentColors::text());
        }),
        VTButton::StateChangeConfig::animateTouchDown);
    ViewFlexLayout::of(*button_)
        .direction(flexRowDirection())
        .height(44)
        .paddingTop(11)
        .alignItems(Layout::FlexAlign::start)
        .gap(4);
    ViewFlexLayout::of(*label_).shrink(1);
    ViewFlexLayout::of(*indicator_).width(20).height(20).marginTop(3);
    button_->addSubview(label_);
    button_->addSubview(indicator_);
}

// The cast holds because the constructor hands UIView a CAGradientLayer as its layer.
CAGradientLayer& AgentGroupTitle::gradientLayer() const { return static_cast<CAGradientLayer&>(*layer()); }

void AgentGroupTitle::updateColors() {
    const auto& page = FragmentColors::pageBackground();
    gradientLayer().colors = {themedCGColor(page), themedCGColor(page), themedCGColor(page.withAlphaComponent(0))};
}

void AgentGroupTitle::showTitle(const UIColor& color) {
    setText(*label_, title_, color, UIFont::systemFont(17, UIFontWeightRegular), 26, NSTextAlignment::natural);
}

void AgentGroupTitle::setTitle(const std::string& text) {
    title_ = text;
    // A title that changes during a press keeps the pressed colour.
    showTitle(button_->isHighlighted() ? FragmentColors::pressed() : FragmentColors::text());
    button_->accessibilityLabel = text;
    ViewFlexLayout::markDirty(*label_);
    setNeedsLayout();
}

void AgentGroupTitle::setSweepAnimation(bool on) {
    if (on == sweepAnimation_) return;
    sweepAnimation_ = on;
    ::setSweepAnimation(*label_, on);
}

void AgentGroupTitle::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    const CGFloat content = ViewFlexLayout::sizeThatFits(*button_, {inf, 44}).width;
    // With bounds 300 wide and content 120, the button spans 0 to 120, or 180 to 300 in a
    // right-to-left layout. Content of 400 is cut to 300, and the label, which may shrink, gives
    // up the difference.
    const CGFloat width = std::min(content, bounds().size.width);
    const CGFloat x = isRightToLeftLayout() ? bounds().size.width - width : 0;
    button_->setFrame({x, 0, width, 44});
    ViewFlexLayout::layout(*button_);
}

void AgentGroupTitle::didMoveToWindow() {
    UIView::didMoveToWindow();
    stickBelowTopBar(*this, 0);
}
