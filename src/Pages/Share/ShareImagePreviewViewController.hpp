/*
 * Declares one object that is both the screen and the layout that its presentation consults.
 * Calculation and effect are kept apart: layout() and the height methods are const and only
 * compute, while apply() changes the views and records the position used by the next layout pass.
 * The image, the cut flag and the background colour are fixed at construction, so what changes
 * later is the position, the saving flag and the state of the views.
 */
#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/FlexiblePresentedLayout.hpp"
#include "src/Views/UIKit/FlexiblePresentedTransitioningDelegate.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/Views/UIKit/ShadowView.hpp"
#include "src/Views/UIKit/VTButton.hpp"

// The preview of a long share image: the image scrolling at the sheet's width, a tip when it was
// cut, and two actions: save it to the photo library, or hand it to the system share sheet. A
// bottom sheet on phones, a centred card with a title and a close button on wide screens. Main actor.
class ShareImagePreviewViewController : public UIKit::UIViewController, public FlexiblePresentedLayout {
  public:
    ShareImagePreviewViewController(std::shared_ptr<const UIKit::UIImage> previewImage, bool isClamped,
                                    std::optional<UIKit::CGColor> previewImageBackgroundColor);
    // Declared here and defined in the source file, where DragScroll is complete.
    ~ShareImagePreviewViewController() override;
    std::string_view className() const override { return "ShareImagePreviewViewController"; }

    const std::shared_ptr<UIKit::UIScrollView>& imageScrollView() const { return imageScrollView_; }
    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<VTButton>& moreButton() const { return moreButton_; }
    const std::shared_ptr<VTButton>& saveButton() const { return saveButton_; }
    const std::shared_ptr<UIKit::UIView>& headerView() const { return headerView_; }
    const std::shared_ptr<VTNavigationBarCloseView>& closeButton() const { return closeButton_; }
    const std::shared_ptr<UIKit::UIView>& dragIndicator() const { return dragIndicator_; }
    // The tip over the buttons; none when the image was not cut.
    std::shared_ptr<UIKit::UILabel> clampedTextLabel() const {
        return isClamped_ ? clampedTextLabel_ : nullptr;
    }
    const std::shared_ptr<const UIKit::UIImage>& previewImage() const { return previewImage_; }
    bool isClamped() const { return isClamped_; }
    bool isSaving() const { return isSaving_; }

    static UIKit::UIColor saveButtonColor();
    static UIKit::UIColor sheetBackgroundColor();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Both give the wanted height for a sheet of this width, before layout() limits it to the
    // container. They measure the tip's text, so they rely on the label set up in the constructor.
    UIKit::CGFloat bottomSheetContentHeight(UIKit::CGFloat width) const;
    UIKit::CGFloat centeredContentHeight(UIKit::CGFloat width) const;

    // The buttons' taps.
    void share();
    // Returns before the save is finished; isSaving() stays true until the result has been
    // handled.
    void save();

    // FlexiblePresentedLayout
    FlexiblePresentedLayoutResult layout(UIKit::CGSize containerSize,
                                         const UIKit::UIEdgeInsets& safeAreaInsets,
                                         const UIKit::UITraitCollection& traitCollection) const override;
    void apply(const FlexiblePresentedLayoutResult& result) override;
    // The pointer remains owned by this controller and is valid no longer than it.
    FlexiblePresentedDragScrollView* dragScrollView() override;
    void prepareForSizeChange() override;
    void animateLayoutChange(double duration) override;

  private:
    class DragScroll;
    UIKit::CGFloat imageHeight(UIKit::CGFloat width) const;
    UIKit::CGFloat tipHeight(UIKit::CGFloat width) const;

    // Stands before imageView_ because members are initialised in the order of declaration and the
    // image view is made from it. It may be null: the image then takes no height and a save has no
    // data.
    const std::shared_ptr<const UIKit::UIImage> previewImage_;
    const bool isClamped_;
    const std::optional<UIKit::CGColor> previewImageBackgroundColor_;
    const std::shared_ptr<FlexiblePresentedTransitioningDelegate> transitionDelegate_ =
        std::make_shared<FlexiblePresentedTransitioningDelegate>(true);
    // Read and written on the main actor alone, so it needs no lock.
    bool isSaving_ = false;
    // Starts as the bottom sheet, which a layout pass ahead of the first apply() would use.
    FlexiblePresentedLayoutPosition position_ = FlexiblePresentedLayoutPosition::containerBottomCenter;

    std::shared_ptr<UIKit::UIScrollView> imageScrollView_;
    std::shared_ptr<ShadowView> imageScrollShadowView_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
    std::shared_ptr<VTButton> moreButton_ = VTButton::make();
    std::shared_ptr<VTButton> saveButton_ = VTButton::make();
    std::shared_ptr<UIKit::UIView> headerView_ = UIKit::UIView::make();
    std::shared_ptr<UIKit::UILabel> headerLabel_ = UIKit::UILabel::make();
    std::shared_ptr<VTNavigationBarCloseView> closeButton_;
    std::shared_ptr<UIKit::UIView> dragIndicator_ = UIKit::UIView::make();
    std::shared_ptr<ShadowView> shadowView1_;
    std::shared_ptr<ShadowView> shadowView2_;
    // Made even for an uncut image, but then it is never added to the view tree and the accessor
    // returns null.
    std::shared_ptr<UIKit::UILabel> clampedTextLabel_ = UIKit::UILabel::make();
    // Refers to the scroll view above, so it has to stay declared after it: members are destroyed
    // in reverse order.
    std::unique_ptr<DragScroll> dragScroll_;
};
