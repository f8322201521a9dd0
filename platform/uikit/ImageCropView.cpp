/*
 * Shows an image under a crop box that the user drags, and cuts out the pixels inside the box.
 * imageFrame_ and cropBox_ are both in the view's coordinates: refit derives them from the bounds,
 * handlePan and setCropBoxFrame change the box, and imageCropFrame converts it to pixels for
 * croppedImage. A rotation replaces shownImage_ with turned pixels, so the cropping code needs no
 * angle. The overlay takes the box's frame and draws the outline and grid in it.
 */
#include "platform/uikit/ImageCropView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"

namespace UIKit {

namespace {

// Applies on both sides of an edge, in view coordinates: a left edge at 100 is caught from 70 to
// 130.
constexpr CGFloat cropEdgeReach = 30;
// Measured on screen, not in image pixels, so the smallest crop in pixels depends on how far the
// image is scaled down.
constexpr CGFloat cropMinimumSide = 44;
// Single bits, so a corner is two edges at once: left and top give 5. Zero means that no edge was
// caught.
enum CropEdge : unsigned { cropLeft = 1, cropRight = 2, cropTop = 4, cropBottom = 8 };

// A counterclockwise quarter turn of the pixels.
std::shared_ptr<const UIImage> turnedCounterclockwise(const UIImage& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const auto& in = image.pixels();
    // The pixel at (x, y) moves to column y of row w - 1 - x, and an output row is h pixels long.
    // In an image 3 wide and 2 high, the top right pixel (2, 0) lands at index 0 and the top left
    // one at index 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<std::size_t>(w - 1 - x) * static_cast<std::size_t>(h) +
                static_cast<std::size_t>(y)] =
                in[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    return std::make_shared<const UIImage>(h, w, image.scale(), std::move(out));
}

}  // namespace

ImageCropOverlayView::ImageCropOverlayView() {
    // Touches have to pass through to the crop view beneath, which owns the pan.
    setUserInteractionEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto line = UIView::make();
        line->setBackgroundColor(UIColor::white().withAlphaComponent(0.5));
        // The grid stays out of sight until the first setGridHidden call; the outline has no such
        // switch.
        line->setHidden(true);
        addSubview(line);
        lines_.push_back(std::move(line));
    }
    for (int i = 0; i < 4; ++i) {
        auto edge = UIView::make();
        edge->setBackgroundColor(UIColor::white());
        addSubview(edge);
        outline_.push_back(std::move(edge));
    }
}

void ImageCropOverlayView::setGridHidden(bool hidden, bool animated) {
    gridHidden_ = hidden;
    for (const auto& line : lines_) {
        // The hidden flag is cleared for good, and from here on alpha alone shows or hides the
        // lines, because alpha can be animated.
        line->setHidden(false);
        if (animated) {
            UIView::animate(0.25, [line, hidden] { line->setAlpha(hidden ? 0 : 1); });
        } else {
            line->setAlpha(hidden ? 0 : 1);
        }
    }
}

void ImageCropOverlayView::layoutSubviews() {
    UIView::layoutSubviews();
    const auto b = bounds();
    const CGFloat w = b.width(), h = b.height();
    // The order is fixed by index: two vertical lines, then two horizontal ones, at the thirds. A
    // width of 90 puts the verticals at 30 and 60.
    lines_[0]->setFrame({w / 3, 0, 1, h});
    lines_[1]->setFrame({2 * w / 3, 0, 1, h});
    lines_[2]->setFrame({0, h / 3, w, 1});
    lines_[3]->setFrame({0, 2 * h / 3, w, 1});
    outline_[0]->setFrame({0, 0, w, 1});
    // The far outline edges start one unit inside, so that they stay within the bounds.
    outline_[1]->setFrame({0, h - 1, w, 1});
    outline_[2]->setFrame({0, 0, 1, h});
    outline_[3]->setFrame({w - 1, 0, 1, h});
}

