#pragma once

#include <mutex>

namespace UIKit::detail {

// The locks of the shaping workers whose fonts a thread touches, held while it lives.
struct HeldFonts {
    std::unique_lock<std::recursive_mutex> held[5];
};

}  // namespace UIKit::detail
