#pragma once

#include "platform/net/NWPath.hpp"

#include <functional>
#include <memory>

namespace Net {

// Where paths come from: the kernel's interface and route state, or a script in tests. A started
// source calls onPath with its current path and then after every change, on a thread of its own
// (or, for a scripted source, on the thread that pushes). stop() returns once no call is running and
// none will follow.
class PathSource {
public:
    using Handler = std::function<void(const NWPath&)>;
    virtual ~PathSource() = default;
    virtual void start(Handler onPath) = 0;
    virtual void stop() = 0;
};

using PathSourceRef = std::shared_ptr<PathSource>;

// The system's source: interfaces and default routes from the kernel, refreshed on each rtnetlink
// change (and every few seconds when no netlink socket can be opened).
PathSourceRef makeSystemPathSource();

}  // namespace Net
