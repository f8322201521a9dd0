#pragma once

// Every configuration of VTButton.
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/Views/UIKit/VTButtonImageConfig.hpp"
#include "src/Views/UIKit/VTButtonScaledImageConfig.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
