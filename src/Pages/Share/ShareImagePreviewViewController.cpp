/*
 * Shows a long image in a sheet and offers to save or share it. The presentation side asks
 * layout() for a frame and hands the result to apply(), which stores the position and requests a
 * layout pass; viewDidLayoutSubviews() then places the views by hand for that position. The height
 * methods add up the same margins as that pass, so a margin changed in one place must change in
 * the other. Saving runs as a main-actor task behind a flag, while sharing presents a second
 * controller whose completion closes this one.
 */
#include "src/Pages/Share/ShareImagePreviewViewController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIFont.hpp"
#include "src/Pages/Share/ShareImagePreviewActivityViewController.hpp"
#include "src/Pages/Share/SharingSheetShadows.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventShare.hpp"
#include "src/Views/DeviceServices/PhotoLibrary.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

namespace {

// Used both to place the image and, in imageHeight(), to predict its height; the two must agree or
// the sheet's height won't fit the image.
constexpr CGFloat previewSideInset = 20;
constexpr CGFloat previewButtonHeight = 48;
// The header and button heights are also contained in the plain sums of bottomSheetContentHeight()
// and centeredContentHeight(), so a new value here has to be carried over there.
constexpr CGFloat previewHeaderHeight = 56;

UIColor previewClampedTipColor() {
    return UIColor::dynamic(UIColor::fromHex(0x7D7F85), UIColor::fromHex(0xB9BABB));
}
UIColor previewMoreBorderColor() {
    return UIColor::dynamic(UIColor::fromHex(0xDCDCDC), UIColor::fromHex(0x474849));
}

// Fades the whole button, icon and label together, to 0.4 while it is highlighted and back to full
// when the highlight ends.
VTButton::StateChangeHandler previewPressedAlpha() {
    return VTButton::onHighlightChange([](VTButton& b) { b.setAlpha(0.4); },
                                       [](VTButton& b) { b.setAlpha(1); });
}

}  // namespace

// The image's scroll view as the sheet's drag sees it.
class ShareImagePreviewViewController::DragScroll final : public FlexiblePresentedDragScrollView {
  public:
    // Keeps a plain reference, so the scroll view must outlive this adapter; the controller owns
    // both and declares the adapter last, which destroys it first.
    explicit DragScroll(UIScrollView& scroll) : scroll_(scroll) {}
    UIPanGestureRecognizer* panGestureRecognizer() override { return &scroll_.panGestureRecognizer(); }
    UIView* view() override { return &scroll_; }
    CGFloat contentOffsetY() const override { return scroll_.contentOffset().y; }

  private:
    UIScrollView& scroll_;
};

