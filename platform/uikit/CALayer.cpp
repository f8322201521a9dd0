#include "platform/uikit/CALayer.hpp"

#include <algorithm>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

UIRectCorner toRectCorner(CACornerMask mask) {
    const unsigned m = static_cast<unsigned>(mask);
    unsigned r = 0;
    if (m & 1) r |= static_cast<unsigned>(UIRectCorner::topLeft);
    if (m & 2) r |= static_cast<unsigned>(UIRectCorner::topRight);
    if (m & 4) r |= static_cast<unsigned>(UIRectCorner::bottomLeft);
    if (m & 8) r |= static_cast<unsigned>(UIRectCorner::bottomRight);
    return static_cast<UIRectCorner>(r);
}

CGRect CALayer::frame() const { return view_ ? view_->frame() : frame_; }

UIBezierPath CALayer::roundedBoundsPath() const {
    const CGRect b = bounds();
    if (cornerRadius <= 0 || maskedCorners == CACornerMask::none) return UIBezierPath::rect(b);
    return UIBezierPath::roundedRect(b, toRectCorner(maskedCorners), {cornerRadius, cornerRadius});
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    if (!layer || layer.get() == this || layer->view_) return;
    layer->removeFromSuperlayer();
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

std::vector<double> CAGradientLayer::effectiveLocations() const {
    if (locations && locations->size() == colors.size()) return *locations;
    std::vector<double> r;
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) r.push_back(n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1));
    return r;
}

}  // namespace UIKit
