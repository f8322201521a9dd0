#pragma once

#include <filesystem>
#include <functional>

#include "platform/foundation/URL.hpp"

namespace Foundation {

// Access to a file the user picked outside the app's own folders. The desktop has no sandbox: access
// is granted for file URLs of existing files, refused for anything else. Each granted start must be
// ended by one stop; openAccesses() counts the ones not ended yet (per file, tests). Thread-safe.
class SecurityScopedResource {
  public:
    static bool startAccessing(const URL& url);
    static void stopAccessing(const URL& url);
    static int openAccesses(const URL& url);
};

// Coordinated reading of a file: the accessor runs at once, on the calling thread, with the URL to
// read (the same file: no other process edits it here). Returns false, without running the
// accessor, when the URL is not a file URL.
class NSFileCoordinator {
  public:
    bool coordinateReading(const URL& url, const std::function<void(const URL&)>& accessor);
};

}  // namespace Foundation
