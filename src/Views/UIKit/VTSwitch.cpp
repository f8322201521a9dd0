/*
 * Draws a two-part switch whose slider lies under the chosen label, and turns taps and drags into
 * a selection. Label sizes and margins give each side its natural width, and layoutSubviews scales
 * both to the real width. A drag stores its progress in panPercent_ and moves the slider through
 * layoutSlider; when it ends, speed or distance picks the side, selectByUser reports a change and
 * runSpring moves the slider home. Selection from code goes through setSelectedItem, which sends
 * no event.
 */
#include "src/Views/UIKit/VTSwitch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

VTSwitch::VTSwitch(Config config)
    : UIControl(CGRect{}),
      left_(UILabel::make()),
      right_(UILabel::make()),
      leftContainer_(UIView::make()),
      rightContainer_(UIView::make()),
      slider_(UIView::make()),
      config_(std::move(config)) {
    left_->setUserInteractionEnabled(false);
    right_->setUserInteractionEnabled(false);
    updateItemLabels();
    slider_->setBackgroundColor(config_.sliderColor);
    // Taking the gap off the outer radius keeps the slider's corners parallel to the track's.
    slider_->layer()->cornerRadius = config_.cornerRadius - config_.sliderSpace;
    setBackgroundColor(Palette::switchTrack());
    layer()->cornerRadius = config_.cornerRadius;
    // Added before the containers, so the labels are drawn over the slider.
    addSubview(slider_);
    addSubview(leftContainer_);
    leftContainer_->addSubview(left_);
    addSubview(rightContainer_);
    rightContainer_->addSubview(right_);
}

std::shared_ptr<VTSwitch> VTSwitch::make(Config config) {
    auto control = std::make_shared<VTSwitch>(std::move(config));
    // The control owns its recognizers, so their handlers hold it weakly to avoid a cycle.
    std::weak_ptr<UIView> weak = control;
    control->addGestureRecognizer(UIPanGestureRecognizer::make([weak](UIGestureRecognizer& r) {
        if (auto s = weak.lock()) static_cast<VTSwitch&>(*s).onPan(r);
    }));
    auto tap = UITapGestureRecognizer::make([weak](UIGestureRecognizer& r) {
        if (auto s = weak.lock()) static_cast<VTSwitch&>(*s).onTap(r);
    });
    tap->numberOfTapsRequired = 1;
    tap->numberOfTouchesRequired = 1;
    control->addGestureRecognizer(tap);
    return control;
}

void VTSwitch::setLeftItemMargin(const UIEdgeInsets& margin) {
    // The margin is part of the intrinsic size, so a change has to invalidate it.
    leftItemMargin_ = margin;
    invalidateIntrinsicContentSize();
}

void VTSwitch::setRightItemMargin(const UIEdgeInsets& margin) {
    rightItemMargin_ = margin;
    invalidateIntrinsicContentSize();
}

void VTSwitch::setSelectedItem(Item item) {
    if (item == selectedItem_) return;
    selectedItem_ = item;
    updateItemLabels();
}

void VTSwitch::updateItemLabels() {
    // The selected side may use another font, so a new selection can change the natural widths as
    // well as the colours.
    const auto apply = [this](UILabel& label, const std::string& text, bool selected) {
        setText(label, text, selected ? config_.highlightColor : config_.normalColor,
                selected ? config_.highlightFont : config_.normalFont, 20, NSTextAlignment::center);
    };
    apply(*left_, config_.leftString, selectedItem_ == Item::left);
    apply(*right_, config_.rightString, selectedItem_ == Item::right);
}

CGSize VTSwitch::segmentSize(const UILabel& label, const UIEdgeInsets& margin) const {
    const CGSize size = label.intrinsicContentSize();
    return {size.width + margin.left + margin.right, size.height + margin.top + margin.bottom};
}

CGSize VTSwitch::intrinsicContentSize() const {
    const CGSize a = segmentSize(*left_, leftItemMargin_), b = segmentSize(*right_, rightItemMargin_);
    return {a.width + b.width, std::max(a.height, b.height)};
}

void VTSwitch::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGFloat a = segmentSize(*left_, leftItemMargin_).width, b = segmentSize(*right_, rightItemMargin_).width;
    const CGFloat W = bounds().width(), H = bounds().height();
    // The fallback of 1 avoids dividing by zero when both sides are empty.
    const CGFloat total = a + b > 0 ? a + b : 1;
    // Each side gets its share of the real width: natural widths of 60 and 40 in a 200 point
    // control become 120 and 80.
    leftContainer_->setFrame({0, 0, a * W / total, H});
    rightContainer_->setFrame({leftContainer_->frame().width(), 0, b * W / total, H});
    left_->setFrame(inset(leftContainer_->bounds(), leftItemMargin_));
    right_->setFrame(inset(rightContainer_->bounds(), rightItemMargin_));
    // During a drag the finger decides the slider's place, so a layout pass must not pull it back
    // to the selected side.
    if (!panPercent_) moveSliderToSelectedItem();
}

