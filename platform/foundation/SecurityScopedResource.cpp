/*
 * Counts the accesses begun and not yet ended for each file, in one process-wide table guarded by
 * a mutex, and runs coordinated reads directly. Starting, stopping and counting must build the
 * same key from a URL, or a stop would miss its start.
 */
#include "platform/foundation/SecurityScopedResource.hpp"

#include <map>
#include <mutex>
#include <system_error>

namespace Foundation {

namespace {

struct ScopedAccesses {
    std::mutex mutex;
    std::map<std::string, int> open;
};

ScopedAccesses& scopedAccesses() {
    static ScopedAccesses accesses;
    return accesses;
}

}  // namespace

bool SecurityScopedResource::startAccessing(const URL& url) {
    if (!url.isFileURL()) return false;
    std::error_code error;
    if (!std::filesystem::exists(url.filePath(), error)) return false;
    auto& a = scopedAccesses();
    const std::lock_guard lock(a.mutex);
    // Normalising is textual: "/a/./b" and "/a/b" share a count, but a link and its target do not.
    ++a.open[url.filePath().lexically_normal().string()];
    return true;
}

void SecurityScopedResource::stopAccessing(const URL& url) {
    auto& a = scopedAccesses();
    const std::lock_guard lock(a.mutex);
    const auto it = a.open.find(url.filePath().lexically_normal().string());
    // A stop without a start is ignored, so counts never go negative.
    if (it == a.open.end()) return;
    if (--it->second <= 0) a.open.erase(it);
}

int SecurityScopedResource::openAccesses(const URL& url) {
    auto& a = scopedAccesses();
    const std::lock_guard lock(a.mutex);
    const auto it = a.open.find(url.filePath().lexically_normal().string());
    return it == a.open.end() ? 0 : it->second;
}

bool NSFileCoordinator::coordinateReading(const URL& url, const std::function<void(const URL&)>& accessor) {
    if (!url.isFileURL()) return false;
    accessor(url);
    return true;
}

}  // namespace Foundation
