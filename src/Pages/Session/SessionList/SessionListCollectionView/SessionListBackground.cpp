/*
 * Compares the given width with the view model's wide-layout threshold; a width exactly at the
 * threshold already counts as wide.
 */
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListBackground.hpp"

#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/Views/UIKit/Palette.hpp"

const UIKit::UIColor& sessionListBackground(UIKit::CGFloat width) {
    return width >= SessionListViewModel::wideLayoutWidth ? Palette::backgroundPrimary()
                                                          : Palette::backgroundElevated();
}
