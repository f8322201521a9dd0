/*
 * Shows a chat title, an optional subtitle and a chevron inside a button, laid out by nested stack
 * views, and presents a model menu on tap when more than one model can be chosen. setupViews
 * builds the hierarchy and the tap action and belongs before bind, which subscribes to the model
 * and the font scale on the main executor. A new state or scale leads to update, which rewrites
 * labels, icon and menu together. The tap handler only reads menu_ and showsMenuAsPrimaryAction_,
 * so it acts on whatever update last left there.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderButtonUIKitControl.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/TopBarColors.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using UIKit::CGFloat;

SessionMessageHeaderButtonUIKitControl::SessionMessageHeaderButtonUIKitControl()
    : UIButton(UIKit::UIButtonType::custom),
      primaryTitleLabel_(UIKit::UILabel::make()),
      secondarySubtitleLabel_(UIKit::UILabel::make()),
      iconImageView_(UIKit::UIImageView::make()),
      leadingSpacer_(UIKit::UIView::make()),
      hStack_(UIKit::UIStackView::make()),
      vStack_(UIKit::UIStackView::make()) {}

// Meant to run once per control: a second call would add the constraints and the tap action again,
// and one tap would then present the menu twice.
void SessionMessageHeaderButtonUIKitControl::setupViews() {
    showsMenuAsPrimaryAction_ = false;
    // The labels in the stack draw the text, so the button's built-in title is cleared to keep it
    // from showing as well.
    setTitle(std::nullopt, UIKit::UIControlState::normal);

    primaryTitleLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    primaryTitleLabel_->setNumberOfLines(1);
    primaryTitleLabel_->setTextColor(Palette::textPrimary());

    secondarySubtitleLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    secondarySubtitleLabel_->setNumberOfLines(1);
    secondarySubtitleLabel_->setTextColor(TopBarColors::subtitle());

    iconImageView_->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    iconImageView_->setTintColor(TopBarColors::chevron());

    leadingSpacer_->setTranslatesAutoresizingMaskIntoConstraints(false);
    leadingSpacerWidthConstraint_ = leadingSpacer_->widthAnchor().constraintEqualToConstant(4);
    leadingSpacerWidthConstraint_->setActive(true);
    // A stack view leaves out hidden arranged views along with their spacing, so a title without a
    // menu is centred with no gap. With a menu the row is 4 + 4 + text + 4 + icon.
    leadingSpacer_->setHidden(true);

    vStack_->setAxis(UIKit::UILayoutConstraintAxis::vertical);
    vStack_->setAlignment(UIKit::UIStackViewAlignment::center);
    vStack_->setSpacing(0);
    vStack_->addArrangedSubview(primaryTitleLabel_);
    vStack_->addArrangedSubview(secondarySubtitleLabel_);

    hStack_->setAxis(UIKit::UILayoutConstraintAxis::horizontal);
    hStack_->setAlignment(UIKit::UIStackViewAlignment::center);
    hStack_->setSpacing(4);
    hStack_->addArrangedSubview(leadingSpacer_);
    hStack_->addArrangedSubview(vStack_);
    hStack_->addArrangedSubview(iconImageView_);
    // The stack only lays the title out; touches belong to the control.
    hStack_->setUserInteractionEnabled(false);

    hStack_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(hStack_);
    // The stack is centred and merely kept within the side edges, so a wide control leaves room
    // around the title, while a narrow one squeezes the labels.
    UIKit::NSLayoutConstraint::activate({
        hStack_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        hStack_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        hStack_->leadingAnchor().constraintGreaterThanOrEqualTo(leadingAnchor()),
        hStack_->trailingAnchor().constraintLessThanOrEqualTo(trailingAnchor()),
        // The control is as tall as its title.
        heightAnchor().constraintGreaterThanOrEqualTo(hStack_->heightAnchor()),
    });
    // A disabled control takes no touches, so its menu cannot open then.
    addAction(
        [](UIKit::UIControl& control) {
            // The action is registered on this control alone, so the cast holds, and with nothing
            // captured the control does not retain itself.
            static_cast<SessionMessageHeaderButtonUIKitControl&>(control).presentMenu();
        },
        UIKit::UIControlEvents::touchUpInside);
}

void SessionMessageHeaderButtonUIKitControl::presentMenu() {
    if (!showsMenuAsPrimaryAction_ || !menu_) return;
    UIKit::UIButtonMenuPresentation::present(menu_, *this);
}

void SessionMessageHeaderButtonUIKitControl::bind(const std::shared_ptr<SessionMessageHeaderModel>& viewModel,
                                                  Combine::Publisher<CGFloat> fontScale) {
    viewModel_ = viewModel;
    // Dropping the earlier subscriptions first lets a control be bound again without the previous
    // model still writing to it. A null model stops here, which detaches the control but leaves
    // its last title showing.
    cancellables_.clear();
    if (!viewModel) return;
    const auto weak = std::weak_ptr<SessionMessageHeaderButtonUIKitControl>(
        std::static_pointer_cast<SessionMessageHeaderButtonUIKitControl>(shared_from_this()));
    // Deliveries are handed to the main executor and may run after the change that caused them,
    // possibly when the control is already gone; the weak pointer covers that.
    const auto& main = Concurrency::MainActor::executor();
    cancellables_.push_back(viewModel->state.publisher().receiveOn(main).sink(
        [weak](const SessionMessageHeaderModel::HeaderState& state) {
            if (const auto self = weak.lock()) self->update(state);
        }));
    cancellables_.push_back(viewModel->isDisabled.publisher().receiveOn(main).sink([weak](bool disabled) {
        if (const auto self = weak.lock()) self->setEnabled(!disabled);
    }));
    // Fonts and icon size are computed inside update, so a new scale has to run it again with the
    // model's current state. If the model is gone, the scale is only stored for later.
    cancellables_.push_back(fontScale.removeDuplicates().receiveOn(main).sink([weak](CGFloat scale) {
        const auto self = weak.lock();
        if (!self) return;
        self->fontScale_ = scale;
        if (const auto model = self->viewModel_.lock()) self->update(model->state.wrappedValue());
    }));
}

void SessionMessageHeaderButtonUIKitControl::update(const SessionMessageHeaderModel::HeaderState& state) {
    // The switch is global to all views, so the earlier value is saved and put back at the end.
    // Any return added in between would leave animations off across the app. Turning them off
    // keeps a title change from animating when it arrives inside someone else's animation block.
    const bool animationsWereEnabled = UIView::areAnimationsEnabled();
    UIView::setAnimationsEnabled(false);

    const auto* session = state.asSession();
    const CGFloat base = session && session->modelName ? 15 : 16;
    primaryTitleLabel_->setText(state.title());
    primaryTitleLabel_->setFont(UIKit::UIFont::systemFont(base * fontScale_, UIKit::UIFontWeightMedium));

    // An empty name is treated like a missing one: the label is hidden, and the stack closes up
    // around the title.
    if (session && session->modelName && !session->modelName->empty()) {
        secondarySubtitleLabel_->setHidden(false);
        secondarySubtitleLabel_->setText(*session->modelName);
        secondarySubtitleLabel_->setFont(UIKit::UIFont::systemFont(12 * fontScale_));
    } else {
        secondarySubtitleLabel_->setHidden(true);
        secondarySubtitleLabel_->setText("");
    }

    const auto* newChat = state.asNew();
    // States other than a new chat get an empty list, so both size checks below fail and the
    // chevron and the menu go away.
    const auto switchable = newChat ? SessionMessageHeaderModel::switchableConfigs(newChat->configs)
                                    : SessionMessageHeaderModel::Configs{};
    if (switchable.size() > 1) {
        leadingSpacer_->setHidden(false);
        iconImageView_->setHidden(false);
        const auto image = Asset::ChatTopBar::modelChoose().image();
        iconImageView_->setImage(image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate)
                                       : nullptr);
        const CGFloat side = 18 * fontScale_;
        // The size constraints are created the first time the chevron is shown and only get new
        // constants later; a second pair would conflict with the first. At a scale of 1.5 the side
        // is 27 pt.
        if (!iconWidthConstraint_) {
            iconImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
            iconWidthConstraint_ = iconImageView_->widthAnchor().constraintEqualToConstant(side);
            iconHeightConstraint_ = iconImageView_->heightAnchor().constraintEqualToConstant(side);
            UIKit::NSLayoutConstraint::activate({iconWidthConstraint_, iconHeightConstraint_});
        } else {
            iconWidthConstraint_->setConstant(side);
            iconHeightConstraint_->setConstant(side);
        }
    } else {
        leadingSpacer_->setHidden(true);
        iconImageView_->setHidden(true);
        iconImageView_->setImage(nullptr);
    }

    if (switchable.size() >= 2) {
        // The control owns the menu and the menu owns the closure, so the control is held weakly.
        const auto weak = std::weak_ptr<SessionMessageHeaderButtonUIKitControl>(
            std::static_pointer_cast<SessionMessageHeaderButtonUIKitControl>(shared_from_this()));
        // Two or more entries can only have come from a new chat, since the other case yields an
        // empty list, so newChat is not null here.
        menu_ = SessionMessageHeaderMenu::make(*newChat,
                                               [weak](const SessionMessageHeaderModel::ConfigRef& config) {
                                                   // Choosing may rebuild the menu that holds this closure:
                                                   // keep what it needs.
                                                   const auto chosen = config;
                                                   const auto self = weak.lock();
                                                   if (!self) return;
                                                   if (const auto model = self->viewModel_.lock())
                                                       model->select(chosen);
                                               });
        showsMenuAsPrimaryAction_ = true;
    } else {
        // Clears the menu and the flag together, so a tap after leaving the new-chat state cannot
        // offer outdated models.
        menu_.reset();
        showsMenuAsPrimaryAction_ = false;
    }

    invalidateIntrinsicContentSize();
    setNeedsLayout();
    // Restores the saved value rather than true, so a caller that had already turned animations
    // off keeps them off.
    UIView::setAnimationsEnabled(animationsWereEnabled);
}
