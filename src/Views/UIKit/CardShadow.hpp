#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "src/Views/UIKit/ShadowView.hpp"

// One of the soft black shadows under a floating card (toast, loading card, alert card).
struct CardShadow {
    UIKit::CGFloat colorAlpha;  // of the black
    float opacity;              // of the layer's shadow
    UIKit::CGSize offset;
    UIKit::CGFloat radius;
    UIKit::CGFloat maxOffset;
};

// The shadow views of a card with all corners rounded, in the given order; each takes no touches
// and is not external-only, with spread 0.
std::vector<std::shared_ptr<ShadowView>> makeCardShadows(std::initializer_list<CardShadow> shadows,
                                                         UIKit::CGFloat cornerRadius);
