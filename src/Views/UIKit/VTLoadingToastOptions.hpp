#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "platform/uikit/UIColor.hpp"

// Options of one loading show.
struct VTLoadingToastOptions {
    // The fade-in happens this long after the show instead of on the next turn of the main queue.
    struct Delay {
        double seconds;
    };
    // Replaces the mask colour for this show.
    struct BackgroundColor {
        UIKit::UIColor color;
    };
    std::variant<Delay, BackgroundColor> value;

    static VTLoadingToastOptions delay(double seconds) { return {Delay{seconds}}; }
    static VTLoadingToastOptions backgroundColor(UIKit::UIColor color) { return {BackgroundColor{std::move(color)}}; }
};

// The options of one show folded together: the last of each kind wins.
struct VTLoadingToastOptionsInfo {
    std::optional<double> delay;
    std::optional<UIKit::UIColor> backgroundColor;

    static VTLoadingToastOptionsInfo fold(const std::vector<VTLoadingToastOptions>& options);
};
