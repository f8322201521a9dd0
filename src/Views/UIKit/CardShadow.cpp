/*
 * Makes one ShadowView per description, all with the same corner radius; the alpha of the black
 * and the layer's opacity are passed on separately, and the views are returned without being added
 * to a parent.
 */
#include "src/Views/UIKit/CardShadow.hpp"

using namespace UIKit;

std::vector<std::shared_ptr<ShadowView>> makeCardShadows(std::initializer_list<CardShadow> shadows,
                                                         CGFloat cornerRadius) {
    std::vector<std::shared_ptr<ShadowView>> views;
    for (const CardShadow& s : shadows)
        views.push_back(std::make_shared<ShadowView>(CACornerMask::all, CGColor{0, 0, 0, s.colorAlpha},
                                                     s.opacity, s.offset, s.radius, cornerRadius, 0, false,
                                                     s.maxOffset));
    return views;
}
