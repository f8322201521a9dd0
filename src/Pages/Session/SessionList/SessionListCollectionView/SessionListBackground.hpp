#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"

// The sidebar list's background for a width: the wide colour from 1024 points, else the sidebar's.
const UIKit::UIColor& sessionListBackground(UIKit::CGFloat width);
