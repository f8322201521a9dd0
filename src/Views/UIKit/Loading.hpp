#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/Views/UIKit/VTLoadingToastOptions.hpp"

class VTLoadingToastWindow;

// The blocking loading overlay, in the loading window the scene delegate installs. Every show
// is paired with one hide. Without a window both do nothing.
class Loading {
public:
    static Loading& shared();

    std::shared_ptr<VTLoadingToastWindow> window;

    void show(std::optional<std::string> content = std::nullopt, const std::vector<VTLoadingToastOptions>& options = {});
    void hide();
};
