/*
 * Forwards show and hide to the view controller of the installed window, through one instance
 * created on first use.
 */
#include "src/Views/UIKit/Loading.hpp"

#include "src/Views/UIKit/VTLoadingToastWindow.hpp"

Loading& Loading::shared() {
    static Loading instance;
    return instance;
}

void Loading::show(std::optional<std::string> content, const std::vector<VTLoadingToastOptions>& options) {
    if (window) window->vc()->show(std::move(content), options);
}

void Loading::hide() {
    if (window) window->vc()->hide();
}
