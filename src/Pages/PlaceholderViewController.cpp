/*
 * Builds a plain screen from a heading, a detail text and an optional action. The constructor only
 * stores the three and sets the title; the views are made in viewDidLoad, which adds a button just
 * when an action was given. A tap on that button goes through runAction, which can also be called
 * directly.
 */
#include "src/Pages/PlaceholderViewController.hpp"

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "src/Views/UIKit/Palette.hpp"

namespace {

// Zero lines means no limit, so a long text wraps and grows in height between the side margins its
// caller sets.
std::shared_ptr<UIKit::UILabel> placeholderLabel(const std::string& text, UIKit::UIFontPtr font,
                                                 const UIKit::UIColor& color) {
    auto label = UIKit::UILabel::make();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setFont(std::move(font));
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setTextAlignment(UIKit::NSTextAlignment::center);
    label->setText(text);
    return label;
}

}  // namespace

PlaceholderViewController::PlaceholderViewController(std::string heading, std::string detail,
                                                     std::optional<Action> action)
    : heading_(std::move(heading)), detail_(std::move(detail)), action_(std::move(action)) {
    // Reads the member, since the heading parameter has already been moved from.
    title = heading_;
}

void PlaceholderViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(Palette::backgroundPrimary());
    auto headingLabel = placeholderLabel(heading_, UIKit::UIFont::systemFont(26, UIKit::UIFontWeightBold),
                                         Palette::textPrimary());
    auto detailLabel = placeholderLabel(detail_, UIKit::UIFont::systemFont(15), Palette::textSecondary());
    root->addSubview(headingLabel);
    root->addSubview(detailLabel);
    auto& safe = root->safeAreaLayoutGuide();
    // The heading is centred 40 points above the middle of the safe area, and the detail hangs 12
    // points below it. A heading that wraps therefore pushes the detail down instead of
    // overlapping it.
    std::vector<UIKit::NSLayoutConstraintPtr> constraints{
        headingLabel->centerYAnchor().constraintEqualTo(safe.centerYAnchor(), -40),
        headingLabel->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 24),
        headingLabel->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -24),
        detailLabel->topAnchor().constraintEqualTo(headingLabel->bottomAnchor(), 12),
        detailLabel->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 24),
        detailLabel->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -24),
    };
    if (action_) {
        auto configuration = UIKit::UIButton::Configuration::filled();
        configuration.title = action_->title;
        configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::capsule;
        configuration.baseBackgroundColor = Palette::buttonPrimaryBackground();
        button_ = UIKit::UIButton::make(std::move(configuration));
        button_->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The controller holds the button and the button holds this closure, so capturing a
        // shared_ptr to the controller would close a cycle.
        button_->addAction([this](UIKit::UIControl&) { runAction(); }, UIKit::UIControlEvents::touchUpInside);
        root->addSubview(button_);
        constraints.push_back(button_->topAnchor().constraintEqualTo(detailLabel->bottomAnchor(), 28));
        constraints.push_back(button_->centerXAnchor().constraintEqualTo(root->centerXAnchor()));
        constraints.push_back(button_->widthAnchor().constraintEqualToConstant(200));
    }
    // Activated in one go at the end, when the labels and the button, if there is one, are already
    // under root. Constraints between views without a common ancestor cannot be activated.
    UIKit::NSLayoutConstraint::activate(constraints);
}

void PlaceholderViewController::runAction() {
    // Does nothing without an action, and also when the action carries a title but an empty
    // function, which would throw if called.
    if (action_ && action_->run) action_->run();
}