void VTSwitch::layoutSlider(CGFloat progress, bool snapToSelection) {
    const CGFloat s = config_.sliderSpace;
    // 0 is fully left and 1 fully right; when snapping, the progress argument is ignored.
    const CGFloat d = snapToSelection ? (selectedItem_ == Item::right ? 1 : 0) : std::clamp<CGFloat>(progress, 0, 1);
    const CGFloat L = leftContainer_->frame().width(), R = rightContainer_->frame().width();
    const CGFloat H = bounds().height();
    // Position and width both slide between the two sides. With L = 120, R = 80 and s = 2, halfway
    // gives x = 2 + 60 = 62 and width 116 + 0.5 * (76 - 116) = 96; at the right end x is 122 and
    // the width 76.
    slider_->setFrame({s + d * L, s, (L - 2 * s) + d * ((R - 2 * s) - (L - 2 * s)), H - 2 * s});
}

void VTSwitch::onPan(UIGestureRecognizer& recognizer) {
    auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
        case UIGestureRecognizerState::possible: return;
        case UIGestureRecognizerState::began:
            panBeganSelect_ = selectedItem_;
            // A value in panPercent_ marks a drag in progress, which stops layoutSubviews from
            // moving the slider.
            panPercent_ = 0;
            return;
        case UIGestureRecognizerState::changed: {
            const CGFloat t = pan.translationInView(this).x;
            const CGFloat W = bounds().width() > 0 ? bounds().width() : 1;
            CGFloat progress;
            // Progress counts from the side where the drag began. In a 200 point control, 50 to
            // the left from the right side gives 0.75, and 50 to the right from the left side
            // gives 0.25. Dragging outward from either side stays at that end.
            if (panBeganSelect_ == Item::right) progress = t >= 0 ? 1 : 1 - std::abs(t) / W;
            else progress = t <= 0 ? 0 : t / W;
            panPercent_ = progress;
            layoutSlider(progress, false);
            return;
        }
        case UIGestureRecognizerState::ended:
        case UIGestureRecognizerState::cancelled:
        case UIGestureRecognizerState::failed: {
            const CGFloat v = pan.velocityInView(nullptr).x;
            CGFloat velocity = 0;
            // A fast flick towards the other side wins over the distance covered. Otherwise the
            // drag is decided at the middle, where exactly 0.5 goes right.
            if (v > flickVelocity && panBeganSelect_ == Item::left) {
                selectByUser(Item::right);
                // The spring gets a hundredth of the drag speed, capped at 50, which a speed of
                // 5000 reaches.
                velocity = std::min<CGFloat>(v / 100, 50);
            } else if (v < -flickVelocity && panBeganSelect_ == Item::right) {
                selectByUser(Item::left);
                velocity = std::min<CGFloat>(std::abs(v) / 100, 50);
            } else if (!panPercent_) {
                selectByUser(panBeganSelect_);
            } else {
                selectByUser(*panPercent_ < 0.5 ? Item::left : Item::right);
            }
            runSpring(velocity);
            panPercent_.reset();
            return;
        }
    }
}

void VTSwitch::onTap(UIGestureRecognizer& recognizer) {
    // Acts once the tap is complete. A tap on the side already chosen sends no event, and one
    // outside both sides does nothing.
    if (recognizer.state() != UIGestureRecognizerState::ended) return;
    if (leftContainer_->frame().contains(recognizer.locationInView(this))) selectByUser(Item::left);
    else if (rightContainer_->frame().contains(recognizer.locationInView(this))) selectByUser(Item::right);
    else return;
    runSpring(0);
}

void VTSwitch::selectByUser(Item item) {
    if (item == selectedItem_) return;
    selectedItem_ = item;
    // Sent after selectedItem_ is set, so that handlers read the new side, and only when the side
    // really changed.
    sendActions(UIControlEvents::valueChanged);
    updateItemLabels();
}

void VTSwitch::runSpring(CGFloat velocity) {
    // Touches stay enabled during the animation, so a new tap or drag can start before the slider
    // has come to rest.
    UIView::animateSpring(springDuration, 0, 1, velocity, UIViewAnimationOptions::allowUserInteraction,
                          [this] { moveSliderToSelectedItem(); });
}
