#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/CABasicAnimation.hpp"
#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIColor.hpp"

namespace UIKit {

class UIView;
class UIImage;

enum class CALayerCornerCurve { circular, continuous };

// Which corners the corner radius rounds (the platform's min/max corner names).
enum class CACornerMask : unsigned {
    none = 0,
    layerMinXMinYCorner = 1,
    layerMaxXMinYCorner = 2,
    layerMinXMaxYCorner = 4,
    layerMaxXMaxYCorner = 8,
    all = 15,
};
inline CACornerMask operator|(CACornerMask a, CACornerMask b) {
    return static_cast<CACornerMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
UIRectCorner toRectCorner(CACornerMask mask);

// The visual part of a view, or a standalone layer in a view's sublayer list. Colours are
// resolved values: like the platform, a layer does not follow light/dark changes by itself.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer() = default;
    virtual ~CALayer() = default;
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    static std::shared_ptr<CALayer> make() { return std::make_shared<CALayer>(); }

    // A view's own layer takes its geometry from the view; for other layers this is the frame
    // in the superlayer's coordinates.
    CGRect frame() const;
    void setFrame(const CGRect& frame) { frame_ = frame; }
    CGRect bounds() const { return {{0, 0}, frame().size}; }

    std::optional<CGColor> backgroundColor;
    CGFloat cornerRadius = 0;
    CALayerCornerCurve cornerCurve = CALayerCornerCurve::circular;
    CACornerMask maskedCorners = CACornerMask::all;
    CGFloat borderWidth = 0;
    CGColor borderColor{0, 0, 0, 1};
    std::optional<CGColor> shadowColor = CGColor{0, 0, 0, 1};
    float shadowOpacity = 0;
    CGFloat shadowRadius = 3;
    CGSize shadowOffset{0, -3};
    std::optional<UIBezierPath> shadowPath;
    bool masksToBounds = false;
    bool isHidden = false;
    float opacity = 1;
    CGAffineTransform affineTransform;
    std::shared_ptr<const UIImage> contents;
    std::string name;
    // Only where this layer's alpha is opaque does the masked layer show, in the masked layer's
    // coordinates. A mask belongs to no superlayer.
    std::shared_ptr<CALayer> mask;

    // The path the corner settings give for the bounds (a plain rectangle without a radius).
    UIBezierPath roundedBoundsPath() const;

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void removeFromSuperlayer();

    // The view this layer backs, if any.
    UIView* delegateView() const { return view_; }

    // Animations, by key: a copy starts now, replacing one under the same key. A finite one that
    // is removed on completion leaves when the clock passes its end.
    void addAnimation(const CABasicAnimation& animation, const std::string& key);
    const CABasicAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }
    // Counts the animations added to any layer: a frame that saw none under way knows by it that
    // none began since.
    static std::uint64_t animationsAdded() { return animationsAdded_; }
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // What an animation in flight shows for the key path now; absent when the model value shows.
    std::optional<CAAnimationValue> presentationValue(const std::string& keyPath) const;

private:
    friend class UIView;
    struct AddedAnimation {
        std::string key;
        CABasicAnimation animation;
        std::uint64_t id;
    };
    std::vector<AddedAnimation> animations_;
    static inline std::uint64_t animationsAdded_ = 0;
    CGRect frame_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    UIView* view_ = nullptr;
};

enum class CAGradientLayerType { axial, radial };

class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> make() { return std::make_shared<CAGradientLayer>(); }

    std::vector<CGColor> colors;
    // Stops in 0...1, one per colour; evenly spaced when absent or of the wrong length.
    std::optional<std::vector<double>> locations;
    // Unit coordinates of the bounds.
    CGPoint startPoint{0.5, 0};
    CGPoint endPoint{0.5, 1};
    CAGradientLayerType type = CAGradientLayerType::axial;

    std::vector<double> effectiveLocations() const;
    // The locations an animation of "locations" shows now, or the effective ones.
    std::vector<double> presentationLocations() const;
};

enum class CAShapeLayerLineCap { butt, round, square };
// Which parts of a path with several sub-paths are filled: even-odd leaves a hole where two overlap.
enum class CAShapeLayerFillRule { nonZero, evenOdd };

class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> make() { return std::make_shared<CAShapeLayer>(); }

    std::optional<UIBezierPath> path;
    std::optional<CGColor> fillColor = CGColor{0, 0, 0, 1};
    CAShapeLayerFillRule fillRule = CAShapeLayerFillRule::nonZero;
    std::optional<CGColor> strokeColor;
    CGFloat lineWidth = 1;
    CAShapeLayerLineCap lineCap = CAShapeLayerLineCap::butt;
    std::vector<CGFloat> lineDashPattern;
};

}  // namespace UIKit
