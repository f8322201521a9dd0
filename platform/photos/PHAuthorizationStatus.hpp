#pragma once

#include <optional>
#include <string_view>

namespace Photos {

// What the user (or a device policy) decided about the app's photo-library access.
enum class PHAuthorizationStatus { notDetermined, restricted, denied, authorized, limited };

// "notDetermined", "restricted", "denied", "authorized", "limited".
std::string_view toRaw(PHAuthorizationStatus status);
std::optional<PHAuthorizationStatus> authorizationStatusFromRaw(std::string_view raw);

// Authorised or limited: the library takes the app's changes.
inline bool allowsChanges(PHAuthorizationStatus status) {
    return status == PHAuthorizationStatus::authorized || status == PHAuthorizationStatus::limited;
}

}  // namespace Photos
