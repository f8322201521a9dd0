#pragma once

#include <string>

#include "platform/foundation/Data.hpp"

// The PNG bytes of a diagram in the cache, with the source it was rendered from.
struct DataCacheValue {
    Foundation::Data data;
    std::string content;
};
