/*
 * Fills a table of libcurl function pointers from the library opened at run time and shares it
 * with the whole process. Callers must check the result before using it, since it holds an error
 * text instead of the table when loading fails.
 */
#include "platform/net/CurlLibrary.hpp"

#include "platform/foundation/RuntimeLibrary.hpp"
#include "platform/foundation/Try.hpp"

#include <utility>

namespace Net::Curl {

namespace {

std::expected<Functions, std::string> load() {
    auto library = VT_TRY(Foundation::RuntimeLibrary::open(libraryName, "the network library"));
    auto& l = library;
    Functions f{};
    // Each name must match the member it fills, as the member's type comes from curl's header and
    // the symbol is found by text alone.
    l.find(f.global_init, "curl_global_init");
    l.find(f.easy_init, "curl_easy_init");
    l.find(f.easy_cleanup, "curl_easy_cleanup");
    l.find(f.easy_setopt, "curl_easy_setopt");
    l.find(f.easy_getinfo, "curl_easy_getinfo");
    l.find(f.easy_strerror, "curl_easy_strerror");
    l.find(f.free, "curl_free");
    l.find(f.slist_append, "curl_slist_append");
    l.find(f.slist_free_all, "curl_slist_free_all");
    l.find(f.multi_init, "curl_multi_init");
    l.find(f.multi_cleanup, "curl_multi_cleanup");
    l.find(f.multi_add_handle, "curl_multi_add_handle");
    l.find(f.multi_remove_handle, "curl_multi_remove_handle");
    l.find(f.multi_perform, "curl_multi_perform");
    l.find(f.multi_poll, "curl_multi_poll");
    l.find(f.multi_wakeup, "curl_multi_wakeup");
    l.find(f.multi_info_read, "curl_multi_info_read");
    l.find(f.url, "curl_url");
    l.find(f.url_cleanup, "curl_url_cleanup");
    l.find(f.url_set, "curl_url_set");
    l.find(f.url_get, "curl_url_get");
    // One check after all the lookups covers them together, so no partly filled table is returned
    // as a success.
    if (auto missing = l.missingError(); !missing.empty()) return std::unexpected(std::move(missing));
    return f;
}

}  // namespace

// A failure is kept like a success: later calls return the same error and do not try to load
// again.
const std::expected<Functions, std::string>& library() {
    // Never freed: the network thread may still call into the library while the process exits.
    static const auto& loaded = *new std::expected<Functions, std::string>(load());
    return loaded;
}

}  // namespace Net::Curl
