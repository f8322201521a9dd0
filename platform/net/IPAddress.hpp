#pragma once

#include <string_view>

namespace Net {

// Whether a numeric address (IPv4 dotted or IPv6, as a connection reports it) is reachable on the
// public internet: not loopback, private, link-local, shared, unspecified, multicast or reserved.
// Text that is not a numeric address counts as not public.
bool isPublicAddress(std::string_view address);

}  // namespace Net
