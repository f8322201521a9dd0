#pragma once

#include "platform/net/PathSource.hpp"

#include <mutex>
#include <optional>

namespace Net {

// A path source driven by hand: push() hands a path to the handler at once, on the pushing thread.
// A path pushed before start() is delivered when the source starts.
class ScriptedPathSource final : public PathSource {
public:
    void start(Handler onPath) override;
    void stop() override;
    void push(const NWPath& path);
    bool isStarted() const;

private:
    mutable std::mutex mutex_;
    Handler handler_;
    std::optional<NWPath> current_;
};

}  // namespace Net
