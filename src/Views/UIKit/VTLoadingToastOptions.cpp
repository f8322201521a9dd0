/*
 * Walks the list once and overwrites the field of each option's kind: delays of 1 and then 2 give
 * 2, an empty list leaves both unset.
 */
#include "src/Views/UIKit/VTLoadingToastOptions.hpp"

VTLoadingToastOptionsInfo VTLoadingToastOptionsInfo::fold(const std::vector<VTLoadingToastOptions>& options) {
    VTLoadingToastOptionsInfo info;
    for (const auto& option : options) {
        if (const auto* d = std::get_if<VTLoadingToastOptions::Delay>(&option.value)) info.delay = d->seconds;
        if (const auto* c = std::get_if<VTLoadingToastOptions::BackgroundColor>(&option.value))
            info.backgroundColor = c->color;
    }
    return info;
}
