#pragma once

#include <string>
#include <string_view>

// The address of a shared conversation's page: the share-page base (a setting: scheme and host of
// the service's share pages) followed by "/share/" and the share id. One base serves the link made
// after a share is created and the list of shared links.
namespace SharePageURL {

inline constexpr std::string_view baseURLSetting = "share.pageBaseURL";

// The base without a trailing slash.
std::string baseURL();
// The link text; the id is percent-encoded, so no id can add a path, a query or another host.
std::string link(std::string_view shareId);

}  // namespace SharePageURL
