/*
 * Opens a shared library by soname and looks up its functions, keeping the names needed to word an
 * error.
 */
#include "platform/foundation/RuntimeLibrary.hpp"

#include <dlfcn.h>

namespace Foundation {

std::expected<RuntimeLibrary, std::string> RuntimeLibrary::open(const char* soname, std::string_view what) {
    // RTLD_NOW resolves the library's functions here, so an unresolvable one fails the opening
    // instead of a later call.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() clears its message when read, hence one call.
        const char* why = ::dlerror();
        return std::unexpected(std::string(what) + " cannot be loaded: " + (why ? why : soname));
    }
    return RuntimeLibrary(handle, soname, what);
}

void* RuntimeLibrary::symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

std::string RuntimeLibrary::missingError() const {
    // An older library than the one built against: it stays loaded, unused.
    return missing_.empty() ? std::string() : what_ + " " + soname_ + " has no " + missing_;
}

}  // namespace Foundation
