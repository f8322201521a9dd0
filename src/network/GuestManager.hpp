#pragma once

#include "src/foundation/CurrentValuePublished.hpp"

#include <optional>

// Holds the guest-availability flag; nothing sets it yet, so it stays without a value.
class GuestManager {
public:
    static GuestManager& shared();

    const CurrentValuePublished<std::optional<bool>>& guestAvailable() const { return guestAvailable_; }

private:
    CurrentValuePublished<std::optional<bool>> guestAvailable_{std::nullopt};
};
