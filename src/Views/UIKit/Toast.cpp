/*
 * Builds a toast config with one or two lines of text and hands it to the toast window's container
 * view.
 */
#include "src/Views/UIKit/Toast.hpp"

#include "src/Views/UIKit/VTToastWindow.hpp"

Toast& Toast::shared() {
    static Toast instance;
    return instance;
}

namespace {
void present(const std::shared_ptr<VTToastWindow>& window, VTToastConfig config) {
    if (!window) return;
    window->toastViewController()->toastContainerView()->show(config);
}
}  // namespace

void Toast::show(const std::string& text) { present(window, {VTToastConfig::Level::info, text, std::nullopt}); }

void Toast::show(const std::string& text, const std::optional<std::optional<std::string>>& traceId,
                 const std::optional<std::string>& detail) {
    present(window, {VTToastConfig::Level::info, text, toastSecondLine(traceId, detail)});
}

// With detail "Timeout" and id "42" the result is "Timeout, ID: 42"; without detail it is "ID:
// 42". An inner id that is null or empty leaves the detail alone, which may itself be nullopt.
std::optional<std::string> toastSecondLine(const std::optional<std::optional<std::string>>& traceId,
                                           const std::optional<std::string>& detail) {
    if (!traceId) return std::nullopt;
    const auto& id = *traceId;
    if (!id || id->empty()) return detail;
    const std::string idPart = "ID: " + *id;
    if (!detail) return idPart;
    return *detail + ", " + idPart;
}
