#pragma once

#include "src/Pages/PlaceholderViewController.hpp"

#include <functional>

// The welcome page a signed-in user sees until beginning from it once. It stands in for the page
// until it is built; its one action is the begin action it is given.
class WelcomeViewController : public PlaceholderViewController {
  public:
    explicit WelcomeViewController(std::function<void()> onBegin);

    std::string_view className() const override { return "WelcomeViewController"; }
};
