/*
 * Routes a tapped link by its scheme. openURL first needs a screen to present from and a signed-in
 * account, then sends lower-case http and https links to the in-app browser and a short list of
 * schemes to the system. A link with no scheme goes through FixResult and then to one of the same
 * two places. A false result means that nothing was opened.
 */
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/MessageListLinkOpener.hpp"

#include <boost/json/object.hpp>

#include "platform/uikit/UIApplication.hpp"
#include "src/Views/UIKit/Markdown/FixResult.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/network/ClientMonitorEvent.hpp"

namespace {

void openInBrowser(const Foundation::URL& url, const Foundation::URL& tappedURL,
                   const std::optional<VTSFViewController::ReportInfo>& reportInfo, const std::shared_ptr<Api>& api,
                   UIKit::UIViewController& presenter) {
    auto browser = VTSFViewController::make(url, reportInfo, api);
    browser->modalPresentationStyle = UIKit::UIModalPresentationStyle::pageSheet;
    // For a link without a scheme the two addresses differ: the browser shows the repaired one,
    // while the dead-link check gets the tapped one to report.
    if (AppSettings::deadLinkDetection().value()) browser->detectDeadLink(tappedURL);
    presenter.present(browser, true);
}

void openWithSystem(const Foundation::URL& url) {
    UIKit::UIApplication::shared().openURL(url.absoluteString());
    sendClientMonitorEvent("application_open_url", {{"url", MessageListLinkOpener::analyticsText(url)}});
}

}  // namespace

bool MessageListLinkOpener::openURL(const Foundation::URL& url,
                                    const std::optional<VTSFViewController::ReportInfo>& reportInfo,
                                    const std::shared_ptr<UIKit::UIViewController>& presenter,
                                    const std::shared_ptr<UIKit::UIViewController>& chatPage) {
    const auto& shownFrom = presenter ? presenter : chatPage;
    if (!shownFrom) return false;
    // Checked before the scheme is looked at, so links meant for the system need an account too.
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return false;

    if (const auto scheme = url.scheme()) {
        // As written: a web link whose scheme is not in lower case is the system's to show.
        const auto written = std::string_view(url.absoluteString()).substr(0, scheme->size());
        if (written == "http" || written == "https") {
            openInBrowser(url, url, reportInfo, context->api, *shownFrom);
            return true;
        }
        // No other scheme is handed on from a conversation: the system could start anything.
        const bool handedOn = *scheme == "mailto" || *scheme == "tel" || *scheme == "http" || *scheme == "https";
        if (handedOn && UIKit::UIApplication::shared().canOpenURL(url.absoluteString())) {
            openWithSystem(url);
            return true;
        }
        return false;
    }
    const auto fixed = FixResult::fix(url);
    if (!fixed) return false;
    if (const auto* web = fixed->openWithSafari()) {
        openInBrowser(web->url, url, reportInfo, context->api, *shownFrom);
        return true;
    }
    // The repair gives either a web or an application result, so with the first ruled out the
    // second is dereferenced without a check.
    openWithSystem(fixed->openWithApplication()->url);
    return true;
}

std::string MessageListLinkOpener::analyticsText(const Foundation::URL& url) {
    const auto scheme = url.scheme();
    // A link without a scheme gives an empty text, so its event carries no part of it.
    if (!scheme) return "";
    const auto host = url.host();
    if (!host || host->empty()) return *scheme + ":";
    return *scheme + "://" + *host;
}

void MessageListLinkOpener::reportInvalidURL(const Foundation::URL& url) {
    sendClientMonitorEvent("try_open_invalid_url", {{"url", analyticsText(url)}});
}
