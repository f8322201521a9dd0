#include "platform/uikit/UIDevice.hpp"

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

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const {
    return UIScreen::main().idiom;
}

}  // namespace UIKit
