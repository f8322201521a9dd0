#pragma once

namespace Photos {

// The role of one resource of an asset; the app only ever adds the photo itself.
enum class PHAssetResourceType { photo };

}  // namespace Photos
