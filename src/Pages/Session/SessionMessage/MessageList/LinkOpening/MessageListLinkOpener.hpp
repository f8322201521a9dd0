#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/VTSFViewController.hpp"

// How the message list opens a tapped link (an answer's link, an inline citation, a row of the
// search-result page): web addresses in the in-app browser, mail and phone addresses through the
// system, links without a scheme repaired first. Nothing else is opened.
class MessageListLinkOpener {
  public:
    // True when the link went to the in-app browser or to the system. `presenter` presents the
    // browser; without one, `chatPage` does. False without either, or while nobody is signed in.
    static bool openURL(const Foundation::URL& url, const std::optional<VTSFViewController::ReportInfo>& reportInfo,
                        const std::shared_ptr<UIKit::UIViewController>& presenter,
                        const std::shared_ptr<UIKit::UIViewController>& chatPage);

    // What the analytics events name of a link: its scheme and host only ("https://example.com",
    // "mailto:"), so that paths, queries and addresses do not leave the device.
    static std::string analyticsText(const Foundation::URL& url);
    // "try_open_invalid_url", which the callers report when openURL gives false.
    static void reportInvalidURL(const Foundation::URL& url);
};
