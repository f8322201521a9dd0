#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/photos/NSItemProvider.hpp"

namespace Photos {

// One item picked in the photo picker.
struct PHPickerResult {
    std::shared_ptr<const NSItemProvider> itemProvider;
    std::optional<std::string> assetIdentifier;
};

}  // namespace Photos
