#pragma once

#include "platform/concurrency/Executor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/imageloading/CacheSerializer.hpp"
#include "platform/imageloading/CacheStoreResult.hpp"
#include "platform/imageloading/DiskStorage.hpp"
#include "platform/imageloading/ImageLoadOptions.hpp"
#include "platform/imageloading/MemoryStorage.hpp"
#include "platform/uikit/UIImage.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ImageLoading {

// Images by cache key, in a memory storage and a disk storage. Processed images are kept under the
// key joined with the processor's identifier. Disk work runs on the cache's own serial queue.
// Subclasses may override every store path; the base versions share one body, so an override of
// one path does not change the others.
class ImageCache {
  public:
    using StoreCompletion = std::function<void(CacheStoreResult)>;
    using DiskStoreCompletion = std::function<void(std::expected<void, ImageLoadingError>)>;
    using Retrieved = std::expected<UIKit::UIImagePtr, ImageLoadingError>;

    ImageCache(std::shared_ptr<MemoryStorage> memoryStorage, std::shared_ptr<DiskStorage> diskStorage);
    // A cache of its own, on disk in <caches>/images/<name>.
    explicit ImageCache(const std::string& name);
    virtual ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The cache every load uses unless told otherwise; on disk in <caches>/images/default.
    static const std::shared_ptr<ImageCache>& defaultCache();

    const std::shared_ptr<MemoryStorage>& memoryStorage() const { return memoryStorage_; }
    const std::shared_ptr<DiskStorage>& diskStorage() const { return diskStorage_; }

    // Store paths. The processor identifier and the memory expiration come from the options; the
    // bytes written are the original ones (PNG of the image without them).
    virtual Concurrency::Task<CacheStoreResult> store(UIKit::UIImagePtr image,
                                                      std::optional<Foundation::Data> original,
                                                      std::string key, ImageLoadOptions options, bool toDisk);
    virtual Concurrency::Task<std::expected<void, ImageLoadingError>> storeToDisk(
        Foundation::Data data, std::string key, std::string processorIdentifier,
        std::optional<std::string> forcedExtension, std::optional<StorageExpiration> expiration);
    virtual Concurrency::Task<CacheStoreResult> store(UIKit::UIImagePtr image,
                                                      std::optional<Foundation::Data> original,
                                                      std::string key, std::string processorIdentifier,
                                                      std::optional<std::string> forcedExtension,
                                                      std::shared_ptr<const CacheSerializer> serializer,
                                                      bool toDisk);
    // The completion runs on the main actor.
    virtual void store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                       const ImageLoadOptions& options, bool toDisk, StoreCompletion completion);
    // A null callback queue means the main actor.
    virtual void store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
                       std::string processorIdentifier, std::optional<std::string> forcedExtension,
                       std::shared_ptr<const CacheSerializer> serializer, bool toDisk,
                       Concurrency::ExecutorRef callbackQueue, StoreCompletion completion);
    virtual void storeToDisk(Foundation::Data data, std::string key, std::string processorIdentifier,
                             std::optional<std::string> forcedExtension,
                             std::optional<StorageExpiration> expiration,
                             Concurrency::ExecutorRef callbackQueue, DiskStoreCompletion completion);

    // The processed image of the options' processor: from memory, else from disk (and then kept in
    // memory). Null when neither holds it. Resumes on the caller's executor.
    Concurrency::Task<Retrieved> retrieveImage(std::string key, ImageLoadOptions options);

    void removeImage(const std::string& key, const std::string& processorIdentifier = {});
    void clearMemoryCache();
    std::expected<void, ImageLoadingError> clearDiskCache();

  private:
    struct Write {
        std::string key;
        std::optional<std::string> forcedExtension;
        std::optional<StorageExpiration> expiration;
    };

    void storeImage(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, const std::string& key,
                    const std::string& processorIdentifier, std::optional<std::string> forcedExtension,
                    std::shared_ptr<const CacheSerializer> serializer,
                    std::optional<StorageExpiration> memoryExpiration, bool toDisk,
                    Concurrency::ExecutorRef callbackQueue, StoreCompletion completion);
    void writeToDisk(Foundation::Data data, Write write, Concurrency::ExecutorRef callbackQueue,
                     DiskStoreCompletion completion);

    std::shared_ptr<MemoryStorage> memoryStorage_;
    std::shared_ptr<DiskStorage> diskStorage_;
    Concurrency::ExecutorRef ioQueue_;
};

}  // namespace ImageLoading
