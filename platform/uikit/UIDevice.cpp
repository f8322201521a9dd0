/*
 * Answers questions about the device from the shared settings and the main screen. Nothing is
 * cached: each call reads its source again, and the version checks parse the version text every
 * time.
 */
#include "platform/uikit/UIDevice.hpp"

#include <charconv>
#include <utility>

#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace UIKit {

UIDevice& UIDevice::current() {
    static UIDevice device;
    return device;
}

std::string UIDevice::systemName() const {
    return Foundation::Settings::shared().string(systemNameSetting, "iOS");
}

std::string UIDevice::systemVersion() const {
    return Foundation::Settings::shared().string(systemVersionSetting, "");
}

namespace {

// "major.minor..." as two numbers.
std::pair<int, int> versionNumbers(const std::string& version) {
    int major = 0, minor = 0;
    const char* end = version.data() + version.size();
    auto [next, error] = std::from_chars(version.data(), end, major);
    // Text without a leading number, including the empty default, counts as 0.0.
    if (error != std::errc{}) return {0, 0};
    // Parsing stops at the first non-digit, so 17.4.1 gives 17 and 4. A failed read leaves minor
    // at 0.
    if (next != end && *next == '.') std::from_chars(next + 1, end, minor);
    return {major, minor};
}

}  // namespace

int UIDevice::systemMajorVersion() const {
    return versionNumbers(systemVersion()).first;
}

bool UIDevice::isSystemVersionAtLeast(int major, int minor) const {
    const auto version = versionNumbers(systemVersion());
    // Pairs compare major first and minor only on a tie, so 18.0 passes a check for 17.4 but 17.2
    // does not.
    return version >= std::pair{major, minor};
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
    return UIScreen::main().idiom;
}

}  // namespace UIKit
