// The main of every test program: GoogleTest and GoogleMock, and a watch on the log that fails the
// running test on an unsatisfiable layout constraint, naming it and its view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/foundation/Log.hpp"
#include "tests/support/LayoutFaults.hpp"

namespace TestSupport {

namespace {
std::atomic<int> gExpectedLayoutFaults{0};
}  // namespace

ExpectedLayoutFaults::ExpectedLayoutFaults() {
    ++gExpectedLayoutFaults;
}
ExpectedLayoutFaults::~ExpectedLayoutFaults() {
    --gExpectedLayoutFaults;
}
bool ExpectedLayoutFaults::expected() {
    return gExpectedLayoutFaults.load() > 0;
}

}  // namespace TestSupport

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    Foundation::setLogWatcher([](Foundation::LogLevel, std::string_view line) {
        if (line.find("breaking constraint") == std::string_view::npos) return;
        if (TestSupport::ExpectedLayoutFaults::expected()) return;
        ADD_FAILURE() << "unsatisfiable layout constraint: " << line;
    });
    return RUN_ALL_TESTS();
}
