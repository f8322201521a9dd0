/*
 * Shows the account's avatar and name with three dots beside them. Both a change of account and a
 * profile notification lead to update, which picks a profile, derives the name from it and loads
 * the avatar only if its address differs from the last one. Subscribing is a separate step after
 * construction, since the callbacks need a weak reference to an already shared view.
 */
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/imageloading/ImageViewLoading.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/Views/ImageLoading/UIImageViewEtag.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

#include <algorithm>

namespace {

// The profile shown: the user's own, else the provider profile with the best picture and name.
std::optional<AppModels::User::IdProfile> footerProfile(const AppModels::User& user) {
    if (user.idProfile) return user.idProfile;
    if (user.idProfiles.empty()) return std::nullopt;
    // A picture weighs more than a name: both give 3, a picture alone 2, a name alone 1, neither
    // 0.
    const auto score = [](const AppModels::User::IdProfile& profile) {
        return (profile.picture ? 2 : 0) + (profile.name ? 1 : 0);
    };
    auto profiles = user.idProfiles;
    // The stable sort keeps the account's own order among equal scores, so the choice doesn't jump
    // between two equally good profiles.
    std::stable_sort(profiles.begin(), profiles.end(),
                     [&](const auto& a, const auto& b) { return score(a) > score(b); });
    return profiles.front();
}

// Tries the profile's name, the email and the masked mobile number in that order, and treats an
// empty string like a missing one. Without an account, or with none of these, it falls back to a
// general localized label.
std::string footerName(const AccountContext* context,
                       const std::optional<AppModels::User::IdProfile>& profile) {
    if (profile && profile->name && !profile->name->empty()) return *profile->name;
    if (context) {
        const auto& user = context->user();
        if (user.email && !user.email->empty()) return *user.email;
        if (const auto mobile = user.maskedMobile(); mobile && !mobile->empty()) return *mobile;
    }
    return Foundation::localizedString("siderProfile");
}

std::shared_ptr<UIKit::UIView> footerDot() {
    auto dot = UIKit::UIView::make();
    dot->setBackgroundColor(Palette::textTertiary());
    // Half of the 3.5 points that the constructor gives each dot, which makes it a circle.
    dot->layer()->cornerRadius = 1.75;
    return dot;
}

// The default avatar, drawn in the text colour of the style: the asset has one dark outline only.
std::shared_ptr<const UIKit::UIImage> defaultAvatar() {
    const auto image = Asset::Sidebar::userAvatar().image();
    return image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : nullptr;
}

}  // namespace

std::shared_ptr<SessionListFooterView> SessionListFooterView::make() {
    auto footer = std::make_shared<SessionListFooterView>();
    footer->subscribe();
    return footer;
}

SessionListFooterView::SessionListFooterView()
    : avatar_(UIKit::UIImageView::make(defaultAvatar())), nameLabel_(UIKit::UILabel::make()) {
    avatar_->setTintColor(Palette::textPrimary());
    // Half of the 32 points set in setupLayout, so the avatar is round. The two numbers must
    // change together, and clipping is needed for the picture to follow the corners.
    avatar_->layer()->cornerRadius = 16;
    avatar_->setClipsToBounds(true);
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::horizontal);
    stack->addPadding(2);
    // Padding goes between the dots but not after the last one. Along the row the pieces add up to
    // 2 + 3 × 3.5 + 2 × 3.5 + 2 = 21.5 points.
    for (int i = 0; i < 3; ++i) {
        stack->addStackSubview(footerDot()).setLastSubviewSize({3.5, 3.5});
        if (i < 2) stack->addPadding(3.5);
    }
    stack->addPadding(2).pinLastSubviewToEnd();
    dots_ = stack;
    setupLayout();
}

