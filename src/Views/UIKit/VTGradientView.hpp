#pragma once

#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/foundation/Themable.hpp"

namespace UIKit {
class CAGradientLayer;
}

// A view whose own layer is a linear gradient of palette colours along one of four directions,
// repainted for the app's colour theme.
class VTGradientView : public UIKit::UIView, public Themable {
public:
    enum class Direction { column, columnReverse, row, rowReverse };

    VTGradientView();
    std::string_view className() const override { return "VTGradientView"; }

    // Assigning colours does not repaint; call updateGradientColors().
    std::vector<UIKit::UIColor> colors;
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Direction direction() const { return direction_; }
    void setDirection(Direction direction);

    UIKit::CAGradientLayer& gradientLayer() const;
    void updateGradientColors();
    void themeDidChange() override;

private:
    std::vector<double> locations_{0, 1};
    Direction direction_ = Direction::column;
};
