#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/foundation/BlockGestureDelegate.hpp"

// What the composer keeps of its hold-to-talk gestures: the way to cancel a held press, the
// microphone alert on screen, the subscriptions that tune the recognisers, and their delegates.
class InputAreaView::VoiceGestureContext {
  public:
    std::function<void()> cancelVoiceGesture = [] {};
    std::unique_ptr<AlertManager::Dismissable> alertDismissable;
    std::optional<Combine::AnyCancellable> modeListener;
    std::optional<std::vector<std::shared_ptr<BlockGestureDelegate>>> delegates;
    std::optional<Combine::AnyCancellable> inputConfigCancel;
};
