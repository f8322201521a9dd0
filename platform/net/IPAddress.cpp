#include "platform/net/IPAddress.hpp"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <string>

namespace Net {

namespace {

bool isPublicIPv4(const std::array<std::uint8_t, 4>& a) {
    if (a[0] == 0 || a[0] == 10 || a[0] == 127) return false;       // this network, private, loopback
    if (a[0] == 100 && (a[1] & 0xC0) == 64) return false;            // shared address space
    if (a[0] == 169 && a[1] == 254) return false;                    // link-local
    if (a[0] == 172 && (a[1] & 0xF0) == 16) return false;            // private
    if (a[0] == 192 && a[1] == 168) return false;                    // private
    if (a[0] == 192 && a[1] == 0 && (a[2] == 0 || a[2] == 2)) return false;  // protocol, documentation
    if (a[0] == 198 && (a[1] & 0xFE) == 18) return false;            // benchmarking
    if (a[0] == 198 && a[1] == 51 && a[2] == 100) return false;      // documentation
    if (a[0] == 203 && a[1] == 0 && a[2] == 113) return false;       // documentation
    if (a[0] >= 224) return false;                                   // multicast, reserved, broadcast
    return true;
}

}  // namespace

bool isPublicAddress(std::string_view address) {
    std::string text(address);
    // A scoped IPv6 address ("fe80::1%eth0") is link-local whatever its scope.
    if (text.find('%') != std::string::npos) return false;
    std::array<std::uint8_t, 4> v4{};
    if (::inet_pton(AF_INET, text.c_str(), v4.data()) == 1) return isPublicIPv4(v4);
    std::array<std::uint8_t, 16> v6{};
    if (::inet_pton(AF_INET6, text.c_str(), v6.data()) != 1) return false;
    bool zeroPrefix = true;  // the first 80 bits
    for (int i = 0; i < 10; ++i) zeroPrefix = zeroPrefix && v6[i] == 0;
    if (zeroPrefix && v6[10] == 0xFF && v6[11] == 0xFF) {
        return isPublicIPv4({v6[12], v6[13], v6[14], v6[15]});  // IPv4-mapped
    }
    if (zeroPrefix && v6[10] == 0 && v6[11] == 0) return false;  // unspecified, loopback, IPv4-compatible
    if ((v6[0] & 0xFE) == 0xFC) return false;                    // unique local
    if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80) return false;   // link-local
    if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0xC0) return false;   // site-local (deprecated)
    if (v6[0] == 0xFF) return false;                             // multicast
    if (v6[0] == 0x20 && v6[1] == 0x01 && v6[2] == 0x0D && v6[3] == 0xB8) return false;  // documentation
    if (v6[0] == 0x00 && v6[1] == 0x64 && v6[2] == 0xFF && v6[3] == 0x9B) {             // NAT64
        return isPublicIPv4({v6[12], v6[13], v6[14], v6[15]});
    }
    return true;
}

}  // namespace Net
