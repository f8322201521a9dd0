/*
 * Paints a linear gradient with the view's own backing layer, so the gradient follows the bounds
 * without a layout step. Locations and direction go to the layer at once, while colours wait for a
 * repaint.
 */
#include "src/Views/UIKit/VTGradientView.hpp"

#include "platform/uikit/CALayer.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"

using namespace UIKit;

VTGradientView::VTGradientView() : UIView(CGRect{}, CAGradientLayer::make()) {
    gradientLayer().startPoint = {0, 0};
    gradientLayer().endPoint = {0, 1};
}

// The unchecked cast is valid because the constructor supplies a CAGradientLayer as the backing
// layer.
CAGradientLayer& VTGradientView::gradientLayer() const { return static_cast<CAGradientLayer&>(*layer()); }

void VTGradientView::setLocations(std::vector<double> locations) {
    locations_ = std::move(locations);
    gradientLayer().locations = locations_;
}

// Points are in unit coordinates with y growing downwards, so column runs from top to bottom.
void VTGradientView::setDirection(Direction direction) {
    direction_ = direction;
    auto& g = gradientLayer();
    switch (direction) {
        case Direction::column: g.startPoint = {0, 0}, g.endPoint = {0, 1}; break;
        case Direction::columnReverse: g.startPoint = {0, 1}, g.endPoint = {0, 0}; break;
        case Direction::row: g.startPoint = {0, 0}, g.endPoint = {1, 0}; break;
        case Direction::rowReverse: g.startPoint = {1, 0}, g.endPoint = {0, 0}; break;
    }
}

void VTGradientView::updateGradientColors() {
    auto& g = gradientLayer();
    // Cleared first, or each repaint would append to the previous colours.
    g.colors.clear();
    for (const auto& c : colors) g.colors.push_back(themedCGColor(c));
}

void VTGradientView::themeDidChange() {
    auto& g = gradientLayer();
    g.colors.clear();
    for (const auto& c : colors) g.colors.push_back(c.cgColor());
}