void SessionListFooterView::setupLayout() {
    addSubview(avatar_);
    addSubview(nameLabel_);
    addSubview(dots_);
    // The whole footer acts as one button for a screen reader. The name label is hidden from it
    // because update puts the name into the footer's own label.
    isAccessibilityElement = true;
    accessibilityTraits = UIKit::UIAccessibilityTraits::button;
    nameLabel_->isAccessibilityElement = false;
    nameLabel_->accessibilityElementsHidden = true;
    for (UIKit::UIView* view : {static_cast<UIKit::UIView*>(avatar_.get()),
                                static_cast<UIKit::UIView*>(nameLabel_.get()), dots_.get()}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    // Pulls the height down to the smallest value allowed. Its low priority lets the two required
    // minimums win: the avatar asks for 32 + 30 = 62 points, and a name 40 points high would raise
    // that to 70. Without this constraint nothing would stop the footer from being taller.
    auto zero = heightAnchor().constraintEqualToConstant(0);
    zero->setPriority(250);
    UIKit::NSLayoutConstraint::activate({
        avatar_->widthAnchor().constraintEqualToConstant(32),
        avatar_->heightAnchor().constraintEqualToConstant(32),
        avatar_->leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
        avatar_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        nameLabel_->leadingAnchor().constraintEqualTo(avatar_->trailingAnchor(), 16),
        nameLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        nameLabel_->trailingAnchor().constraintEqualTo(dots_->leadingAnchor(), -16),
        dots_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        dots_->heightAnchor().constraintEqualToConstant(20),
        dots_->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
        heightAnchor().constraintGreaterThanOrEqualTo(avatar_->heightAnchor(), 30),
        heightAnchor().constraintGreaterThanOrEqualTo(nameLabel_->heightAnchor(), 30),
        zero,
    });
}

void SessionListFooterView::subscribe() {
    // The footer keeps both subscriptions, so their closures must not own it in return.
    const std::weak_ptr<SessionListFooterView> weak =
        std::static_pointer_cast<SessionListFooterView>(weak_from_this().lock());
    contextListeners_.push_back(
        AccountManager::shared().accountContext().sink([weak](const AccountManager::ContextRef& context) {
            if (const auto footer = weak.lock()) footer->update(context);
        }));
    profileObservation_ = Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::changeProfile, nullptr, [weak](const Foundation::Notification& notification) {
            // Only a notification posted without an object causes a refresh here. The account is
            // then read afresh, as the notification is not used as a source of data.
            if (notification.object) return;
            if (const auto footer = weak.lock())
                footer->update(AccountManager::shared().accountContext().wrappedValue());
        });
}

// A null context is a normal input: it gives no profile, the general name and the default avatar.
void SessionListFooterView::update(const std::shared_ptr<AccountContext>& context) {
    const auto profile = context ? footerProfile(context->user()) : std::nullopt;
    const auto name = footerName(context.get(), profile);
    renderName(name);
    accessibilityLabel = name + " " + Foundation::localizedString("profileTitle");
    const std::optional<Foundation::URL> picture = profile ? profile->picture : std::nullopt;
    // The name is already up to date at this point. Returning for an unchanged address avoids
    // loading the same picture again on each profile notification.
    if (picture == avatarUrl_) return;
    avatarUrl_ = picture;
    const auto placeholder = defaultAvatar();
    // Without a picture the default avatar takes over, so that the previous account's picture
    // doesn't stay beside the new name.
    if (!picture) {
        ImageLoading::setImage(avatar_, std::nullopt, placeholder);
        return;
    }
    setEtagImage(avatar_, *picture, placeholder);
}

void SessionListFooterView::renderName(const std::string& name) {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = Typography::FontStyle::subheadline;
    setText(*nameLabel_, name, Palette::textPrimary(), UIKit::UIFont::systemFont(style.fontSize(category)),
            style.lineHeightFor(category), UIKit::NSTextAlignment::natural);
}

void SessionListFooterView::contentSizeCategoryDidChange() {
    // Only the name depends on the text size. It is drawn again from the label's own text, and a
    // taller line can raise the footer's height through the constraints.
    renderName(nameLabel_->text());
}
