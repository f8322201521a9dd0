/*
 * Keeps the process-wide presenter in one atomic shared pointer, so that installing and reading it
 * may happen on different threads, and answers with a silent presenter while none is installed.
 */
#include "src/chat/StreamPresenter.hpp"

#include <atomic>

namespace {

class NoScreen final : public StreamPresenter {
  public:
    void showToast(const std::string&) override {}
    void endComposerEditing() override {}
    std::shared_ptr<FrameClock> frameClock() override { return nullptr; }
};

// The static is built on the first call, so a caller that runs during static initialisation finds
// it ready too.
std::atomic<std::shared_ptr<StreamPresenter>>& slot() {
    static std::atomic<std::shared_ptr<StreamPresenter>> presenter;
    return presenter;
}

}  // namespace

std::shared_ptr<StreamPresenter> StreamPresenter::shared() {
    if (auto installed = slot().load()) return installed;
    static const auto none = std::make_shared<NoScreen>();
    return none;
}

void StreamPresenter::setShared(std::shared_ptr<StreamPresenter> presenter) {
    slot().store(std::move(presenter));
}
