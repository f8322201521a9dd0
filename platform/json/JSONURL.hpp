#pragma once

#include "platform/foundation/URL.hpp"
#include "platform/json/JSONNode.hpp"

namespace Foundation {

// A JSON string parsed as a URL; a string that does not parse fails like a value of the wrong type
// would (data corrupted).
URL decodeURL(const JSONNode& node);

}  // namespace Foundation
