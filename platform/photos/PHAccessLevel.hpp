#pragma once

namespace Photos {

// The kind of photo-library access an app asks for: adding only, or reading and writing.
enum class PHAccessLevel { addOnly, readWrite };

}  // namespace Photos
