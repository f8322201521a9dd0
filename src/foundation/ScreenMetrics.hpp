#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/Geometry.hpp"

// Device and screen values, each computed on first use and then kept for the process (later
// changes of the screen are not followed). Read them first on the main thread.
bool isPad();
UIKit::CGSize portraitScreenSize();
UIKit::CGSize landscapeScreenSize();
const Foundation::URL& documentsDirectoryURL();

// One pixel, and the width of answer rendering's lines, at the scale the screen is drawn at (main
// thread). A view takes them when it is built, so a window that draws at its own scale sets it first.
UIKit::CGFloat onePixel();
UIKit::CGFloat hairlineWidth();

// The rules behind the kept values, for any screen.
UIKit::CGFloat hairlineWidthForScale(UIKit::CGFloat scale);
UIKit::CGSize portraitSize(UIKit::CGSize bounds);
UIKit::CGSize landscapeSize(UIKit::CGSize bounds);
