#include "src/chat/ShowStreamToast.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/Views/UIKit/Toast.hpp"

void showStreamToast(const std::optional<std::string>& /*type*/, const std::string& content) {
    Concurrency::MainActor::post([content] { Toast::shared().show(content); });
}
