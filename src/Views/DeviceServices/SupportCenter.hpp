#pragma once

#include <memory>
#include <optional>
#include <string>

#include "src/events/VTEventProperties.hpp"

namespace UIKit {
class UIViewController;
}

// Opens the help centre in the in-app browser.
class SupportCenter {
  public:
    static SupportCenter& shared();

    // On the main queue, later: reports "feedback_page_open" for the page ("unexpected" without
    // one), then presents the help centre in the app's language from the presenter, as a page
    // sheet, animated. An address that is not a web address opens nothing.
    void open(std::optional<VTEvent::Properties::PageName> pageName,
              std::shared_ptr<UIKit::UIViewController> presenter);

  private:
    SupportCenter() = default;
};