// The image view is made from the member previewImage_, not from the parameter, which has been
// moved from by then. This depends on previewImage_ being declared ahead of imageView_ in the
// class. The constructor sets up texts and buttons, while the view tree and tap handlers wait for
// viewDidLoad().
ShareImagePreviewViewController::ShareImagePreviewViewController(
    std::shared_ptr<const UIImage> previewImage, bool isClamped,
    std::optional<CGColor> previewImageBackgroundColor)
    : previewImage_(std::move(previewImage)),
      isClamped_(isClamped),
      previewImageBackgroundColor_(previewImageBackgroundColor),
      imageScrollView_(UIScrollView::make()),
      imageScrollShadowView_(std::make_shared<ShadowView>(CACornerMask::all, CGColor{0, 0, 0, 0.06}, 1.0f,
                                                          CGSize{0, 6}, 24, 16, 0, false, 6)),
      imageView_(UIImageView::make(previewImage_)),
      closeButton_(
          std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::fillTertiary, false)),
      shadowView1_(SharingSheet::makeNearShadow()),
      shadowView2_(SharingSheet::makeFarShadow()) {
    modalPresentationStyle = UIModalPresentationStyle::custom;
    transitioningDelegate = transitionDelegate_;
    dragScroll_ = std::make_unique<DragScroll>(*imageScrollView_);

    headerLabel_->setAttributedText([] {
        auto attributes =
            fixedLineHeightAttributes(UIFont::systemFont(17, UIFontWeightSemibold), 22,
                                      NSTextAlignment::center, NSLineBreakMode::byTruncatingTail);
        attributes.foregroundColor = SharingSheet::titleColor();
        return NSAttributedString(Foundation::localizedString("shareImageTitle"), attributes);
    }());
    // Zero means no limit on lines, so a long translation wraps and tipHeight() measures its full
    // height.
    clampedTextLabel_->setNumberOfLines(0);
    setText(*clampedTextLabel_, Foundation::localizedString("shareImageClampedTip"), previewClampedTipColor(),
            UIFont::systemFont(13), 20, NSTextAlignment::center);

    const auto title = SharingSheet::titleColor();
    auto more = std::make_shared<VTButton::IconTitleConfig>(Foundation::localizedString("share"), title,
                                                            UIFont::systemFont(17, UIFontWeightMedium), 1);
    more->inset = {14, 24, 14, 24};
    more->iconPadding = 6;
    more->hideLabelIfCompact = true;
    moreButton_->apply(more);
    moreButton_->apply(std::make_shared<VTButton::BorderConfig>(previewMoreBorderColor()));
    moreButton_->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    moreButton_->stateChangeConfig =
        std::make_pair(previewPressedAlpha(), VTButton::StateChangeConfig::animateTouchDown);
    moreButton_->accessibilityLabel = Foundation::localizedString("share");

    auto saveConfig = std::make_shared<VTButton::IconTitleConfig>(
        Foundation::localizedString("shareImageSavePhoto"), UIColor::white(),
        UIFont::systemFont(17, UIFontWeightMedium), 1);
    // Without the asset the button keeps its title and simply gets no icon.
    if (auto icon = Asset::Share::download().image()) {
        auto iconView = UIImageView::make(icon->withRenderingMode(UIImageRenderingMode::alwaysTemplate));
        iconView->setTintColor(UIColor::white());
        saveConfig->image = std::make_pair(iconView, CGSize{20, 20});
    }
    saveConfig->inset = UIEdgeInsets::all(12);
    saveConfig->iconPadding = 6;
    saveConfig->showLable = true;
    saveButton_->apply(saveConfig);
    saveButton_->setBackgroundColor(saveButtonColor());
    saveButton_->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    saveButton_->stateChangeConfig =
        std::make_pair(previewPressedAlpha(), VTButton::StateChangeConfig::animateTouchDown);
    saveButton_->accessibilityLabel = Foundation::localizedString("shareImageSavePhoto");
}

// Defined here, where DragScroll is a complete type; the unique_ptr to it could not be destroyed
// from the header, which only declares the class.
ShareImagePreviewViewController::~ShareImagePreviewViewController() = default;

UIColor ShareImagePreviewViewController::saveButtonColor() {
    return UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x507BF2));
}

UIColor ShareImagePreviewViewController::sheetBackgroundColor() {
    return UIColor::dynamic(UIColor::fromHex(0xF8F8F8), UIColor::fromHex(0x1E1E1E));
}

void ShareImagePreviewViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto& root = *view();
    // Subviews added later lie on top: the two sheet shadows at the back, then the image's shadow,
    // then the scroll view, with the header and drag indicator above the rest.
    for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{
             shadowView1_, shadowView2_, imageScrollShadowView_, imageScrollView_})
        root.addSubview(v);
    if (isClamped_) root.addSubview(clampedTextLabel_);
    root.addSubview(moreButton_);
    root.addSubview(saveButton_);
    root.addSubview(headerView_);
    root.addSubview(dragIndicator_);
    headerView_->addSubview(headerLabel_);
    headerView_->addSubview(closeButton_);
    // The button sizes itself; it stands 13 points inside the header's trailing edge.
    UIKit::NSLayoutConstraint::activate({
        closeButton_->centerYAnchor().constraintEqualTo(headerView_->centerYAnchor()),
        closeButton_->trailingAnchor().constraintEqualTo(headerView_->trailingAnchor(), -13),
    });
    imageScrollView_->addSubview(imageView_);

    // The buttons belong to this controller and keep their handlers, so a strong pointer here
    // would form a cycle and neither would be freed. In the constructor weak_from_this() would
    // still be empty, as no shared_ptr owns the object yet.
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    addTapGesture(*closeButton_, [weak] {
        if (const auto self = weak.lock()) self->dismiss(true);
    });
    moreButton_->setOnTap([weak] {
        if (const auto self = std::static_pointer_cast<ShareImagePreviewViewController>(weak.lock()))
            self->share();
    });
    saveButton_->setOnTap([weak] {
        if (const auto self = std::static_pointer_cast<ShareImagePreviewViewController>(weak.lock()))
            self->save();
    });

    // The sheet's fill is painted by the upper shadow view, which covers the root; its corners are
    // set in apply() to suit the position.
    shadowView2_->setBackgroundColor(sheetBackgroundColor());
    root.layer()->cornerRadius = 24;
    imageScrollView_->layer()->cornerRadius = 16;
    // Clipping rounds the image's corners but would also cut off a shadow of this same layer,
    // hence the separate shadow view behind it with an equal frame.
    imageScrollView_->layer()->masksToBounds = true;
    imageScrollView_->verticalScrollIndicatorInsets = {12, 0, 12, 0};
    // Shows through wherever the image is transparent or doesn't fill the scroll view; with no
    // colour given, the sheet's own fill is seen there.
    imageScrollView_->setBackgroundColor(
        previewImageBackgroundColor_
            ? UIColor(previewImageBackgroundColor_->red, previewImageBackgroundColor_->green,
                      previewImageBackgroundColor_->blue, previewImageBackgroundColor_->alpha)
            : UIColor::clear());
    // Half of the 5-point height set during layout, which gives the bar round ends.
    dragIndicator_->layer()->cornerRadius = 2.5;
    dragIndicator_->setBackgroundColor(SharingSheet::dragIndicatorColor());
}

// Works from the bottom up: the buttons stand at the lower edge, the tip above them if there is
// one, and the scroll view takes the height left under the header or drag indicator.
void ShareImagePreviewViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    const CGFloat w = b.width();
    const bool centered = position_ == FlexiblePresentedLayoutPosition::containerCenter;
    // A bottom sheet reaches down over the container's bottom safe area; its content stops above it.
    CGFloat content = b.height();
    // layout() adds the bottom inset to a bottom sheet's frame, so it is taken off again here: a
    // 712-point sheet over an inset of 34 has 678 points for content. A centred card has no such
    // addition.
    if (!centered)
        if (const auto container = view()->superview()) content -= container->safeAreaInsets().bottom;
    shadowView1_->setFrame(b);
    shadowView2_->setFrame(b);
    const CGFloat headerHeight = centered ? previewHeaderHeight : 0;
    headerView_->setFrame({0, 0, w, headerHeight});
    // The limit leaves at least 50 points on each side of the centred title, room for the close
    // button at the trailing edge.
    const auto labelSize = headerLabel_->sizeThatFits({w - 100, headerHeight});
    headerLabel_->setFrame({(w - labelSize.width) / 2, (headerHeight - labelSize.height) / 2, labelSize.width,
                            labelSize.height});
    dragIndicator_->setFrame({(w - 36) / 2, 6, 36, 5});

    const CGFloat left = previewSideInset, right = w - previewSideInset;
    const CGFloat buttonsBottom = content - (centered ? 24 : 16);
    const CGFloat buttonsTop = buttonsBottom - previewButtonHeight;
    // The share button takes its natural width up to half the row, and the save button gets the
    // rest. On a 390-point sheet the row is 350 wide, so the cap is 169; a share button of 120
    // leaves 218 for saving.
    const CGFloat moreWidth = std::min(moreButton_->intrinsicContentSize().width, (right - left - 12) / 2);
    moreButton_->setFrame({left, buttonsTop, moreWidth, previewButtonHeight});
    saveButton_->setFrame(
        {left + moreWidth + 12, buttonsTop, right - left - moreWidth - 12, previewButtonHeight});
    CGFloat scrollBottom = buttonsTop - 24;
    if (isClamped_) {
        // The tip has 18 points above and below it, replacing the single gap of 24 between image
        // and buttons. Its width, the sheet's less 56, is the one tipHeight() measures with.
        const CGFloat tip = tipHeight(w);
        clampedTextLabel_->setFrame({left + 8, buttonsTop - 18 - tip, right - left - 16, tip});
        scrollBottom = buttonsTop - 18 - tip - 18;
    }
    const CGFloat scrollTop = centered ? headerHeight + 4 : 32;
    // A very low sheet could put the bottom above the top; the height then stays at zero.
    imageScrollView_->setFrame(
        {left, scrollTop, right - left, std::max<CGFloat>(0, scrollBottom - scrollTop)});
    imageScrollShadowView_->setFrame(imageScrollView_->frame());
    const CGFloat imageWidth = right - left;
    // The image keeps its full scaled height even when the scroll view is shorter; the content
    // size makes the remainder reachable by scrolling.
    const CGFloat h = imageHeight(w);
    imageView_->setFrame({0, 0, imageWidth, h});
    imageScrollView_->setContentSize({imageWidth, h});
}

