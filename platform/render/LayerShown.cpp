/*
 * Reads what a layer shows at this moment, starting from its model values and replacing opacity,
 * height or background colour with the animated value where one of the expected type exists.
 */
#include "platform/render/LayerShown.hpp"

#include <algorithm>
#include <variant>
#include <vector>

#include "platform/uikit/CALayer.hpp"

namespace Render {

using namespace UIKit;

double shownOpacity(const CALayer& layer) {
    if (!layer.hasAnimations()) return layer.opacity;
    // An animation that overshoots to 1.2 shows as 1; a value that is not a double leaves the
    // model opacity.
    if (const auto value = layer.presentationValue("opacity"))
        if (const auto* number = std::get_if<double>(&*value)) return std::clamp(*number, 0.0, 1.0);
    return layer.opacity;
}

UIViewPresentationState layerState(const CALayer& layer) {
    UIViewPresentationState s;
    s.bounds = layer.bounds();
    s.backgroundColor = layer.backgroundColor;
    s.cornerRadius = layer.cornerRadius;
    s.borderWidth = layer.borderWidth;
    s.borderColor = layer.borderColor;
    s.shadowOpacity = layer.shadowOpacity;
    // Most layers animate nothing: their model values are what shows.
    if (!layer.hasAnimations()) return s;
    // A height animated to -3 becomes 0; origin and width stay the model's.
    if (const auto height = layer.presentationValue("bounds.size.height"))
        if (const auto* number = std::get_if<double>(&*height)) s.bounds.size.height = std::max(0.0, *number);
    // Anything but four components keeps the model colour.
    if (const auto colour = layer.presentationValue("backgroundColor"))
        if (const auto* c = std::get_if<std::vector<double>>(&*colour); c && c->size() == 4)
            s.backgroundColor = CGColor{(*c)[0], (*c)[1], (*c)[2], std::clamp((*c)[3], 0.0, 1.0)};
    return s;
}

}  // namespace Render
