/*
 * Lays the toggles out in a horizontal stack inside a scroll view and picks the largest of three
 * text sizes at which the row fits. A model config hides or shows toggles through apply(), which
 * then hands out the touch margins again. Layout passes compare a snapshot of the row with the
 * last fitted one and fit again only on a difference. Touches go through hitTest(), which returns
 * a visible toggle or nothing.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButtonGroup.hpp"

#include <numbers>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/app/Account/AccountManager.hpp"

using namespace UIKit;

namespace {

bool isRightToLeftLayout() {
    return UIApplication::shared().userInterfaceLayoutDirection ==
           UIUserInterfaceLayoutDirection::rightToLeft;
}

}  // namespace

ToggleButtonGroup::ToggleButtonGroup(std::vector<std::shared_ptr<ToggleButton>> buttons)
    : toggleButtons(std::move(buttons)), stackView(UIStackView::make()) {
    stackView->setAxis(UILayoutConstraintAxis::horizontal);
    stackView->setSpacing(8);
    stackView->setAlignment(UIStackViewAlignment::center);
    for (const auto& button : toggleButtons) stackView->addArrangedSubview(button);
    addSubview(stackView);
    stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& content = contentLayoutGuide();
    // Pinning the stack to the content guide makes its width the scrollable width; tying the
    // group's height to the stack leaves nothing to scroll vertically.
    NSLayoutConstraint::activate({heightAnchor().constraintEqualTo(stackView->heightAnchor()),
                                  stackView->leadingAnchor().constraintEqualTo(content.leadingAnchor()),
                                  stackView->trailingAnchor().constraintEqualTo(content.trailingAnchor()),
                                  stackView->topAnchor().constraintEqualTo(content.topAnchor()),
                                  stackView->bottomAnchor().constraintEqualTo(content.bottomAnchor())});
    // The two half turns cancel out for the toggles, which stay upright, but the scroll view's
    // zero offset now shows the right end of the row.
    if (isRightToLeftLayout()) {
        setTransform(CGAffineTransform::rotation(std::numbers::pi));
        stackView->setTransform(CGAffineTransform::rotation(std::numbers::pi));
    }
    showsHorizontalScrollIndicator = false;
    updateTouchExtensions();
    // Touches reach a toggle at once, so its pressed colour does not wait for the scroll view to
    // rule out a drag.
    delaysContentTouches = false;
}

std::shared_ptr<ToggleButtonGroup> ToggleButtonGroup::make(
    std::vector<std::shared_ptr<ToggleButton>> toggleButtons) {
    // Binding needs shared_from_this(), which does not work inside a constructor, so it follows as
    // a second step. A group built without make() does not follow the model config.
    auto group = std::make_shared<ToggleButtonGroup>(std::move(toggleButtons));
    group->bindModelConfig();
    return group;
}

void ToggleButtonGroup::bindModelConfig() {
    // The group owns the listener, so a strong pointer in the closure would keep the group alive
    // forever. A null config is ignored and the row stays as it was.
    std::weak_ptr<ToggleButtonGroup> weak = std::static_pointer_cast<ToggleButtonGroup>(shared_from_this());
    configListener_ = AccountManager::shared().currentModelConfigPublisher().sink(
        [weak](const std::shared_ptr<AppModels::ModelConfig>& config) {
            if (const auto self = weak.lock(); self && config) self->apply(*config);
        });
}

// Only the first visible toggle reaches 12 points out to the side; the rest extend just downwards.
// If the first of three is hidden, the second gets the side margin.
void ToggleButtonGroup::updateTouchExtensions() {
    bool first = true;
    for (const auto& button : toggleButtons) {
        if (first && !button->isHidden()) {
            first = false;
            button->pointInsideExtendedEdgeInsets =
                isRightToLeftLayout() ? UIEdgeInsets{0, 0, 12, 12} : UIEdgeInsets{0, 12, 12, 0};
        } else {
            button->pointInsideExtendedEdgeInsets = UIEdgeInsets{0, 0, 12, 0};
        }
    }
}

void ToggleButtonGroup::apply(const AppModels::ModelConfig& modelConfig) {
    for (const auto& button : toggleButtons) {
        const bool isSearch = button->operation->type() == ChatOperationType::search;
        const bool hidden =
            isSearch ? !modelConfig.searchFeature.has_value() : !modelConfig.thinkFeature.has_value();
        button->setHidden(hidden);
        // Hiding leaves the operation's selection alone; the toast appears only for a toggle that
        // is hidden while selected, and only if the config brings a text.
        if (hidden && button->operation->isSelected() && modelConfig.tips && modelConfig.tips->conflictToast)
            showInfoToast(*modelConfig.tips->conflictToast);
    }
    updateTouchExtensions();
}

// Takes the width but not the scroll offset, so layout passes caused by scrolling compare equal
// and skip the fit.
ToggleButtonGroup::FitInputs ToggleButtonGroup::fitInputs() const {
    FitInputs inputs{bounds().width(), {}};
    for (const auto& button : toggleButtons)
        inputs.toggles.emplace_back(button->isHidden(), button->displayMode, button->label->text(),
                                    button->label->font(), button->icon->image());
    return inputs;
}

void ToggleButtonGroup::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // A pass that finds the row as the last fit left it has nothing to fit again.
    if (fitted_ && *fitted_ == fitInputs()) return;
    const CGFloat width = bounds().width();
    // Starts from the largest size each time, so a row that gains room grows back. With a width of
    // 240 and stack widths of 260, 236 and 212, it stops at fontSize12. If even fontSize10 is too
    // wide, that mode stays and the row scrolls.
    for (const auto mode : {ToggleButton::DisplayMode::fontSize14, ToggleButton::DisplayMode::fontSize12,
                            ToggleButton::DisplayMode::fontSize10}) {
        for (const auto& button : toggleButtons) {
            // The first pass also lands here, as displayMode is still unset, and gives each toggle
            // its subviews.
            if (button->displayMode != mode) {
                button->displayMode = mode;
                button->applyDisplayMode();
            }
            button->refreshAppearance();
        }
        const CGFloat stackWidth = stackView
                                       ->systemLayoutSizeFittingSize({0, 0}, UILayoutPriorityFittingSizeLevel,
                                                                     UILayoutPriorityFittingSizeLevel)
                                       .width;
        if (stackWidth <= width) break;
    }
    // Taken after the loop, because the loop itself changes modes and fonts; an earlier snapshot
    // would not match on the next pass.
    fitted_ = fitInputs();
}

bool ToggleButtonGroup::pointInside(CGPoint point, const UIEvent*) const {
    // In a scroll view the origin of bounds() is the scroll offset. Left to right, a 200 by 32
    // group at offset 50 accepts x from 38 to 250 and y from 0 to 44.
    CGRect area = bounds();
    if (isRightToLeftLayout())
        area.size.width += 12;
    else {
        area.origin.x -= 12;
        area.size.width += 12;
    }
    area.size.height += 12;
    return area.contains(point);
}

std::shared_ptr<UIView> ToggleButtonGroup::hitTest(CGPoint point, const UIEvent* event) {
    if (isHidden() || !isUserInteractionEnabled() || !pointInside(point, event)) return nullptr;
    for (const auto& button : toggleButtons) {
        if (button->isHidden()) continue;
        // The point is converted to the toggle's own coordinates first. Where touch areas overlap,
        // the earlier toggle wins; a point in no toggle's area gives nullptr, so a drag has to
        // start on a toggle to scroll the row.
        if (button->pointInside(convertPointTo(point, button.get()), event)) return button;
    }
    return nullptr;
}
