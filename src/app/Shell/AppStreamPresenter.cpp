#include "src/app/Shell/AppStreamPresenter.hpp"

#include "platform/uikit/CADisplayLink.hpp"
#include "src/Views/UIKit/EndComposerEditing.hpp"
#include "src/Views/UIKit/Toast.hpp"

namespace {

// A display link at the screen's maximum rate per subscription.
class DisplayLinkFrameClock final : public FrameClock {
  public:
    Combine::AnyCancellable onEachFrame(std::function<void()> onFrame) override {
        auto link =
            UIKit::CADisplayLink::make([onFrame = std::move(onFrame)](UIKit::CADisplayLink&) { onFrame(); });
        link->addToMainRunLoop();
        // The run loop holds the link until it is invalidated.
        return Combine::AnyCancellable([weak = std::weak_ptr(link)] {
            if (const auto held = weak.lock()) held->invalidate();
        });
    }
};

}  // namespace

void AppStreamPresenter::showToast(const std::string& text) {
    Toast::shared().show(text);
}

void AppStreamPresenter::endComposerEditing() {
    ::endComposerEditing();
}

std::shared_ptr<FrameClock> AppStreamPresenter::frameClock() {
    static const auto clock = std::make_shared<DisplayLinkFrameClock>();
    return clock;
}
