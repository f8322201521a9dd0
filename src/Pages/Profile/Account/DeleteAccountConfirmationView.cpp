/*
 * Builds and lays out the page that explains what deleting the account means, with a confirm
 * button fixed at the bottom. The views are created once on load, and their frames are worked out
 * by hand on each layout pass. That pass places the bar first, because its height decides both the
 * bottom inset of the text and whether the text scrolls at all. A tap on the button only calls the
 * stored confirm callback; the page itself deletes nothing.
 */
#include "src/Pages/Profile/Account/DeleteAccountConfirmationView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/NSParagraphStyle.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "src/Pages/Profile/ProfileStyle.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ContentSizeReader.hpp"

namespace {

constexpr UIKit::CGFloat deletionPagePadding = 40;
constexpr UIKit::CGFloat deletionTitleSize = 22;
constexpr UIKit::CGFloat deletionSectionTitleSize = 17;
constexpr UIKit::CGFloat deletionBodySize = 14;
// Vertical gaps, added from the top down in viewDidLayoutSubviews.
constexpr UIKit::CGFloat deletionTitleAbove = 32;
constexpr UIKit::CGFloat deletionTitleBelow = 44;
constexpr UIKit::CGFloat deletionExplanationSpacing = 6;
constexpr UIKit::CGFloat deletionSubtitleAbove = 22;
constexpr UIKit::CGFloat deletionContentSpacer = 22;
// The button: its label's padding, its own padding in the bar, the bar's padding.
constexpr UIKit::CGFloat deletionLabelPadding = 14;
constexpr UIKit::CGFloat deletionButtonAbove = 12;
constexpr UIKit::CGFloat deletionButtonBelow = 8;
constexpr UIKit::CGFloat deletionButtonSides = 36;
constexpr UIKit::CGFloat deletionBarAbove = 10;
// Used only on devices whose bottom safe area is zero, where the button would otherwise sit too
// near the edge.
constexpr UIKit::CGFloat deletionBarBelowWithoutInset = 12;
constexpr UIKit::CGFloat deletionBarBelowOnPad = 20;

// Shared by the button and the capsules behind it, so that no different colour shows at its
// rounded edge.
UIKit::UIColor deletionButtonFill() {
    return Palette::backgroundCard();
}

std::shared_ptr<UIKit::UILabel> deletionPageLabel(const std::string& key, UIKit::CGFloat size,
                                          UIKit::UIFontWeight weight, UIKit::UIColor color) {
    auto label = UIKit::UILabel::make();
    label->setText(Foundation::localizedString(key));
    label->setFont(UIKit::UIFont::systemFont(size, weight));
    label->setTextColor(color);
    // Zero means any number of lines, which the height measurement during layout relies on for
    // long translations.
    label->setNumberOfLines(0);
    return label;
}

// A description: regular body size in the muted text colour, its lines spread a little.
std::shared_ptr<UIKit::UILabel> deletionDescriptionLabel(const std::string& key) {
    auto label = UIKit::UILabel::make();
    label->setNumberOfLines(0);
    UIKit::NSAttributes attributes;
    attributes.font = UIKit::UIFont::systemFont(deletionBodySize, UIKit::UIFontWeightRegular);
    attributes.foregroundColor = Palette::textSecondary();
    UIKit::NSParagraphStyle paragraph;
    paragraph.lineHeightMultiple = UIKit::UIDevice::current().isSystemVersionAtLeast(26) ? 1.5 : 1.25;
    attributes.paragraphStyle = paragraph;
    label->setAttributedText(UIKit::NSAttributedString(Foundation::localizedString(key), attributes));
    return label;
}

// A capsule in the button's fill that casts one of its two soft shadows.
std::shared_ptr<UIKit::UIView> deletionShadowCapsule(float opacity, UIKit::CGFloat radius, UIKit::CGSize offset) {
    // A layer has a single shadow, so each shadow needs a view of its own behind the button.
    auto view = UIKit::UIView::make();
    view->setUserInteractionEnabled(false);
    view->setBackgroundColor(deletionButtonFill());
    auto& layer = *view->layer();
    layer.shadowColor = UIKit::CGColor{0, 0, 0, 1};
    layer.shadowOpacity = opacity;
    layer.shadowRadius = radius;
    layer.shadowOffset = offset;
    return view;
}

}  // namespace

