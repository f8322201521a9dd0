/*
 * Adapts the stock crop screen: a black stage, its own bar, a rotate button, an opening animation,
 * a short guide text and usage events. animateIn() flies the picture into place and then starts
 * the guide, which runs through showCropGuide(), displayCropGuide() and fadeOutCropGuide() by
 * timers and animation completions. cropGuideRemoved_ ends that chain: it is set when the guide
 * has faded or the user changes the crop, and the steps still pending check it. The delayed
 * closures hold the controller weakly, so it may close at any point between them.
 */
#include "src/Pages/Utils/VTCropViewController.hpp"

#include <algorithm>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIFont.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventShare.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

namespace {

// Leaves 4 points under the buttons, which VTCropToolbar places at 86 with a height of 44.
constexpr CGFloat cropToolbarHeight = 134;

// An empty offset keeps the layer's default one. Since the text and font are the same on each
// call, two such labels cover each other exactly and differ only in their shadows.
std::shared_ptr<UILabel> makeGuideLabel(float opacity, std::optional<CGSize> offset, CGFloat radius) {
    auto label = UILabel::make();
    const auto font = UIFont::systemFont(19);
    setText(*label, Foundation::localizedString("cropPhotoGuide"), UIColor::white(), font, font->lineHeight(),
            NSTextAlignment::center);
    label->setNumberOfLines(1);
    auto& layer = *label->layer();
    layer.shadowColor = CGColor{0, 0, 0, 1};
    layer.shadowOpacity = opacity;
    if (offset) layer.shadowOffset = *offset;
    layer.shadowRadius = radius;
    return label;
}

}  // namespace

VTCropViewController::VTCropViewController(std::shared_ptr<const UIImage> image)
    : ImageCropViewController(std::move(image)),
      rotateButton_(VTImageButton::make(Asset::MultiModal::photoRotate().image())),
      startEditDate_(Concurrency::currentMediaTime()) {
    setupAppearance();
}

// Called from the constructor, so it may touch only what exists before the view is loaded;
// rotateButton_ is already made by the initialiser list.
void VTCropViewController::setupAppearance() {
    setTitle(" ");
    titleLabel()->setFont(UIFont::systemFont(16, UIFontWeightMedium));
    titleLabel()->setTextColor(UIColor::white());
    auto& crop = cropView();
    crop.cropViewPadding = 20;
    crop.setBackgroundColor(UIColor::black());
    crop.alwaysShowCroppingGrid = false;
    crop.resetAspectRatioEnabled = false;
    crop.translucencyAlwaysHidden = true;
    crop.allowsImageZooming = false;
    crop.gridOverlayPanning = true;
    rotateButton_->accessibilityLabel = "rotate";
}

void VTCropViewController::viewDidLoad() {
    ImageCropViewController::viewDidLoad();
    view()->addSubview(rotateButton_);
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // Weak, because the button belongs to the controller and would otherwise keep its owner alive.
    rotateButton_->setOnTap([weak] {
        if (const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock()))
            self->rotateCounterclockwiseTapped();
    });
}

void VTCropViewController::viewDidAppear(bool animated) {
    ImageCropViewController::viewDidAppear(animated);
    VTEvent::send("page_show", {{"page_name", std::string("image_edit")}});
}

// Converts the picture's frame from the crop view's coordinates to the controller's, where the
// guide label and the flying picture are placed.
CGRect VTCropViewController::imageFrameInView() {
    return cropView().convertRectTo(cropView().imageViewFrame(), view().get());
}

void VTCropViewController::viewDidLayoutSubviews() {
    ImageCropViewController::viewDidLayoutSubviews();
    rotateButton_->setFrame({4, view()->safeAreaInsets().top, 44, 44});
    // While the guide is showing, it is centred on the picture again, because a rotation of the
    // device or a new window size moves the picture.
    if (cropGuideLabel_) {
        const auto frame = imageFrameInView();
        const auto size = cropGuideLabel_->frame().size;
        cropGuideLabel_->setFrame(
            {frame.midX() - size.width / 2, frame.midY() - size.height / 2, size.width, size.height});
    }
}

std::shared_ptr<ImageCropToolbar> VTCropViewController::makeToolbar() {
    auto bar = std::make_shared<VTCropToolbar>(CGRect{});
    // shared_from_this() needs a controller already owned by a shared pointer, so the bar cannot
    // be made during construction. The bar holds the handler weakly, which avoids a cycle.
    bar->eventHandler = std::dynamic_pointer_cast<VTCropEventHandler>(shared_from_this());
    return bar;
}

