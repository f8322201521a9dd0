/*
 * Shows an image on a black full-screen view with a crop box, a bottom bar holding Done and
 * Cancel, and an optional title, then reports the outcome to a delegate. A tap goes through the
 * bar's buttonTapped to closures the controller installed, which end in finishDone or
 * finishCancelled; whichever runs first settles the result. The bar and its buttons are built on
 * first use through virtual factories, and both objects must be held by a shared_ptr by then,
 * because their callbacks reach them through weak pointers.
 */
#include "platform/uikit/ImageCropViewController.hpp"

#include "platform/uikit/UIFont.hpp"

namespace UIKit {

ImageCropToolbar::ImageCropToolbar(const CGRect& frame) : UIView(frame) {}

// Kept out of the constructor, where the virtual factories would not reach a subclass and
// weak_from_this would still be empty. A filled done_ marks the work as finished, so repeat calls
// add no second pair of buttons.
void ImageCropToolbar::install() {
    if (done_) return;
    done_ = buildDoneButton();
    cancel_ = buildCancelButton();
    // The bar owns its buttons, so an action holding the bar strongly would form a cycle.
    const std::weak_ptr<UIView> weak = weak_from_this();
    for (const auto& button : {done_, cancel_}) {
        addSubview(button);
        button->addAction(
            [weak](UIControl& sender) {
                if (const auto self = std::static_pointer_cast<ImageCropToolbar>(weak.lock()))
                    self->buttonTapped(static_cast<UIButton&>(sender));
            },
            UIControlEvents::touchUpInside);
    }
}

UIButton& ImageCropToolbar::doneIconButton() {
    install();
    return *done_;
}

UIButton& ImageCropToolbar::cancelIconButton() {
    install();
    return *cancel_;
}

std::shared_ptr<UIButton> ImageCropToolbar::buildDoneButton() {
    auto button = UIButton::make(UIButtonType::system);
    button->setTitle(std::string("Done"), UIControlState::normal);
    return button;
}

std::shared_ptr<UIButton> ImageCropToolbar::buildCancelButton() {
    auto button = UIButton::make(UIButtonType::system);
    button->setTitle(std::string("Cancel"), UIControlState::normal);
    return button;
}

// Tells the buttons apart by address, so a subclass may title or draw them as it likes. A tap with
// no closure set does nothing.
void ImageCropToolbar::buttonTapped(UIButton& sender) {
    if (&sender == done_.get()) {
        if (doneTapped) doneTapped();
    } else if (&sender == cancel_.get()) {
        if (cancelTapped) cancelTapped();
    }
}

void ImageCropToolbar::layoutSubviews() {
    UIView::layoutSubviews();
    install();
    const auto b = bounds();
    cancel_->setFrame({16, 0, 88, std::min<CGFloat>(44, b.height())});
    // 104 is the 88-point width plus a 16-point margin: in a bar 390 wide, the button runs from
    // 286 to 374.
    done_->setFrame({b.width() - 104, 0, 88, std::min<CGFloat>(44, b.height())});
}

CGSize ImageCropToolbar::sizeThatFits(CGSize size) const {
    return {size.width, 44};
}

// image_ is declared before cropView_, so it is already filled when the crop view is made from it;
// the parameter has been moved from by then.
ImageCropViewController::ImageCropViewController(std::shared_ptr<const UIImage> image)
    : image_(std::move(image)), cropView_(std::make_shared<ImageCropView>(image_)) {
    modalPresentationStyle = UIModalPresentationStyle::fullScreen;
}

ImageCropToolbar& ImageCropViewController::toolbar() {
    if (!toolbar_) {
        toolbar_ = makeToolbar();
        const std::weak_ptr<UIViewController> weak = weak_from_this();
        toolbar_->doneTapped = [weak] {
            if (const auto self = std::static_pointer_cast<ImageCropViewController>(weak.lock()))
                self->finishDone();
        };
        toolbar_->cancelTapped = [weak] {
            if (const auto self = std::static_pointer_cast<ImageCropViewController>(weak.lock()))
                self->finishCancelled();
        };
    }
    return *toolbar_;
}

void ImageCropViewController::setTitle(std::string title) {
    if (!titleLabel_) {
        titleLabel_ = UILabel::make();
        titleLabel_->setTextAlignment(NSTextAlignment::center);
        titleLabel_->setTextColor(UIColor::white());
    }
    titleLabel_->setText(std::move(title));
}

std::shared_ptr<ImageCropToolbar> ImageCropViewController::makeToolbar() {
    return std::make_shared<ImageCropToolbar>(CGRect{});
}

void ImageCropViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(UIColor::black());
    root.addSubview(cropView_);
    root.addSubview(toolbar().shared_from_this());
    if (titleLabel_) root.addSubview(titleLabel_);
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    cropView_->onBecameResettable = [weak] {
        if (const auto self = std::static_pointer_cast<ImageCropViewController>(weak.lock()))
            self->cropViewDidBecomeResettable();
    };
    cropView_->onEditEnded = [weak] {
        if (const auto self = std::static_pointer_cast<ImageCropViewController>(weak.lock()))
            self->cropViewDidEndEdit();
    };
}

// Runs at every layout pass, so insets set from outside last only until the next one; a subclass
// keeps its own by overriding this.
void ImageCropViewController::adjustCropViewInsets() {
    cropView_->cropRegionInsets = {};
}

CGRect ImageCropViewController::frameForToolbar(bool) {
    const auto b = view()->bounds();
    // With a height of 844 and a bottom inset of 34, the bar starts at 766, which is where
    // frameForCropView ends.
    return {0, b.height() - view()->safeAreaInsets().bottom - 44, b.width(), 44};
}

CGRect ImageCropViewController::frameForCropView(bool) {
    const auto b = view()->bounds();
    return {0, 0, b.width(), b.height() - 44 - view()->safeAreaInsets().bottom};
}

CGRect ImageCropViewController::frameForTitleLabel(CGSize size, bool) {
    return {(view()->bounds().width() - size.width) / 2, view()->safeAreaInsets().top + 8, size.width,
            size.height};
}

void ImageCropViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    toolbar_->setFrame(frameForToolbar(true));
    adjustToolbarInsets();
    if (titleLabel_) {
        const auto size = titleLabel_->sizeThatFits({view()->bounds().width(), 44});
        titleLabel_->setFrame(frameForTitleLabel(size, true));
    }
    cropView_->setFrame(frameForCropView(true));
    adjustCropViewInsets();
    // cropRegionInsets is a plain field, so changing it requests no layout; the pass is forced
    // here, once frame and insets are both current.
    cropView_->setNeedsLayout();
    cropView_->layoutIfNeeded();
}

void ImageCropViewController::rotateCounterclockwise(std::function<void(bool)> completion) {
    cropView_->rotateImageNinetyDegreesCounterclockwise(true, std::move(completion));
}

void ImageCropViewController::finishDone() {
    if (finished_) return;
    // Set before the delegate is called, so a finish made from inside its callback returns at
    // once.
    finished_ = true;
    auto image = cropView_->croppedImage();
    if (const auto owner = delegate.lock())
        owner->didCropToImage(*this, std::move(image), cropView_->imageCropFrame(), cropView_->angle());
}

void ImageCropViewController::finishCancelled() {
    if (finished_) return;
    finished_ = true;
    if (const auto owner = delegate.lock()) owner->didFinishCancelled(*this, true);
}

}  // namespace UIKit
