#pragma once

#include "src/chat/StreamPresenter.hpp"

// The stream engine's screen: the toast window, the composer's text view and the main screen's display
// link, which the window host drives (headless, its frames come when the display link is stepped).
class AppStreamPresenter final : public StreamPresenter {
  public:
    void showToast(const std::string& text) override;
    void endComposerEditing() override;
    std::shared_ptr<FrameClock> frameClock() override;
};
