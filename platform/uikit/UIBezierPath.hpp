#pragma once

#include <vector>

#include "platform/uikit/CGAffineTransform.hpp"

namespace UIKit {

enum class UIRectCorner : unsigned {
    topLeft = 1,
    topRight = 2,
    bottomLeft = 4,
    bottomRight = 8,
    allCorners = 15,
};
inline UIRectCorner operator|(UIRectCorner a, UIRectCorner b) {
    return static_cast<UIRectCorner>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool contains(UIRectCorner set, UIRectCorner c) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(c)) != 0;
}

// A vector path of moves, lines, cubic curves and closes (value type).
class UIBezierPath {
public:
    enum class Op { move, line, curve, close };
    struct Element {
        Op op;
        CGPoint points[3];  // end point first; curve: end, control 1, control 2
    };

    UIBezierPath() = default;
    static UIBezierPath rect(const CGRect& r);
    static UIBezierPath ovalIn(const CGRect& r);
    static UIBezierPath roundedRect(const CGRect& r, CGFloat cornerRadius);
    static UIBezierPath roundedRect(const CGRect& r, UIRectCorner corners, CGSize radii);
    static UIBezierPath arc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);

    void moveTo(CGPoint p);
    void addLineTo(CGPoint p);
    void addCurveTo(CGPoint end, CGPoint control1, CGPoint control2);
    void addQuadCurveTo(CGPoint end, CGPoint control);
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void close();
    void append(const UIBezierPath& other);
    void apply(const CGAffineTransform& t);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    CGPoint currentPoint() const { return current_; }
    // The box of all points, control points included.
    CGRect bounds() const;
    // Even-odd is not used by the app; the non-zero rule on a flattened path.
    bool contains(CGPoint p) const;

    CGFloat lineWidth = 1;

private:
    std::vector<Element> elements_;
    CGPoint current_;
    CGPoint start_;
};

}  // namespace UIKit
