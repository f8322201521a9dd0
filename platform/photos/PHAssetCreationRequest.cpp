/*
 * Ties a new creation request to the change block running on the same thread, through a pointer
 * that the photo library sets before the block and clears after it.
 */
#include "platform/photos/PHAssetCreationRequest.hpp"

#include "platform/foundation/Log.hpp"

namespace Photos {

namespace {
// Not owned. Being per thread, it keeps change blocks that run at once on different threads from
// mixing their requests.
thread_local std::vector<std::shared_ptr<PHAssetCreationRequest>>* currentChange = nullptr;
}  // namespace

std::shared_ptr<PHAssetCreationRequest> PHAssetCreationRequest::forAsset() {
    auto request = std::make_shared<PHAssetCreationRequest>();
    if (currentChange) {
        currentChange->push_back(request);
    } else {
        Foundation::log(Foundation::LogLevel::error,
                        "PHAssetCreationRequest made outside a photo library change block; it is not saved");
    }
    return request;
}

void PHAssetCreationRequest::addResource(PHAssetResourceType type, Foundation::Data data,
                                         std::optional<PHAssetResourceCreationOptions> options) {
    resources_.push_back({type, std::move(data), options.value_or(PHAssetResourceCreationOptions{})});
}

void PHAssetCreationRequest::collectInto(Collection* collection) {
    currentChange = collection;
}

}  // namespace Photos