// The crop view fills the whole screen, so these insets are what keeps the crop region clear of
// title and bar. They read the frames of both, which must be set by then.
void VTCropViewController::adjustCropViewInsets() {
    const auto& label = titleLabel();
    UIEdgeInsets insets;
    // With a top inset of 47 the title ends at 47 + 11 + 22 = 80, so the crop region starts at
    // 112.
    insets.top = label ? label->frame().maxY() + 32 : 32;
    // Lets the region reach 20 points into the bar's empty upper part: on a height of 844 with the
    // bar at 668, the inset is 156.
    insets.bottom = view()->bounds().height() - toolbar().frame().minY() - 20;
    cropView().cropRegionInsets = insets;
}

CGRect VTCropViewController::frameForToolbar(bool) {
    const auto b = view()->bounds();
    // Capped for wide screens and then centred: a 1024 point view gives a bar of 768 starting at x
    // = 128.
    const CGFloat width = b.width() > 768 ? 768 : b.width();
    return {(b.width() - width) / 2, b.height() - view()->safeAreaInsets().bottom - 8 - cropToolbarHeight,
            width, cropToolbarHeight};
}

CGRect VTCropViewController::frameForCropView(bool) {
    return view()->bounds();
}

CGRect VTCropViewController::frameForTitleLabel(CGSize, bool) {
    // Equal margins of 84 keep the title centred and clear of the rotate button, which ends at 48.
    return {84, view()->safeAreaInsets().top + 11, view()->bounds().width() - 168, 22};
}

void VTCropViewController::rotateCounterclockwiseTapped() {
    VTEvent::trackImageEditRotateClick(VTEvent::currentChatSessionId());
    // One turn at a time: the button is off from here until the completion below switches it on
    // again, so quick taps do not pile up rotations.
    if (!rotateButton_->isEnabled()) return;
    rotateButton_->setEnabled(false);
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    rotateCounterclockwise([weak](bool) {
        const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock());
        if (!self) return;
        self->cropView().setGridOverlayHidden(false, true);
        self->rotateButton_->setEnabled(true);
    });
}

// Takes the start frame in this view's coordinates. A temporary copy of the picture moves from
// there to the real picture's place, while the crop controls stay hidden.
void VTCropViewController::animateIn(CGRect from) {
    view()->layoutIfNeeded();
    auto moving = UIImageView::make(image());
    moving->setContentMode(UIViewContentMode::scaleAspectFit);
    moving->setFrame(from);
    view()->addSubview(moving);
    // Hidden without animation, so the controls do not flash up before the copy starts to move.
    cropView().setCroppingViewsHidden(true, false);
    view()->layoutIfNeeded();
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // Puts the start off to a later turn of the main queue and reads the target only then, when
    // the layout requested above has been applied.
    Concurrency::MainActor::post([weak, moving] {
        const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock());
        if (!self) return;
        const auto target = self->imageFrameInView();
        UIView::animate(
            0.3, 0, UIViewAnimationOptions::curveEaseOut,
            [moving, target, self] {
                moving->setFrame(target);
                self->view()->layoutIfNeeded();
            },
            [weak, moving](bool) {
                Concurrency::MainActor::postAfter(std::chrono::milliseconds(100), [weak, moving] {
                    // Removed before the controller is looked up, so the copy goes away even if
                    // the controller has gone. The 100 milliseconds let it cover the picture a
                    // little longer.
                    moving->removeFromSuperview();
                    const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock());
                    if (!self) return;
                    self->cropView().setCroppingViewsHidden(false, true);
                    self->showCropGuide();
                });
            });
    });
}

void VTCropViewController::showCropGuide() {
    // A user who has already changed the crop needs no guide.
    if (cropGuideRemoved_) return;
    view()->layoutIfNeeded();
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    Concurrency::MainActor::postAfter(std::chrono::milliseconds(100), [weak] {
        if (const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock()))
            self->displayCropGuide();
    });
}

