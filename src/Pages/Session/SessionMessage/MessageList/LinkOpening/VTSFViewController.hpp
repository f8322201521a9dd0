#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "src/foundation/ForegroundTimer.hpp"
#include "src/network/ServerModels/Request/Span.hpp"

class Api;

// The in-app browser of the message list. For a search result it tells the service that the
// result was opened and how long it stayed on screen in the foreground, and it can check the link
// for redirects and dead ends.
class VTSFViewController : public UIKit::SFSafariViewController, public UIKit::SFSafariViewControllerDelegate {
  public:
    // The search result a browser shows.
    struct ReportInfo {
        std::string sessionId;
        std::int64_t msgId = 0;
        ServerModels::Request::Span::SearchOrigin origin = ServerModels::Request::Span::SearchOrigin::results;
    };

    // The browser is its own delegate.
    static std::shared_ptr<VTSFViewController> make(Foundation::URL url, std::optional<ReportInfo> reportInfo,
                                                    std::shared_ptr<Api> api,
                                                    std::unique_ptr<ForegroundTimer> timer = nullptr);
    std::string_view className() const override { return "VTSFViewController"; }

    // Checks the shown page (a search result's only) unless it was checked among the last 50;
    // `sourceURL` is the link as it was tapped.
    virtual void detectDeadLink(const Foundation::URL& sourceURL);

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void safariViewControllerDidCompleteInitialLoad(UIKit::SFSafariViewController& controller,
                                                    bool didLoadSuccessfully) override;

    const std::optional<ReportInfo>& reportInfo() const { return reportInfo_; }
    const Foundation::URL& pageURL() const { return url_; }
    ForegroundTimer& timer() { return *timer_; }

  protected:
    VTSFViewController(Foundation::URL url, std::optional<ReportInfo> reportInfo, std::shared_ptr<Api> api,
                       std::unique_ptr<ForegroundTimer> timer);

  private:
    void send(ServerModels::Request::Span span) const;

    std::optional<ReportInfo> reportInfo_;
    Foundation::URL url_;
    std::shared_ptr<Api> api_;
    std::unique_ptr<ForegroundTimer> timer_;
};
