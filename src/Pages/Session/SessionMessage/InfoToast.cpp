/*
 * Builds an info-level toast and hands it to the shared sink, dropping the text without a sink.
 */
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"

#include "src/network/ToastSink.hpp"

void showInfoToast(const std::string& text) {
    const auto sink = ToastSink::shared();
    if (!sink) return;
    ToastSink::Toast toast;
    toast.level = ToastSink::Toast::Level::info;
    toast.content = text;
    sink->show(toast);
}