// Scales the image to the sheet's width less both side insets: at 390 points a 1000 by 4000 image
// becomes 350 by 1400. A null image or one without width gives 0, which also avoids dividing by
// zero.
CGFloat ShareImagePreviewViewController::imageHeight(CGFloat width) const {
    if (!previewImage_ || previewImage_->size().width <= 0) return 0;
    return (width - 2 * previewSideInset) / previewImage_->size().width * previewImage_->size().height;
}

CGFloat ShareImagePreviewViewController::tipHeight(CGFloat width) const {
    // The height limit of a million points is in effect none, so the text alone decides; rounding
    // up keeps a fraction of a point from cutting the last line.
    return std::ceil(clampedTextLabel_->sizeThatFits({std::max<CGFloat>(0, width - 56), 1e6}).height);
}

// The height that shows the whole image, without the bottom safe area. Uncut, 120 is 32 above the
// image, 24 below it, 48 for the buttons and 16 under them; with a tip the 24 becomes twice 18,
// which makes 132 plus the tip.
CGFloat ShareImagePreviewViewController::bottomSheetContentHeight(CGFloat width) const {
    return isClamped_ ? imageHeight(width) + tipHeight(width) + 132 : imageHeight(width) + 120;
}

// As for the bottom sheet, but with 60 above the image (the header and 4 points) and 24 under the
// buttons: 60 + 24 + 48 + 24 is 156, and 168 plus the tip when the image was cut.
CGFloat ShareImagePreviewViewController::centeredContentHeight(CGFloat width) const {
    return isClamped_ ? imageHeight(width) + tipHeight(width) + 168 : imageHeight(width) + 156;
}

FlexiblePresentedLayoutResult ShareImagePreviewViewController::layout(CGSize containerSize,
                                                                      const UIEdgeInsets& safe,
                                                                      const UITraitCollection&) const {
    const CGFloat W = containerSize.width, H = containerSize.height;
    // Tested before the width, so a low container gets a bottom sheet even when it is wide enough
    // for the card.
    if (SharingSheet::isCompactHeight(containerSize)) {
        const CGFloat w = std::max<CGFloat>(W - safe.left - safe.right, 698);
        const CGFloat content = std::min(H - 12 - safe.bottom, bottomSheetContentHeight(w));
        return {{(W - w) / 2, H - (content + safe.bottom), w, content + safe.bottom},
                FlexiblePresentedLayoutPosition::containerBottomCenter,
                content};
    }
    if (W < 744) {
        // A long image stops 132 points below the container's top and scrolls. At 390 by 844 with
        // a bottom inset of 34, an image 1400 high asks for 1520 and gets 678; the frame is then
        // 712 high and starts at 132.
        const CGFloat content = std::min(bottomSheetContentHeight(W), H - 132 - safe.bottom);
        return {{0, H - (content + safe.bottom), W, content + safe.bottom},
                FlexiblePresentedLayoutPosition::containerBottomCenter,
                content};
    }
    const CGFloat w = std::min<CGFloat>(W - 24, 600);
    // The card is as high as its content needs, but at most 800 points and never more than the
    // height between the safe areas.
    const CGFloat content =
        std::min(std::min<CGFloat>(H - safe.top - safe.bottom, 800), centeredContentHeight(w));
    return {{(W - w) / 2, (H - content) / 2, w, content},
            FlexiblePresentedLayoutPosition::containerCenter,
            content};
}

