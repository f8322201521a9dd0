#pragma once

namespace TestSupport {

// Every test program fails the running test when the layout engine logs a required constraint it
// had to break: that is a fault on screen. A test that builds such a conflict on purpose (the
// engine's own tests) keeps one of these alive while it does.
class ExpectedLayoutFaults {
  public:
    ExpectedLayoutFaults();
    ~ExpectedLayoutFaults();
    ExpectedLayoutFaults(const ExpectedLayoutFaults&) = delete;
    ExpectedLayoutFaults& operator=(const ExpectedLayoutFaults&) = delete;

    static bool expected();
};

}  // namespace TestSupport
