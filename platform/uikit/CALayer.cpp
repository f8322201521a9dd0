/*
 * Keeps the layer tree and the animations running on each layer. A parent owns its sublayers while
 * they point back weakly, and inserting a layer first takes it out of its old parent. Added
 * animations are stored as copies stamped with the clock's time; presentationValue evaluates them
 * when asked, so model properties are not changed by an animation. Gradient layers use that for
 * their stops and fall back to the model's.
 */
#include "platform/uikit/CALayer.hpp"

#include <algorithm>
#include <limits>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

// The low y edge is the top, so a mask of 3 (both MinY corners) becomes topLeft and topRight.
UIRectCorner toRectCorner(CACornerMask mask) {
    const unsigned m = static_cast<unsigned>(mask);
    unsigned r = 0;
    if (m & 1) r |= static_cast<unsigned>(UIRectCorner::topLeft);
    if (m & 2) r |= static_cast<unsigned>(UIRectCorner::topRight);
    if (m & 4) r |= static_cast<unsigned>(UIRectCorner::bottomLeft);
    if (m & 8) r |= static_cast<unsigned>(UIRectCorner::bottomRight);
    return static_cast<UIRectCorner>(r);
}

// For a view's own layer the stored frame_ is ignored, so setFrame has no effect on what this
// returns.
CGRect CALayer::frame() const { return view_ ? view_->frame() : frame_; }

UIBezierPath CALayer::roundedBoundsPath() const {
    const CGRect b = bounds();
    if (cornerRadius <= 0 || maskedCorners == CACornerMask::none) return UIBezierPath::rect(b);
    return UIBezierPath::roundedRect(b, toRectCorner(maskedCorners), {cornerRadius, cornerRadius});
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    // A layer that backs a view is refused: it cannot be placed in a sublayer list.
    if (!layer || layer.get() == this || layer->view_) return;
    layer->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this same list. Moving the first of
    // three sublayers to index 3 leaves two, so it goes in at 2, the end.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = weak_from_this();
}

void CALayer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    if (!parent) return;
    auto& list = parent->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
    superlayer_.reset();
}

void CALayer::addAnimation(const CABasicAnimation& animation, const std::string& key) {
    static std::uint64_t nextId = 0;
    ++animationsAdded_;
    removeAnimationForKey(key);
    // The id, not the key, tells the scheduled removal which animation to drop. If another has
    // replaced it under the same key, the old removal finds nothing and the new one stays.
    AddedAnimation added{key, animation, ++nextId};
    added.animation.beginTime = UIAnimationClock::now();
    const double end = added.animation.activeDuration();
    const bool finite = end < std::numeric_limits<double>::infinity();
    const bool removes = added.animation.isRemovedOnCompletion;
    const std::uint64_t id = added.id;
    animations_.push_back(std::move(added));
    // An animation kept after completion stays listed under its key, but valueAt gives nothing
    // once its time is over, so the model value shows again.
    if (!finite || !removes) return;
    // Holds the layer weakly, so a pending removal does not keep it alive.
    UIAnimationClock::schedule(end, [weak = weak_from_this(), id] {
        auto layer = weak.lock();
        if (!layer) return;
        std::erase_if(layer->animations_, [id](const AddedAnimation& a) { return a.id == id; });
    });
}

const CABasicAnimation* CALayer::animationForKey(const std::string& key) const {
    for (const auto& a : animations_)
        if (a.key == key) return &a.animation;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& a : animations_) keys.push_back(a.key);
    return keys;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    std::erase_if(animations_, [&key](const AddedAnimation& a) { return a.key == key; });
}

void CALayer::removeAllAnimations() {
    animations_.clear();
}

std::optional<CAAnimationValue> CALayer::presentationValue(const std::string& keyPath) const {
    const double now = UIAnimationClock::now();
    // The animation added last wins.
    for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
        if (it->animation.keyPath != keyPath) continue;
        // An animation without a value now is passed over, which lets an older one on the same key
        // path show.
        if (auto value = it->animation.valueAt(now)) return value;
    }
    return std::nullopt;
}

std::vector<double> CAGradientLayer::presentationLocations() const {
    if (const auto value = presentationValue("locations")) {
        const auto* list = std::get_if<std::vector<double>>(&*value);
        // The colours may have changed since the animation was made; a list of another length
        // cannot be matched to them and is dropped.
        if (list && list->size() == colors.size()) return *list;
    }
    return effectiveLocations();
}

std::vector<double> CAGradientLayer::effectiveLocations() const {
    if (locations && locations->size() == colors.size()) return *locations;
    std::vector<double> r;
    const std::size_t n = colors.size();
    // A single colour gets 0, as dividing by n - 1 would be 0 / 0. Three colours give 0, 0.5 and
    // 1.
    for (std::size_t i = 0; i < n; ++i) r.push_back(n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1));
    return r;
}

}  // namespace UIKit
