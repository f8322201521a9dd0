/*
 * Resolves four rsvg functions by name into one table, once per process, and keeps either that
 * table or the error text for all later callers. startLoading runs the same load on a thread of
 * its own, so a library() call made meanwhile waits for that load instead of starting another.
 */
#include "platform/uikit/detail/VectorImageFunctions.hpp"

#include <dlfcn.h>

#include <thread>

namespace UIKit::VectorImageLibrary {

namespace {

std::expected<Functions, std::string> load() {
    void* handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message as it returns it and may return null, so it is read once and
        // checked.
        const char* why = ::dlerror();
        return std::unexpected(std::string("the drawing library cannot be loaded: ") + (why ? why : libraryName));
    }
    Functions f{};
    std::string missing;
    const auto find = [&]<class Pointer>(Pointer& into, const char* name) {
        into = reinterpret_cast<Pointer>(::dlsym(handle, name));
        // Only the first absent name is kept for the error text.
        if (!into && missing.empty()) missing = name;
    };
    find(f.handle_new_from_data, "rsvg_handle_new_from_data");
    find(f.handle_get_intrinsic_size_in_pixels, "rsvg_handle_get_intrinsic_size_in_pixels");
    find(f.handle_get_geometry_for_layer, "rsvg_handle_get_geometry_for_layer");
    find(f.handle_render_document, "rsvg_handle_render_document");
    if (!missing.empty()) {
        return std::unexpected("the drawing library " + std::string(libraryName) + " has no " + missing);
    }
    return f;
}

}  // namespace

const std::expected<Functions, std::string>& library() {
    // Never freed: a drawing may still call into the library while the process exits.
    static const auto& loaded = *new std::expected<Functions, std::string>(load());
    return loaded;
}

void startLoading() {
    static const bool started = [] {
        std::thread([] { library(); }).detach();
        return true;
    }();
    (void)started;
}

}  // namespace UIKit::VectorImageLibrary
