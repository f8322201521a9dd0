#pragma once

#include "platform/imageloading/ImageCache.hpp"

#include <atomic>
#include <functional>
#include <memory>

// The target cache of one entity-tag load (private to setEtagImage): the shared default cache's own
// storages, so it reads and writes the entries every other load sees, but each store asks
// shouldStore first. When it says no (the server answered 304), nothing reaches the disk: the
// bytes there are the very ones shown.
class EtagImageCache : public ImageLoading::ImageCache {
  public:
    explicit EtagImageCache(std::function<bool()> shouldStore);

    std::function<bool()> shouldStore;

    Concurrency::Task<ImageLoading::CacheStoreResult> store(UIKit::UIImagePtr image,
                                                            std::optional<Foundation::Data> original,
                                                            std::string key,
                                                            ImageLoading::ImageLoadOptions options,
                                                            bool toDisk) override;
    Concurrency::Task<std::expected<void, ImageLoading::ImageLoadingError>> storeToDisk(
        Foundation::Data data, std::string key, std::string processorIdentifier,
        std::optional<std::string> forcedExtension,
        std::optional<ImageLoading::StorageExpiration> expiration) override;
    Concurrency::Task<ImageLoading::CacheStoreResult> store(
        UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
        std::string processorIdentifier, std::optional<std::string> forcedExtension,
        std::shared_ptr<const ImageLoading::CacheSerializer> serializer, bool toDisk) override;
    void store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
               const ImageLoading::ImageLoadOptions& options, bool toDisk,
               StoreCompletion completion) override;
    void store(UIKit::UIImagePtr image, std::optional<Foundation::Data> original, std::string key,
               std::string processorIdentifier, std::optional<std::string> forcedExtension,
               std::shared_ptr<const ImageLoading::CacheSerializer> serializer, bool toDisk,
               Concurrency::ExecutorRef callbackQueue, StoreCompletion completion) override;
    void storeToDisk(Foundation::Data data, std::string key, std::string processorIdentifier,
                     std::optional<std::string> forcedExtension,
                     std::optional<ImageLoading::StorageExpiration> expiration,
                     Concurrency::ExecutorRef callbackQueue, DiskStoreCompletion completion) override;

    // The bodies of the three paths with completion handlers, for subclasses to change.
    virtual void storeWithOptions(UIKit::UIImagePtr image, std::optional<Foundation::Data> original,
                                  std::string key, const ImageLoading::ImageLoadOptions& options, bool toDisk,
                                  StoreCompletion completion);
    virtual void storeToDiskWithExpiration(Foundation::Data data, std::string key,
                                           std::string processorIdentifier,
                                           std::optional<std::string> forcedExtension,
                                           std::optional<ImageLoading::StorageExpiration> expiration,
                                           Concurrency::ExecutorRef callbackQueue,
                                           DiskStoreCompletion completion);
    virtual void storeWithProcessorIdentifier(UIKit::UIImagePtr image,
                                              std::optional<Foundation::Data> original, std::string key,
                                              std::string processorIdentifier,
                                              std::optional<std::string> forcedExtension,
                                              std::shared_ptr<const ImageLoading::CacheSerializer> serializer,
                                              bool toDisk, Concurrency::ExecutorRef callbackQueue,
                                              StoreCompletion completion);

    // Whether a store of this cache failed to reach the disk, which may then still hold an older image.
    bool diskStoreFailed() const { return diskStoreFailed_->load(); }

  private:
    bool allowsStore() const { return !shouldStore || shouldStore(); }
    StoreCompletion noting(StoreCompletion completion) const;
    DiskStoreCompletion notingDisk(DiskStoreCompletion completion) const;

    std::shared_ptr<std::atomic<bool>> diskStoreFailed_ = std::make_shared<std::atomic<bool>>(false);
};
