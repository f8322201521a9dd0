#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/UIImage.hpp"

// The model menu of a new chat's title, as the title builds it: one entry per switchable model,
// in catalogue order, the current one marked by its image. The title's owner shows it.
struct SessionMessageHeaderMenu {
    struct Item {
        std::string title;
        // The checkmark on the current model; none on the others.
        UIKit::UIImagePtr image;
        // The model's description; empty shows no second line.
        std::string subtitle;
        std::function<void()> handler;
    };
    std::string title;
    std::vector<Item> children;
};
