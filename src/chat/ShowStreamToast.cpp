/*
 * Posts a closure that owns a copy of the text, since the caller's string may be gone when it
 * runs.
 */
#include "src/chat/ShowStreamToast.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/chat/StreamPresenter.hpp"

void showStreamToast(const std::optional<std::string>& /*type*/, const std::string& content) {
    Concurrency::MainActor::post([content] { StreamPresenter::shared()->showToast(content); });
}
