#pragma once

// Private to platform/net: libcurl's functions that the engine calls, found in the library loaded
// at run time (dlopen). A start that draws its first frame before any request never waits for the
// library and the twenty-odd libraries it brings; the network thread loads it as it starts.

#include <curl/curl.h>

#include <expected>
#include <string>

namespace Net::Curl {

struct Functions {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_free) free;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_url) url;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
};

// The library's soname: the runtime package's file, not the development link.
inline constexpr const char* libraryName = "libcurl.so.4";

// The functions, loaded by the first call (later calls on other threads wait for it); or why the
// library or one of its functions cannot be found.
const std::expected<Functions, std::string>& library();

}  // namespace Net::Curl
