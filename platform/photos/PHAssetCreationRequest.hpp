#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/photos/PHAssetResourceCreationOptions.hpp"
#include "platform/photos/PHAssetResourceType.hpp"

namespace Photos {

class PHPhotoLibrary;

// A request, made inside a change block of the photo library, to create one asset from resources.
class PHAssetCreationRequest {
  public:
    struct Resource {
        PHAssetResourceType type = PHAssetResourceType::photo;
        Foundation::Data data;
        PHAssetResourceCreationOptions options;
    };

    // A new request in the change block running on this thread. Outside a change block the request
    // belongs to no change and is never saved (a log line says so).
    static std::shared_ptr<PHAssetCreationRequest> forAsset();

    void addResource(PHAssetResourceType type, Foundation::Data data,
                     std::optional<PHAssetResourceCreationOptions> options = std::nullopt);
    const std::vector<Resource>& resources() const { return resources_; }

  private:
    friend class PHPhotoLibrary;
    using Collection = std::vector<std::shared_ptr<PHAssetCreationRequest>>;
    // While set, requests made on this thread are added to the collection.
    static void collectInto(Collection* collection);

    std::vector<Resource> resources_;
};

}  // namespace Photos
