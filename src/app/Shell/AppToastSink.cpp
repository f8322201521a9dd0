/*
 * Turns a network-layer toast into a toast configuration and hands it to the container view of the
 * shared toast window; without a window the toast is dropped, not queued.
 */
#include "src/app/Shell/AppToastSink.hpp"

#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastConfig.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"

namespace {

VTToastConfig::Level toastWindowLevel(ToastSink::Toast::Level level) {
    switch (level) {
        case ToastSink::Toast::Level::success:
            return VTToastConfig::Level::success;
        case ToastSink::Toast::Level::error:
            return VTToastConfig::Level::error;
        case ToastSink::Toast::Level::info:
            // Info leaves the switch to share the final return, which also covers a value outside
            // the enumerators.
            break;
    }
    return VTToastConfig::Level::info;
}

}  // namespace

void AppToastSink::show(const Toast& toast) {
    // The leading :: is needed because plain Toast names ToastSink's nested type here.
    const auto& window = ::Toast::shared().window;
    if (!window) return;
    window->toastViewController()->toastContainerView()->show(
        VTToastConfig{toastWindowLevel(toast.level), toast.content, toast.secondaryContent});
}