// Subviews are added from back to front: the scrolling text, the fade over it, the shadow
// capsules, and the button on top. Another order would hide the button or draw the fade over it.
void DeleteAccountConfirmationView::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(ProfileStyle::tableBackground());
    scrollView_ = UIKit::UIScrollView::make();
    // The layout adds the top safe area to the text position and the bottom one to the inset
    // itself; automatic adjustment would count them twice.
    scrollView_->setContentInsetAdjustmentBehavior(UIKit::UIScrollViewContentInsetAdjustmentBehavior::never);
    // Off until the first layout pass has compared the text with the space it has.
    scrollView_->setScrollEnabled(false);
    root->addSubview(scrollView_);
    titleLabel_ = deletionPageLabel("profileConfirmDeleteTitle", deletionTitleSize, UIKit::UIFontWeightSemibold,
                            ProfileStyle::primaryText());
    titleLabel_->setTextAlignment(UIKit::NSTextAlignment::center);
    scrollView_->addSubview(titleLabel_);
    // The order of the pairs is the order on the page, as layout walks messages_ from the front.
    for (const auto& [subtitle, message] :
         {std::pair{"profileConfirmDeleteSubtitleServiceTermination",
                    "profileConfirmDeleteMessageServiceTermination"},
          std::pair{"profileConfirmDeleteSubtitleDataLoss", "profileConfirmDeleteMessageDataLoss"},
          std::pair{"profileConfirmDeleteSubtitleDontRepeat", "profileConfirmDeleteMessageDontRepeat"}}) {
        auto heading = deletionPageLabel(subtitle, deletionSectionTitleSize, UIKit::UIFontWeightMedium, ProfileStyle::primaryText());
        auto text = deletionDescriptionLabel(message);
        scrollView_->addSubview(heading);
        scrollView_->addSubview(text);
        messages_.emplace_back(std::move(heading), std::move(text));
    }
    // The content fades out under the bar.
    fade_ = makeFadeGradient(ProfileStyle::tableBackground(), 1.0);
    // The fade lies over the scroll view, so it must let touches through to the text below.
    fade_->setUserInteractionEnabled(false);
    root->addSubview(fade_);
    for (const auto& shadow : {deletionShadowCapsule(0.02F, 8, {0, 1}), deletionShadowCapsule(0.04F, 4, {0, 2})}) {
        root->addSubview(shadow);
        buttonShadows_.push_back(shadow);
    }
    auto configuration = UIKit::UIButton::Configuration::filled();
    configuration.title = Foundation::localizedString("profileConfirmDeleteConfirmButton");
    // Changes only the font and returns the other attributes as they came, so the title keeps the
    // configuration's foreground colour.
    configuration.titleTextAttributesTransformer = [](UIKit::NSAttributes attributes) {
        attributes.font = UIKit::UIFont::systemFont(deletionSectionTitleSize, UIKit::UIFontWeightMedium);
        return attributes;
    };
    configuration.baseForegroundColor = ProfileStyle::destructiveRed();
    configuration.baseBackgroundColor = deletionButtonFill();
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::capsule;
    confirmButton_ = UIKit::UIButton::make(configuration);
    // The page owns the button and the button owns its action, so a strong capture would keep the
    // page alive for good.
    const std::weak_ptr<DeleteAccountConfirmationView> weak =
        std::static_pointer_cast<DeleteAccountConfirmationView>(weak_from_this().lock());
    confirmButton_->addAction(
        [weak](UIKit::UIControl&) {
            const auto page = weak.lock();
            if (page && page->onConfirm_) page->onConfirm_();
        },
        UIKit::UIControlEvents::touchUpInside);
    root->addSubview(confirmButton_);
}

