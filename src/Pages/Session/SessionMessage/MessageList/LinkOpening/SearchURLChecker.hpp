#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/URL.hpp"
#include "platform/net/Request.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/VTSFViewController.hpp"

class Api;

// Checks a search result's page once for the service: a page that redirects is reported with its
// last target and final status, one whose check fails by time-out, TLS or name lookup with the
// failure's kind; a page that answers directly is not reported. The check is a bare GET over a
// client without the account's headers, cancelled at the response head, so no page body is
// fetched. The page and its redirects are reached only at public addresses.
class SearchURLChecker : public std::enable_shared_from_this<SearchURLChecker> {
  public:
    // Whether a check may connect to a numeric address; public addresses only, unless a test
    // widens it.
    using AddressPolicy = std::function<bool(std::string_view address)>;
    static AddressPolicy& addressPolicy();
    static constexpr int maximumRedirects = 10;

    SearchURLChecker(std::shared_ptr<Api> api, VTSFViewController::ReportInfo reportInfo);

    // `url` is the page to check, `sourceURL` the link as tapped (reported as "surl"). Keeps
    // itself alive until it has reported.
    void check(const Foundation::URL& url, const Foundation::URL& sourceURL);

    // The last redirect target, and the status of the response head.
    std::optional<Foundation::URL> durl;
    std::optional<int> code;

  private:
    void send(const Foundation::URL& url);
    void onEvent(const Net::DataStreamRequest::Event& event);
    void finish(const std::optional<Net::RequestError>& error);

    std::shared_ptr<Api> api_;
    VTSFViewController::ReportInfo reportInfo_;
    Foundation::URL sourceURL_;
    bool httpFlag_ = false;
    int redirects_ = 0;
    std::optional<Foundation::URL> current_;
    std::optional<Foundation::URL> nextHop_;
    std::shared_ptr<Net::DataStreamRequest> request_;
    std::shared_ptr<SearchURLChecker> keepAlive_;
};
