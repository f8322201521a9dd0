#pragma once

#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// What the hold-to-talk spectrum shows: a colour style and one level per bar (0 to 1 from the
// engine). Main thread.
class SpectrumViewModel {
  public:
    enum class Style { normal, willCancel, slowLoading };

    SpectrumViewModel(Style style, std::vector<UIKit::CGFloat> bars) : style(style), bars(std::move(bars)) {}

    CurrentValuePublished<Style> style;
    CurrentValuePublished<std::vector<UIKit::CGFloat>> bars;
};
