#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/photos/PHPhotosError.hpp"

namespace UIKit {
class UIViewController;
}

// Saving an image to the device's photo library, with the permission flow and its messages. Main actor.
class PhotoLibrary {
  public:
    using FileNameProvider = std::function<std::optional<std::string>()>;
    using DataProvider = std::function<Concurrency::Task<std::optional<Foundation::Data>>()>;
    using ErrorCallback = std::function<void(const Photos::PHPhotosError&)>;

    static PhotoLibrary& shared();

    // Asks for add-only access the first time (a refusal then shows a toast); after an earlier
    // refusal it presents the alert that leads to the settings, from the presenter. With access it
    // saves the provider's data under the provided file name and tells how that went in a toast.
    // True only when the image was saved; no data ends silently with false.
    Concurrency::Task<bool> saveToPhotos(std::shared_ptr<UIKit::UIViewController> presenter,
                                         FileNameProvider fileName, DataProvider data,
                                         ErrorCallback onError = {});

  private:
    PhotoLibrary() = default;
};
