/*
 * Answers lookups from three stores in turn: markers of empty diagrams, then decoded images and
 * failures, then PNG bytes, which are decoded again and put back among the images. Storing a
 * render fills the stores that fit its output.
 */
#include "src/Mermaid/MermaidCache.hpp"

namespace {

// A failure costs a token 1. An image costs four bytes per unit of area plus its source: 100 by 50
// with a 200-byte source costs 20200.
std::int64_t imageCost(const MermaidCache::ImageResult& result) {
    if (!result) return 1;
    const auto size = result->image ? result->image->size() : UIKit::CGSize{};
    return static_cast<std::int64_t>(size.width * size.height * 4) +
           static_cast<std::int64_t>(result->content.size());
}

std::int64_t dataUsage(const DataCacheValue& value) {
    return static_cast<std::int64_t>(value.data.count()) + static_cast<std::int64_t>(value.content.size());
}

}  // namespace

MermaidCache::MermaidCache()
    : imageCache(imageCostLimit, imageCost),
      dataCache(dataUsageLimit, dataUsage),
      emptyImageCache(emptyMarkerLimit, [](const std::uint8_t&) -> std::int64_t { return 1; }) {}

std::optional<MermaidCache::Result> MermaidCache::operator[](const MermaidCacheKey& key) {
    if (emptyImageCache.get(key)) return Result(std::optional<ImageCacheValue>());
    if (auto cached = imageCache.get(key)) {
        if (!*cached) return Result(std::unexpected(cached->error()));
        return Result(std::optional(**cached));
    }
    const auto data = dataCache.get(key);
    if (!data) return std::nullopt;
    auto image = UIKit::UIImage::fromRasterData(data->data.vector());
    // Bytes that do not decode are given up, and the caller is told that nothing is known, so it
    // renders again.
    if (!image) {
        dataCache.set(key, std::nullopt);
        return std::nullopt;
    }
    ImageCacheValue value{std::move(image), data->content};
    imageCache.set(key, value);
    return Result(std::optional(std::move(value)));
}

void MermaidCache::store(const MermaidGenerationOutput& output, const MermaidCacheKey& key) {
    const auto* diagram = output.diagram();
    if (!diagram) {
        emptyImageCache.set(key, std::uint8_t{0});
        return;
    }
    imageCache.set(key, ImageCacheValue{diagram->image, diagram->content});
    if (diagram->data) {
        dataCache.set(key, DataCacheValue{*diagram->data, diagram->content});
    } else {
        // Bytes of an earlier render must not stay under the key, or a later image miss would
        // rebuild from them.
        dataCache.set(key, std::nullopt);
    }
}

void MermaidCache::storeError(const MermaidGenerationError& error, const MermaidCacheKey& key) {
    imageCache.set(key, std::unexpected(error));
}
