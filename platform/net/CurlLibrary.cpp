#include "platform/net/CurlLibrary.hpp"

#include <dlfcn.h>

namespace Net::Curl {

namespace {

std::expected<Functions, std::string> load() {
    void* handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return std::unexpected(std::string("the network library cannot be loaded: ") + (why ? why : libraryName));
    }
    Functions f{};
    std::string missing;
    const auto find = [&]<class Pointer>(Pointer& into, const char* name) {
        into = reinterpret_cast<Pointer>(::dlsym(handle, name));
        if (!into && missing.empty()) missing = name;
    };
    find(f.global_init, "curl_global_init");
    find(f.easy_init, "curl_easy_init");
    find(f.easy_cleanup, "curl_easy_cleanup");
    find(f.easy_setopt, "curl_easy_setopt");
    find(f.easy_getinfo, "curl_easy_getinfo");
    find(f.easy_strerror, "curl_easy_strerror");
    find(f.free, "curl_free");
    find(f.slist_append, "curl_slist_append");
    find(f.slist_free_all, "curl_slist_free_all");
    find(f.multi_init, "curl_multi_init");
    find(f.multi_cleanup, "curl_multi_cleanup");
    find(f.multi_add_handle, "curl_multi_add_handle");
    find(f.multi_remove_handle, "curl_multi_remove_handle");
    find(f.multi_perform, "curl_multi_perform");
    find(f.multi_poll, "curl_multi_poll");
    find(f.multi_wakeup, "curl_multi_wakeup");
    find(f.multi_info_read, "curl_multi_info_read");
    find(f.url, "curl_url");
    find(f.url_cleanup, "curl_url_cleanup");
    find(f.url_set, "curl_url_set");
    find(f.url_get, "curl_url_get");
    if (!missing.empty()) {
        // An older library than the one built against: it stays loaded, unused.
        return std::unexpected("the network library " + std::string(libraryName) + " has no " + missing);
    }
    return f;
}

}  // namespace

const std::expected<Functions, std::string>& library() {
    // Never freed: the network thread may still call into the library while the process exits.
    static const auto& loaded = *new std::expected<Functions, std::string>(load());
    return loaded;
}

}  // namespace Net::Curl