// Must store the position before the layout pass that reads it. The pass is requested explicitly
// because a new position changes the margins even where the bounds stay the same. Header and drag
// indicator swap by alpha, so both remain in the view tree.
void ShareImagePreviewViewController::apply(const FlexiblePresentedLayoutResult& result) {
    position_ = result.position;
    const bool centered = position_ == FlexiblePresentedLayoutPosition::containerCenter;
    headerView_->setAlpha(centered ? 1 : 0);
    dragIndicator_->setAlpha(centered ? 0 : 1);
    SharingSheet::applyCorners(*shadowView1_, position_);
    SharingSheet::applyCorners(*shadowView2_, position_);
    view()->setNeedsLayout();
}

FlexiblePresentedDragScrollView* ShareImagePreviewViewController::dragScrollView() {
    return dragScroll_.get();
}

// Covers the same three shadow views as animateLayoutChange(); a shadow view added to the sheet
// belongs in both.
void ShareImagePreviewViewController::prepareForSizeChange() {
    SharingSheet::prepareForSizeChange(*shadowView1_);
    SharingSheet::prepareForSizeChange(*shadowView2_);
    SharingSheet::prepareForSizeChange(*imageScrollShadowView_);
}

void ShareImagePreviewViewController::animateLayoutChange(double duration) {
    SharingSheet::animateLayoutChange(*shadowView1_, duration);
    SharingSheet::animateLayoutChange(*shadowView2_, duration);
    SharingSheet::animateLayoutChange(*imageScrollShadowView_, duration);
}

void ShareImagePreviewViewController::share() {
    // Recorded at the tap, before the outcome is known; the activity controller's own handler
    // records how the sheet ended.
    VTEvent::trackShareHandleGeneratedImage(VTEvent::currentChatSessionId(), false, true);
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    auto sheet =
        std::make_shared<ShareImagePreviewActivityViewController>(previewImage_, moreButton_, [weak] {
            // Reached only after a completed activity, so cancelling the share sheet leaves the
            // preview open. The weak pointer allows for a preview that is already gone.
            if (const auto self = weak.lock()) self->dismiss(true);
        });
    present(sheet, true);
}

void ShareImagePreviewViewController::save() {
    // A second tap during a save is dropped, so one image isn't written twice at the same time.
    if (isSaving_) return;
    isSaving_ = true;
    // A strong pointer this time, because the code after the wait still uses the controller.
    const auto self = std::static_pointer_cast<ShareImagePreviewViewController>(shared_from_this());
    Concurrency::spawnOnMainActor([self]() -> Concurrency::Task<void> {
        const auto image = self->previewImage_;
        auto saving = PhotoLibrary::shared().saveToPhotos(
            self,
            [] { return std::optional<std::string>(); },
            [image]() -> Concurrency::Task<std::optional<Foundation::Data>> {
                auto png = image ? image->pngData() : std::vector<std::uint8_t>();
                // A null image and a failed encoding both end up as empty bytes and are passed on
                // as no data.
                if (png.empty()) co_return std::nullopt;
                co_return Foundation::Data(std::move(png));
            },
            [](const Photos::PHPhotosError&) {
                Toast::shared().show(Foundation::localizedString("shareImageSaveErrorToast"));
            });
        const bool ok = co_await std::move(saving);
        // Both outcomes are recorded. Only a success closes the preview; after a failure it stays
        // open, and clearing the flag lets the user try again.
        VTEvent::trackShareHandleGeneratedImage(VTEvent::currentChatSessionId(), true, ok);
        if (ok) self->dismiss(true);
        self->isSaving_ = false;
    });
}
