/*
 * Keeps at most one pending load per image view in a table keyed by the view's address. Each call
 * replaces the view's entry under a fresh id and spawns a task, which retrieves the image and
 * touches the view only if its own id is still in the table. The table and the id counter have no
 * lock, so they rely on the main actor.
 */
#include "platform/imageloading/ImageViewLoading.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/imageloading/RetrieveImage.hpp"

#include <cstdint>
#include <unordered_map>

namespace ImageLoading {

namespace {

// The load each image view waits for. Main actor only.
struct CurrentLoad {
    // Weak, so that a pending load does not keep its view alive.
    std::weak_ptr<UIKit::UIImageView> view;
    std::uint64_t id = 0;
    Concurrency::TaskHandle<void> task;
};

std::unordered_map<const UIKit::UIImageView*, CurrentLoad>& currentLoads() {
    static std::unordered_map<const UIKit::UIImageView*, CurrentLoad> loads;
    return loads;
}

// Ids start at 1 and grow, so an address reused by a later view cannot match an older load.
std::uint64_t nextLoadId() {
    static std::uint64_t last = 0;
    return ++last;
}

using Kind = ImageLoadingError::Kind;

}  // namespace

void setImage(const std::shared_ptr<UIKit::UIImageView>& imageView, std::optional<ImageResource> resource,
              UIKit::UIImagePtr placeholder, ImageLoadOptions options, ImageViewCompletion completion) {
    Concurrency::MainActor::assertIsolated();
    if (!imageView) return;
    auto& loads = currentLoads();
    // A load whose view has died returns without erasing its entry, so such entries are cleared
    // here.
    std::erase_if(loads, [](const auto& entry) { return entry.second.view.expired(); });

    auto& load = loads[imageView.get()];
    load.task.cancel();
    // The new id goes in before anything else happens: a cancelled load that still finishes no
    // longer finds its own.
    load = CurrentLoad{imageView, nextLoadId(), {}};
    imageView->setImage(std::move(placeholder));
    if (!resource) {
        loads.erase(imageView.get());
        if (completion) completion(std::unexpected(ImageLoadingError::make(Kind::emptySource)));
        return;
    }

    std::weak_ptr<UIKit::UIImageView> weakView = imageView;
    auto body = [weakView, id = load.id, resource = std::move(*resource), options = std::move(options),
                 completion = std::move(completion)]() -> Concurrency::Task<void> {
        auto retrieving = retrieveImage(resource, options);
        auto result = co_await std::move(retrieving);
        const auto view = weakView.lock();
        auto& loads = currentLoads();
        const auto found = view ? loads.find(view.get()) : loads.end();
        // If load 7 is followed by load 8 for the same view, load 7 finds id 8 here and gives up,
        // even with an image in hand.
        if (found == loads.end() || found->second.id != id) {
            if (completion) completion(std::unexpected(ImageLoadingError::make(Kind::notCurrentSource)));
            co_return;
        }
        // Erased before the completion runs, since the completion may call setImage for this view
        // and the entry would then belong to that newer load.
        loads.erase(found);
        if (result) view->setImage(*result);
        if (completion) completion(std::move(result));
    };
    load.task = Concurrency::spawnOnMainActor(std::move(body));
}

}  // namespace ImageLoading
