/*
 * Follows a page's redirects one request at a time and turns the outcome into at most one report.
 * check() picks an https address and sends the first request; each response head either sets the
 * next hop or records the final status, and then cancels its request. The Complete event that
 * follows sends the next hop or finishes. The redirect count, target and status are not reset
 * between checks, so a checker serves a single check.
 */
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/SearchURLChecker.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/net/IPAddress.hpp"
#include "platform/net/Session.hpp"
#include "src/network/Api.hpp"

namespace {

// A plain client: no application headers, default time-outs, no retry.
Net::Session& probeSession() {
    static Net::Session session;
    return session;
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<ServerModels::Request::Span::SearchResultOpen::ErrorType> probeErrorType(const Net::RequestError& error) {
    using ErrorType = ServerModels::Request::Span::SearchResultOpen::ErrorType;
    // Reading a response head ends in the checker's own cancel, which must not count as a failed
    // check. A page that answers 200 directly therefore reports nothing.
    if (error.isExplicitlyCancelledError()) return std::nullopt;
    if (error.isSessionTaskError() && error.underlying) {
        switch (error.underlying->code) {
            case Net::URLError::timedOut:
                return ErrorType::timeout;
            case Net::URLError::secureConnectionFailed:
            case Net::URLError::userCancelledAuthentication:
                return ErrorType::sslError;
            case Net::URLError::cannotFindHost:
                return ErrorType::dnsError;
            // Other session failures stay unreported; unknown is kept for errors that are not
            // session errors or carry no underlying one.
            default:
                return std::nullopt;
        }
    }
    return ErrorType::unknown;
}

}  // namespace

SearchURLChecker::AddressPolicy& SearchURLChecker::addressPolicy() {
    static AddressPolicy policy = [](std::string_view address) { return Net::isPublicAddress(address); };
    return policy;
}

// The blank address just fills sourceURL_ until check() sets the tapped link.
SearchURLChecker::SearchURLChecker(std::shared_ptr<Api> api, VTSFViewController::ReportInfo reportInfo)
    : api_(std::move(api)), reportInfo_(std::move(reportInfo)), sourceURL_(*Foundation::URL::fromString("about:blank")) {}

void SearchURLChecker::check(const Foundation::URL& url, const Foundation::URL& sourceURL) {
    sourceURL_ = sourceURL;
    const auto scheme = url.scheme();
    if (!scheme) return;
    httpFlag_ = *scheme == "http";
    std::optional<Foundation::URL> probe = url;
    if (*scheme != "https") {
        // The same address over https: the text after the scheme is kept as it is.
        const auto& text = url.absoluteString();
        probe = Foundation::URL::fromString("https" + text.substr(text.find(':')));
    }
    if (!probe) return;
    // The event callback holds a weak pointer and the caller may drop its own, so this reference
    // carries the checker to finish(). It requires that a shared_ptr already owns the object.
    keepAlive_ = shared_from_this();
    send(*probe);
}

void SearchURLChecker::send(const Foundation::URL& url) {
    current_ = url;
    nextHop_.reset();
    Net::RequestModifier modifier = [](Net::URLRequest& request) {
        // Each hop, the first one included, is checked before anything is sent: a result may
        // point at this machine or its private network as well as a redirect may.
        request.followsRedirects = false;
        request.allowsConnectionTo = addressPolicy();
    };
    request_ = probeSession().streamRequest(url.absoluteString(), Net::HTTPMethod::get, std::nullopt, nullptr, {},
                                            nullptr, std::move(modifier));
    std::weak_ptr<SearchURLChecker> weak = weak_from_this();
    request_->responseStream(Concurrency::MainActor::executor(), [weak](const Net::DataStreamRequest::Event& event) {
        if (const auto self = weak.lock()) self->onEvent(event);
    });
}

void SearchURLChecker::onEvent(const Net::DataStreamRequest::Event& event) {
    if (const auto* head = std::get_if<Net::DataStreamRequest::Head>(&event)) {
        const auto status = head->response.statusCode;
        const auto location = head->response.headers.value("Location");
        // A redirect status without a Location header falls to the else branch and counts as the
        // final status.
        if (isRedirectStatus(status) && location && current_) {
            const auto target = Foundation::URL::fromString(*location, *current_);
            const auto scheme = target ? target->scheme() : std::nullopt;
            if (target && scheme && (*scheme == "http" || *scheme == "https")) {
                durl = target;
                // At most ten hops follow the first request. An eleventh redirect still updates
                // durl but sets no hop, so the walk ends with no status recorded.
                if (redirects_ < maximumRedirects) nextHop_ = target;
            }
        } else {
            code = static_cast<int>(status);
        }
        // Only the head is wanted.
        request_->cancel();
        return;
    }
    const auto* complete = std::get_if<Net::DataStreamRequest::Complete>(&event);
    if (!complete) return;
    if (nextHop_) {
        ++redirects_;
        // Copied because send() takes a reference and clears nextHop_ before it reads the address.
        const auto next = *nextHop_;
        send(next);
        return;
    }
    finish(complete->error);
}

void SearchURLChecker::finish(const std::optional<Net::RequestError>& error) {
    using Span = ServerModels::Request::Span;
    request_.reset();
    // Moved to a local so that the checker lives until this method returns and is then free to go.
    auto keep = std::move(keepAlive_);
    std::optional<Span::SearchResultOpen> open;
    // Both are set only when a redirect led to a final answer: a 301 to /b that then gives 404
    // reports /b with 404.
    if (code && durl) {
        open = Span::SearchResultOpen{reportInfo_.sessionId, reportInfo_.msgId, reportInfo_.origin, "", "", *code,
                                      Span::SearchResultOpen::ErrorType::none};
    } else if (!httpFlag_ && error) {
        // A failed check of an http link's https twin says nothing about the link.
        if (const auto kind = probeErrorType(*error)) {
            // With no final status, -1 stands in its place. durl may still be set, as when the
            // first page redirects and its target times out.
            open = Span::SearchResultOpen{reportInfo_.sessionId, reportInfo_.msgId, reportInfo_.origin, "", "", -1,
                                          *kind};
        }
    }
    if (!open || !api_) return;
    open->surl = sourceURL_.absoluteString();
    open->durl = durl ? durl->absoluteString() : "";
    // The task owns its copies of the client and the span, since the checker may be gone before
    // the report is sent.
    Concurrency::spawnOnMainActor([api = api_, span = Span::searchOpen(std::move(*open))]() -> Concurrency::Task<void> {
        co_await api->reportClientSpan(span);
    });
}