void VTCropViewController::displayCropGuide() {
    // Checked again, as the crop may have been changed during the 100 milliseconds since
    // showCropGuide(). The second condition keeps a repeated call from adding another label.
    if (cropGuideRemoved_ || cropGuideLabel_) return;
    cropView().gridOverlayView()->setGridHidden(false, true);
    auto outer = makeGuideLabel(0.35f, CGSize{0, 2}, 2);
    auto inner = makeGuideLabel(0.5f, std::nullopt, 20);
    view()->addSubview(outer);
    // The inner label lies inside the outer one, so fading, moving or removing the outer one takes
    // both along. Together they give the text a tight shadow and a wide soft one.
    outer->addSubview(inner);
    outer->sizeToFit();
    inner->sizeToFit();
    const auto frame = imageFrameInView();
    const auto size = outer->frame().size;
    outer->setFrame({frame.midX() - size.width / 2, frame.midY() - size.height / 2, size.width, size.height});
    // Uses the outer label's bounds, not its frame, since the inner one is placed in the outer
    // one's coordinates.
    inner->setFrame(outer->bounds());
    cropGuideLabel_ = outer;
    view()->layoutIfNeeded();
    outer->setAlpha(0);
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // Counted from here, the text is fully visible at 0.6 seconds, the grid goes at 2, the text
    // starts to fade at 0.6 + 2.3 = 2.9 and is gone at 3.2.
    UIView::animate(
        0.5, 0.1, UIViewAnimationOptions::curveEaseOut, [outer] { outer->setAlpha(1); },
        [weak, outer](bool finished) {
            if (const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock()))
                self->fadeOutCropGuide(finished, outer);
        });
    Concurrency::MainActor::postAfter(std::chrono::seconds(2), [weak] {
        if (const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock()))
            self->hideCropGrid();
    });
}

void VTCropViewController::fadeOutCropGuide(bool finished, const std::shared_ptr<UILabel>& label) {
    // If the fade-in was cut short or the guide is already over, no fade-out is started.
    if (!finished || cropGuideRemoved_) return;
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    UIView::animate(
        0.3, 2.3, UIViewAnimationOptions::curveEaseIn, [label] { label->setAlpha(0); },
        [weak, label](bool done) {
            if (!done) return;
            const auto self = std::static_pointer_cast<VTCropViewController>(weak.lock());
            if (!self) return;
            self->cropGuideRemoved_ = true;
            label->removeFromSuperview();
            // Clears the member only if it still refers to this label;
            // cropViewDidBecomeResettable() may have emptied it in the meantime.
            if (self->cropGuideLabel_ == label) self->cropGuideLabel_.reset();
        });
}

void VTCropViewController::hideCropGrid() {
    // By then the user may be cropping with the grid in view, and this late timer must not take it
    // away.
    if (cropGuideRemoved_) return;
    cropView().gridOverlayView()->setGridHidden(true, true);
}

void VTCropViewController::cropViewDidBecomeResettable() {
    ImageCropViewController::cropViewDidBecomeResettable();
    // The first real change to the crop ends the guide at once. Setting the flag also stops the
    // timers and completions that are still to come.
    cropGuideRemoved_ = true;
    if (cropGuideLabel_) {
        cropGuideLabel_->removeFromSuperview();
        cropView().gridOverlayView()->setGridHidden(true, true);
        cropGuideLabel_.reset();
    }
}

void VTCropViewController::cropViewDidEndEdit() {
    ImageCropViewController::cropViewDidEndEdit();
    VTEvent::trackImageEditDrag(VTEvent::currentChatSessionId());
}

std::int64_t VTCropViewController::elapsedMilliseconds() const {
    // Media time is in seconds, so 2.5 becomes 2500; the fraction of a millisecond is cut off.
    return static_cast<std::int64_t>((Concurrency::currentMediaTime() - startEditDate_) * 1000);
}

// Called by the bar after the base class has handled the tap, so this only reports and does not
// close the screen.
void VTCropViewController::didTapCancel() {
    VTEvent::trackImageEditCancel(VTEvent::currentChatSessionId(), elapsedMilliseconds());
}

void VTCropViewController::didTapDone() {
    // Gathers the rotated picture's pixel size, the crop's size, the angle and the time spent into
    // one event. Sizes lose their fraction in the conversion, so 1080.7 is reported as 1080.
    VTEvent::ImageEditCommit commit;
    commit.sessionId = VTEvent::currentChatSessionId();
    const auto raw = cropView().rotatedImagePixelSize();
    const auto crop = cropView().imageCropFrame();
    commit.rawImageWidth = static_cast<std::int64_t>(raw.width);
    commit.rawImageHeight = static_cast<std::int64_t>(raw.height);
    commit.imageWidth = static_cast<std::int64_t>(crop.width());
    commit.imageHeight = static_cast<std::int64_t>(crop.height());
    commit.rotateDegrees = cropView().angle();
    commit.timeElapsed = elapsedMilliseconds();
    VTEvent::trackImageEditCommit(commit);
}
