/*
 * Lays out a sheet's title bar and connects its close button to a callback. The constructor builds
 * the views and constraints, and make then adds the tap recogniser, which needs a weak pointer to
 * the finished bar. A bar constructed directly therefore shows the cross but does not react to it.
 */
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"

#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/Typography.hpp"

using namespace UIKit;

VTNavigationBarView::VTNavigationBarView(const std::string& title, std::function<void()> close)
    : UIView(CGRect{}),
      onClose(std::move(close)),
      titleLabel_(UILabel::make()),
      closeView_(std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::fillButtonTertiary, false)) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    heightAnchor().constraintEqualToConstant(height)->setActive(true);
    // The title keeps the Large size whatever the text-size setting.
    const auto font = UIFont::systemFont(Typography::FontStyle::body.fontSize(UIContentSizeCategory::large),
                                         UIFontWeightSemibold);
    NSParagraphStyle style;
    style.alignment = NSTextAlignment::natural;
    // The paragraph style carries its own line break mode, so the label's is copied to keep it in
    // force.
    style.lineBreakMode = titleLabel_->lineBreakMode();
    NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = style;
    attributes.foregroundColor = Palette::textPrimary();
    titleLabel_->setAttributedText(NSAttributedString(title, attributes));
    titleLabel_->setFont(font);
    addSubview(titleLabel_);
    addSubview(closeView_);
    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The title is centred on the bar itself, not on the space left of the cross. The negative
    // constant moves the cross inwards: in a bar 390 points wide its trailing edge lies 378 points
    // from the leading one.
    NSLayoutConstraint::activate({
        titleLabel_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        titleLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        closeView_->trailingAnchor().constraintEqualTo(trailingAnchor(), -12),
        closeView_->centerYAnchor().constraintEqualTo(centerYAnchor()),
    });
}

std::shared_ptr<VTNavigationBarView> VTNavigationBarView::make(const std::string& title, std::function<void()> onClose) {
    auto bar = std::make_shared<VTNavigationBarView>(title, std::move(onClose));
    // The bar owns the close view, which holds the recogniser and its closure; a strong pointer
    // here would close that ring and keep the bar alive.
    std::weak_ptr<UIView> weak = bar;
    auto tap = UITapGestureRecognizer::make([weak](UIGestureRecognizer& r) {
        if (r.state() != UIGestureRecognizerState::ended) return;
        // The locked pointer keeps the bar alive during the call, even if onClose drops the last
        // other reference.
        if (auto b = weak.lock()) {
            auto& self = static_cast<VTNavigationBarView&>(*b);
            // onClose is read at the time of the tap, so replacing it later takes effect, and an
            // empty one makes the tap do nothing.
            if (self.onClose) self.onClose();
        }
    });
    // A limit this large means that a long hold on the cross still counts as a tap.
    tap->maximumPressDuration = 1e9;
    bar->closeView()->addGestureRecognizer(tap);
    return bar;
}
