#include "src/Views/DeviceServices/SupportCenter.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/events/VTEvent.hpp"
#include "src/Views/DeviceServices/SupportCenterURLReader.hpp"

namespace {

// The in-app browser shows web pages only; anything else would not open there.
bool isWebAddress(const std::string& text) {
    const auto url = Foundation::URL::fromString(text);
    if (!url) return false;
    const auto scheme = url->scheme();
    const auto host = url->host();
    return (scheme == "http" || scheme == "https") && host && !host->empty();
}

// The query is added as it is, also to an address that has one.
std::string address() {
    const std::string language = Foundation::localizedString("locale") == "zh_CN" ? "zh" : "en";
    return SupportCenterURLReader::value() + "?lang=" + language;
}

}  // namespace

SupportCenter& SupportCenter::shared() {
    static SupportCenter center;
    return center;
}

void SupportCenter::open(std::optional<VTEvent::Properties::PageName> pageName,
                         std::shared_ptr<UIKit::UIViewController> presenter) {
    Concurrency::MainActor::post([pageName, presenter = std::move(presenter)] {
        VTEvent::trackFeedbackPageOpen(pageName.value_or(VTEvent::Properties::PageName::unexpected));
        const std::string url = address();
        if (!isWebAddress(url) || !presenter) return;
        // Always a page sheet, whatever the system: unlike presentSafari.
        auto safari = std::make_shared<UIKit::SFSafariViewController>(url);
        safari->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
        presenter->present(safari, true);
    });
}
