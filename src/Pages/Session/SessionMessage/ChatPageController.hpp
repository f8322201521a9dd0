#pragma once

#include "src/Pages/Session/SessionMessage/InputAreaView/FileInputType.hpp"

namespace UIKit {
class UIView;
}
class InputAreaView;

// What the chat page's view model and the composer reach of the page controller, which the view
// model holds weakly: its view, its composer, and the pickers it presents.
class ChatPageController {
  public:
    virtual ~ChatPageController() = default;
    virtual UIKit::UIView* pageView() = 0;
    // The bottom bar's composer, once the page has made it.
    virtual InputAreaView* composer() = 0;
    virtual void presentUploadPicker(FileInputType type) = 0;
};