ImageCropView::ImageCropView(std::shared_ptr<const UIImage> image)
    : image_(std::move(image)), shownImage_(image_), imageView_(UIImageView::make(image_)) {
    setClipsToBounds(true);
    overlay_ = std::make_shared<ImageCropOverlayView>();
    addSubview(imageView_);
    // Added after the image so that it lies on top of it.
    addSubview(overlay_);
    pan_ = UIPanGestureRecognizer::make([this](UIGestureRecognizer& recognizer) {
        // The recogniser belongs to this view and goes with it.
        handlePan(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(pan_);
}

// Fits the image into the padded region and places the crop box to match. It changes only the
// stored rectangles; layoutSubviews passes them on to the subviews.
void ImageCropView::refit() {
    const auto b = bounds();
    const CGRect region{b.minX() + cropViewPadding + cropRegionInsets.left,
                        b.minY() + cropViewPadding + cropRegionInsets.top,
                        b.width() - 2 * cropViewPadding - cropRegionInsets.left - cropRegionInsets.right,
                        b.height() - 2 * cropViewPadding - cropRegionInsets.top - cropRegionInsets.bottom};
    // With no room to fit into, the earlier frames are left as they were.
    if (!shownImage_ || region.width() <= 0 || region.height() <= 0) return;
    const auto size = shownImage_->size();
    // The smaller ratio keeps the whole image visible: 600 by 400 in a region of 300 by 400 gives
    // 0.5, so it is shown at 300 by 200 with 100 free above and below.
    const CGFloat scale = std::min(region.width() / size.width, region.height() / size.height);
    const CGSize fitted{size.width * scale, size.height * scale};
    const CGRect previousImage = imageFrame_;
    imageFrame_ = {region.minX() + (region.width() - fitted.width) / 2,
                   region.minY() + (region.height() - fitted.height) / 2, fitted.width, fitted.height};
    // An untouched box simply covers the whole image again. Once canBeReset_ is set the box is
    // carried over, provided there is an earlier frame to measure it against.
    if (previousImage.width() > 0 && canBeReset_) {
        // The box keeps its place on the image.
        const CGFloat k = imageFrame_.width() / previousImage.width();
        cropBox_ = {imageFrame_.minX() + (cropBox_.minX() - previousImage.minX()) * k,
                    imageFrame_.minY() + (cropBox_.minY() - previousImage.minY()) * k, cropBox_.width() * k,
                    cropBox_.height() * k};
    } else {
        cropBox_ = imageFrame_;
    }
}

void ImageCropView::layoutSubviews() {
    UIView::layoutSubviews();
    // Refitting only on a new size keeps other layout passes from recomputing the box. A rotation
    // leaves the size alone and therefore calls refit itself.
    if (bounds().size != laidOutSize_) {
        laidOutSize_ = bounds().size;
        refit();
    }
    imageView_->setFrame(imageFrame_);
    overlay_->setFrame(cropBox_);
}

// The size is limited first and the origin then against that size, so a box pushed past an edge
// slides back without shrinking: in an image from 0 to 300, a box 100 wide asked for at 250 ends
// up at 200.
void ImageCropView::setCropBoxFrame(CGRect frame) {
    // The lower limit drops to the image's own width when that is under the minimum side;
    // otherwise the clamp's limits would be reversed.
    const CGFloat w =
        std::clamp(frame.width(), std::min(cropMinimumSide, imageFrame_.width()), imageFrame_.width());
    const CGFloat h =
        std::clamp(frame.height(), std::min(cropMinimumSide, imageFrame_.height()), imageFrame_.height());
    const CGFloat x = std::clamp(frame.minX(), imageFrame_.minX(), imageFrame_.maxX() - w);
    const CGFloat y = std::clamp(frame.minY(), imageFrame_.minY(), imageFrame_.maxY() - h);
    cropBox_ = {x, y, w, h};
    overlay_->setFrame(cropBox_);
}

CGSize ImageCropView::rotatedImagePixelSize() const {
    if (!shownImage_) return {};
    return {static_cast<CGFloat>(shownImage_->pixelWidth()),
            static_cast<CGFloat>(shownImage_->pixelHeight())};
}

CGRect ImageCropView::imageCropFrame() const {
    if (!shownImage_ || imageFrame_.width() <= 0) return {};
    // Pixels per view unit; one factor serves both axes because the fit keeps the proportions. For
    // 600 pixels shown 300 wide it is 2, so a box 30 in from the left and 100 wide becomes x 60,
    // width 200.
    const CGFloat k = shownImage_->pixelWidth() / imageFrame_.width();
    const CGFloat x = std::round((cropBox_.minX() - imageFrame_.minX()) * k);
    const CGFloat y = std::round((cropBox_.minY() - imageFrame_.minY()) * k);
    // Position and size are rounded separately and may overshoot together: at 101 pixels and a
    // factor of 1, a start and a width of 50.5 both round to 51, so the width is cut to 50.
    const CGFloat w = std::min(std::round(cropBox_.width() * k), shownImage_->pixelWidth() - x);
    const CGFloat h = std::min(std::round(cropBox_.height() * k), shownImage_->pixelHeight() - y);
    return {x, y, w, h};
}

void ImageCropView::setCroppingViewsHidden(bool hidden, bool animated) {
    croppingViewsHidden_ = hidden;
    const auto overlay = overlay_;
    const auto imageView = imageView_;
    const auto apply = [overlay, imageView, hidden] {
        overlay->setAlpha(hidden ? 0 : 1);
        imageView->setAlpha(hidden ? 0 : 1);
    };
    if (animated)
        UIView::animate(0.25, apply);
    else
        apply();
}

// Fades the whole overlay, outline included, whereas setGridHidden on the overlay touches only the
// inner lines.
void ImageCropView::setGridOverlayHidden(bool hidden, bool animated) {
    const auto overlay = overlay_;
    if (animated)
        UIView::animate(0.25, [overlay, hidden] { overlay->setAlpha(hidden ? 0 : 1); });
    else
        overlay_->setAlpha(hidden ? 0 : 1);
}

void ImageCropView::rotateImageNinetyDegreesCounterclockwise(bool animated,
                                                             std::function<void(bool)> completion) {
    if (!shownImage_) {
        if (completion) completion(false);
        return;
    }
    // Turns the pixels now shown, so repeated calls add up, while image_ keeps the original.
    shownImage_ = turnedCounterclockwise(*shownImage_);
    angle_ = (angle_ + 90) % 360;
    imageView_->setImage(shownImage_);
    // Clearing the flag and the old frame sends refit down its whole-image branch: a box drawn on
    // the unturned image has no matching place in the new one.
    canBeReset_ = false;
    imageFrame_ = {};
    refit();
    canBeReset_ = true;
    if (onBecameResettable) onBecameResettable();
    // Held by the closures so that the view lives until the animation and the completion are done.
    const auto self = std::static_pointer_cast<ImageCropView>(shared_from_this());
    const auto finish = [self, completion = std::move(completion)](bool done) {
        self->setNeedsLayout();
        if (completion) completion(done);
    };
    if (animated) {
        UIView::animate(
            0.25, [self] { self->layoutIfNeeded(); }, finish);
    } else {
        layoutIfNeeded();
        finish(true);
    }
}

std::shared_ptr<const UIImage> ImageCropView::croppedImage() const {
    if (!shownImage_) return nullptr;
    const auto rect = imageCropFrame();
    const int x0 = static_cast<int>(rect.minX()), y0 = static_cast<int>(rect.minY());
    const int w = static_cast<int>(rect.width()), h = static_cast<int>(rect.height());
    const int width = shownImage_->pixelWidth();
    // imageCropFrame already keeps the right and bottom within the image, so only an empty size or
    // a negative start is turned away here.
    if (w <= 0 || h <= 0 || x0 < 0 || y0 < 0) return nullptr;
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const auto& in = shownImage_->pixels();
    for (int y = y0; y < y0 + h; ++y) {
        // Rows are stepped by the full image width, and only the w pixels inside the box are
        // copied from each.
        const auto row = in.begin() + static_cast<std::ptrdiff_t>(y) * width;
        out.insert(out.end(), row + x0, row + x0 + w);
    }
    return std::make_shared<const UIImage>(w, h, shownImage_->scale(), std::move(out));
}

// The start of a pan fixes which edges it drags and the box it started from; each change then
// recomputes the box from that start.
void ImageCropView::handlePan(UIPanGestureRecognizer& pan) {
    const auto state = pan.state();
    if (state == UIGestureRecognizerState::began) {
        const auto p = pan.locationInView(this);
        dragStartBox_ = cropBox_;
        dragEdges_ = 0;
        // Each axis is judged by itself, and the left edge goes first, so a box too narrow to tell
        // its sides apart is dragged by the left one.
        if (std::abs(p.x - cropBox_.minX()) <= cropEdgeReach)
            dragEdges_ |= cropLeft;
        else if (std::abs(p.x - cropBox_.maxX()) <= cropEdgeReach)
            dragEdges_ |= cropRight;
        if (std::abs(p.y - cropBox_.minY()) <= cropEdgeReach)
            dragEdges_ |= cropTop;
        else if (std::abs(p.y - cropBox_.maxY()) <= cropEdgeReach)
            dragEdges_ |= cropBottom;
        if (!gridOverlayPanning && dragEdges_ == 0) return;
        overlay_->setGridHidden(false, true);
        return;
    }
    if (state == UIGestureRecognizerState::changed) {
        const auto t = pan.translationInView(this);
        // The translation counts from the start of the pan, so adding it to the current box would
        // apply earlier movement again.
        CGRect box = dragStartBox_;
        if (dragEdges_ == 0) {
            // A pan that caught no edge moves the whole box, and only when gridOverlayPanning
            // allows it.
            if (!gridOverlayPanning) return;
            box.origin.x += t.x;
            box.origin.y += t.y;
        } else {
            CGFloat left = box.minX(), right = box.maxX(), top = box.minY(), bottom = box.maxY();
            // The opposite edge stays put and limits the drag: with the right edge at 200, the
            // left one stops at 156, which leaves the minimum side of 44.
            if (dragEdges_ & cropLeft)
                left = std::clamp(left + t.x, imageFrame_.minX(), right - cropMinimumSide);
            if (dragEdges_ & cropRight)
                right = std::clamp(right + t.x, left + cropMinimumSide, imageFrame_.maxX());
            if (dragEdges_ & cropTop)
                top = std::clamp(top + t.y, imageFrame_.minY(), bottom - cropMinimumSide);
            if (dragEdges_ & cropBottom)
                bottom = std::clamp(bottom + t.y, top + cropMinimumSide, imageFrame_.maxY());
            box = {left, top, right - left, bottom - top};
        }
        // A moved box has not been limited yet; this call keeps it on the image.
        setCropBoxFrame(box);
        // Compared after clamping, so a drag that the limits cancel out completely does not count
        // as an edit.
        if (!canBeReset_ && cropBox_ != dragStartBox_) {
            canBeReset_ = true;
            if (onBecameResettable) onBecameResettable();
        }
        return;
    }
    // A cancelled pan is treated like a finished one: the box stays where it was last dragged and
    // is not put back to dragStartBox_.
    if (state == UIGestureRecognizerState::ended || state == UIGestureRecognizerState::cancelled) {
        if (!alwaysShowCroppingGrid) overlay_->setGridHidden(true, true);
        if (onEditEnded) onEditEnded();
    }
}

}  // namespace UIKit
