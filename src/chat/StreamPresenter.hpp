#pragma once

#include "src/chat/FrameClock.hpp"

#include <memory>
#include <string>

// What the stream engine asks of the screen: a toast, the end of the composer's editing (the keyboard
// closes when a prompt goes out), and the display frames that pace the chunk batches. The app's start-up
// installs the screen's; without one, toasts and editing do nothing and no clock paces the batches. Main
// actor, but for the installing.
class StreamPresenter {
  public:
    virtual ~StreamPresenter() = default;

    // A short text in the middle of the screen, at the info level, without a second line; nothing while
    // there is nowhere to show it.
    virtual void showToast(const std::string& text) = 0;
    // The composer's text view in the chain of the current first responder ends its editing; nothing
    // when no text view holds the focus.
    virtual void endComposerEditing() = 0;
    // The main screen's display frames; none without a screen.
    virtual std::shared_ptr<FrameClock> frameClock() = 0;

    // The installed presenter, else one that shows nothing and has no frames. Any thread.
    static std::shared_ptr<StreamPresenter> shared();
    static void setShared(std::shared_ptr<StreamPresenter> presenter);
};