// Runs again on each size or safe area change and computes everything from the current bounds, so
// no frame depends on an earlier pass.
void DeleteAccountConfirmationView::viewDidLayoutSubviews() {
    const auto& root = *view();
    const auto bounds = root.bounds();
    const auto safe = root.safeAreaInsets();
    const auto width = bounds.size.width;

    // The bar: the button at most 540 wide with its padding, on the bottom safe area.
    const bool pad = UIKit::UIDevice::current().userInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::pad;
    // With a bottom inset of 34 a phone gets 0, without one 12; a pad gets 20 with an inset and 32
    // without.
    const auto barBelow = (safe.bottom > 0 ? 0 : deletionBarBelowWithoutInset) + (pad ? deletionBarBelowOnPad : 0);
    const auto labelHeight =
        UIKit::UIFont::systemFont(deletionSectionTitleSize, UIKit::UIFontWeightMedium)->lineHeight();
    // Follows the font's line height: a line of 20 gives 20 + 2 * 14 = 48.
    const auto height = labelHeight + 2 * deletionLabelPadding;
    const auto barWidth = std::min(maxWidth, width);
    const auto barX = (width - barWidth) / 2;
    const auto buttonBottom = bounds.size.height - safe.bottom - barBelow - deletionButtonBelow;
    // At a width of 390 the bar fills the screen and the button is 390 - 72 = 318 wide; at 1000
    // the bar is 540 wide from x 230, and the button 468 wide from x 266. The max keeps a very
    // narrow width from giving a negative size.
    const UIKit::CGRect button{barX + deletionButtonSides, buttonBottom - height,
                               std::max<UIKit::CGFloat>(0, barWidth - 2 * deletionButtonSides), height};
    confirmButton_->setFrame(button);
    for (const auto& shadow : buttonShadows_) {
        shadow->setFrame(button);
        // Half the height makes the ends round, matching the capsule style of the button on top.
        shadow->layer()->cornerRadius = height / 2;
    }
    // The whole bar above the safe area. With a 48 point button and nothing added below it this is
    // 10 + 12 + 48 + 8 = 78, so the bar begins 22 points above the button.
    buttonHeight_ = deletionBarAbove + deletionButtonAbove + height + deletionButtonBelow + barBelow;
    const auto barTop = bounds.size.height - safe.bottom - buttonHeight_;
    // Reaches down to the screen's edge, so text does not show through in the bottom safe area.
    fade_->setFrame({0, barTop, width, bounds.size.height - barTop});

    // The content: a column at most 540 wide with 40 points on each side.
    const auto column = std::max<UIKit::CGFloat>(0, std::min(maxWidth, width) - 2 * deletionPagePadding);
    const auto x = (width - column) / 2;
    UIKit::CGFloat y = safe.top;
    // Moves y past the gap, gives the label the height its text needs at the column's width, and
    // leaves y at the label's lower edge, so the calls must follow the reading order.
    const auto place = [&](UIKit::UILabel& label, UIKit::CGFloat above) {
        y += above;
        const auto fits = label.sizeThatFits({column, 0}).height;
        label.setFrame({x, y, column, fits});
        y += fits;
    };
    place(*titleLabel_, deletionTitleAbove);
    y += deletionTitleBelow;
    bool first = true;
    for (const auto& [heading, text] : messages_) {
        // The gap below the title is already in y for the first heading; later ones get 6 + 22 =
        // 28 points above them.
        place(*heading, first ? 0 : deletionExplanationSpacing + deletionSubtitleAbove);
        place(*text, deletionExplanationSpacing);
        first = false;
    }
    const auto contentHeight = y - safe.top;
    scrollView_->setFrame(bounds);
    // Lets the last line be scrolled clear of the bar and the bottom safe area.
    scrollView_->setContentInset({0, 0, buttonHeight_ + safe.bottom, 0});
    // y began at the top safe area, so that strip is part of the scrollable height.
    scrollView_->setContentSize({width, y + deletionContentSpacer});
    // It scrolls as soon as the bar would cover the content, and stays put while it fits.
    const auto available = bounds.size.height - safe.top - safe.bottom;
    // With 763 points between the safe areas and a bar of 78, 685 are left: text 600 high stays
    // put, and 685 or more scrolls.
    scrollView_->setScrollEnabled(available - buttonHeight_ <= contentHeight);
}
