/*
 * Turns the browser's life on screen into reports about a search result: a click when it appears
 * and a viewing time when it disappears. The timer starts at the end of the initial load, so
 * loading time is not counted. Without report info no report is sent and no dead-link check is
 * made.
 */
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/VTSFViewController.hpp"

#include "platform/concurrency/Task.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/ProbedURLs.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/SearchURLChecker.hpp"
#include "src/network/Api.hpp"

std::shared_ptr<VTSFViewController> VTSFViewController::make(Foundation::URL url, std::optional<ReportInfo> reportInfo,
                                                             std::shared_ptr<Api> api,
                                                             std::unique_ptr<ForegroundTimer> timer) {
    if (!timer) timer = std::make_unique<ForegroundTimer>();
    // The constructor is protected, which rules out make_shared. The delegate is set afterwards
    // because it needs the owning pointer.
    std::shared_ptr<VTSFViewController> browser(
        new VTSFViewController(std::move(url), std::move(reportInfo), std::move(api), std::move(timer)));
    browser->delegate = browser;
    return browser;
}

// The base class is initialised before the members, so it reads the address before url is moved
// into url_.
VTSFViewController::VTSFViewController(Foundation::URL url, std::optional<ReportInfo> reportInfo,
                                       std::shared_ptr<Api> api, std::unique_ptr<ForegroundTimer> timer)
    : UIKit::SFSafariViewController(url.absoluteString()),
      reportInfo_(std::move(reportInfo)),
      url_(std::move(url)),
      api_(std::move(api)),
      timer_(std::move(timer)) {}

void VTSFViewController::send(ServerModels::Request::Span span) const {
    if (!api_) return;
    // The client is captured by value, so the report does not depend on the browser staying alive.
    Concurrency::spawnOnMainActor([api = api_, span = std::move(span)]() -> Concurrency::Task<void> {
        co_await api->reportClientSpan(span);
    });
}

void VTSFViewController::viewDidAppear(bool animated) {
    UIKit::SFSafariViewController::viewDidAppear(animated);
    if (!reportInfo_) return;
    send(ServerModels::Request::Span::searchClick(
        {reportInfo_->sessionId, reportInfo_->msgId, url_, reportInfo_->origin}));
}

void VTSFViewController::viewDidDisappear(bool animated) {
    UIKit::SFSafariViewController::viewDidDisappear(animated);
    if (!reportInfo_) return;
    const auto seconds = timer_->stop();
    if (!seconds) return;
    // The timer counts seconds and the report takes thousandths: 2.5 becomes 2500.
    send(ServerModels::Request::Span::searchView(
        {reportInfo_->sessionId, reportInfo_->msgId, url_, reportInfo_->origin, *seconds * 1000}));
}

void VTSFViewController::safariViewControllerDidCompleteInitialLoad(UIKit::SFSafariViewController& /*controller*/,
                                                                    bool /*didLoadSuccessfully*/) {
    // Starts after a failed load as well, since the outcome is ignored.
    timer_->start();
}

void VTSFViewController::detectDeadLink(const Foundation::URL& sourceURL) {
    if (!reportInfo_) return;
    // record() also stores the address, so it comes after the report info test: a page that cannot
    // be checked takes no place in the list.
    if (!ProbedURLs::shared().record(url_)) return;
    auto checker = std::make_shared<SearchURLChecker>(api_, *reportInfo_);
    checker->check(url_, sourceURL);
}
