#pragma once

#include <memory>

#include "platform/uikit/UIViewController.hpp"

// A gallery screen of what the view layer can show: labels, buttons, images, a stack and a
// shadowed card.
std::shared_ptr<UIKit::UIViewController> makeDemoScreen();
