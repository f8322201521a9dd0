#pragma once

#include "src/Pages/PlaceholderViewController.hpp"
#include "src/app/Shell/RootViewController.hpp"

// The base of the login flow's screens: the swipe back is allowed unless a screen says otherwise.
class BaseLoginViewController : public PlaceholderViewController,
                                public RootViewController::PopGestureDelegate {
  public:
    using PlaceholderViewController::PlaceholderViewController;
    bool allowsInteractivePop() const override { return true; }
};
