#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIImage.hpp"

// One picture of the app's catalogue: its name ("folder/image") and the bundle holding it.
struct ImageAsset {
    std::string name;
    const Foundation::Bundle* bundle = nullptr;

    // The catalogue's image, through the named-image lookup; null when the catalogue lacks it.
    std::shared_ptr<const UIKit::UIImage> image() const;
};

// The bundle of the catalogue (the app's own), found once.
const Foundation::Bundle& resourceBundle();
