/*
 * Keeps one process-wide sink that request code shows its toasts through, and composes their
 * second line.
 */
#include "src/network/ToastSink.hpp"

#include <atomic>

namespace {

// The atomic lets setShared swap the sink while another thread loads it; each loader gets its own
// reference.
std::atomic<std::shared_ptr<ToastSink>>& slot() {
    static std::atomic<std::shared_ptr<ToastSink>> sink;
    return sink;
}

}  // namespace

std::shared_ptr<ToastSink> ToastSink::shared() {
    return slot().load();
}

void ToastSink::setShared(std::shared_ptr<ToastSink> sink) {
    slot().store(std::move(sink));
}

std::optional<std::string> ToastSink::secondLine(const std::optional<std::string>& traceId,
                                                 const std::optional<std::string>& detail) {
    const bool hasId = traceId && !traceId->empty();
    // A detail "Busy" with trace id "abc" gives "Busy, ID: abc".
    if (detail && hasId) return *detail + ", ID: " + *traceId;
    if (hasId) return "ID: " + *traceId;
    if (detail) return *detail;
    return std::nullopt;
}

void ToastSink::showText(const std::string& text, const std::optional<std::string>& traceId,
                         const std::optional<std::string>& detail, const std::string& tag) {
    // The local pointer keeps this sink alive through show even if it is replaced meanwhile.
    const auto sink = shared();
    if (!sink) return;
    sink->show({Toast::Level::info, text, secondLine(traceId, detail), tag});
}
