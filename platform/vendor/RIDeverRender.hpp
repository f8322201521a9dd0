#pragma once

namespace Vendor {

// The imported block-math renderer's one-time set-up. The renderer itself is not here yet: the
// set-up only records that it was asked for.
class RIDeverRender {
  public:
    static void setup();
};

}  // namespace Vendor
