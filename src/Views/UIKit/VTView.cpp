#include "src/Views/UIKit/VTView.hpp"

#include "src/Views/UIKit/HotareaExtendableView.hpp"

bool VTView::pointInside(UIKit::CGPoint point, const UIKit::UIEvent*) const {
    return pointInsideExtended(point, bounds().size, pointInsideExtendedEdgeInsets);
}
