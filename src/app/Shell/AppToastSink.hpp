#pragma once

#include "src/network/ToastSink.hpp"

// The network layer's toasts, shown in the scene's toast window (nothing while it has none).
class AppToastSink final : public ToastSink {
  public:
    void show(const Toast& toast) override;
};
