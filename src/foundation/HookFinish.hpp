#pragma once

#include <functional>

#include "platform/combine/PassthroughSubject.hpp"

// A stream handed out as its subject plus a hook: whoever ends the stream early from outside
// calls `hookFinish` too, so the owner can stop the work behind it.
template <class Output, class Failure>
struct HookFinish {
    Combine::PassthroughSubject<Output, Failure> inner;
    std::function<void()> hookFinish;
};
