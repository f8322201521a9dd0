#include "platform/vendor/WebHCaptcha.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/net/Session.hpp"
#include "platform/vendor/CaptchaPage.hpp"
#include "platform/webkit/WKNavigationDelegate.hpp"
#include "platform/webkit/WKScriptMessageHandler.hpp"
#include "platform/webkit/WKUserContentController.hpp"
#include "platform/webkit/WKWebView.hpp"

#include <boost/json.hpp>

#include <chrono>
#include <utility>

namespace Vendor {

namespace {

using CaptchaPage::textOf;
using Kind = HCaptcha::Error::Kind;

constexpr auto loadTimeout = std::chrono::seconds(15);

class Widget final : public HCaptcha,
                     public std::enable_shared_from_this<Widget>,
                     public WebKit::WKScriptMessageHandler,
                     public WebKit::WKNavigationDelegate {
  public:
    explicit Widget(Config config) : config_(std::move(config)) {}
    ~Widget() override { stop(); }

    void onEvent(EventHandler handler) override { onEvent_ = std::move(handler); }
    void configureWebView(std::function<void(WebKit::WKWebView&)> configurator) override {
        configurator_ = std::move(configurator);
    }

    void validate(UIKit::UIView& view, bool resetOnError, Completion completion) override {
        Concurrency::MainActor::assertIsolated();
        completion_ = std::move(completion);
        resetOnError_ = resetOnError;
        if (config_.apiKey.empty()) return finish(Error{Kind::apiKeyNotFound});
        const auto base = Foundation::URL::fromString(config_.baseURL);
        if (!CaptchaPage::isHttps(config_.jsSrc) || !CaptchaPage::isHttps(config_.baseURL) || !base) {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the widget's page has no https address");
            return finish(Error{Kind::baseURLNotFound});
        }
        baseURL_ = base;
        WebKit::WKWebViewConfiguration configuration;
        configuration.userContentController->add(shared_from_this(), "captcha");
        webView_ = std::make_shared<WebKit::WKWebView>(view.bounds(), configuration);
        webView_->setNavigationDelegate(std::weak_ptr<WebKit::WKNavigationDelegate>(shared_from_this()));
        if (configurator_) configurator_(*webView_);
        view.addSubview(webView_);
        load();
    }

    void stop() override {
        loadTimer_.cancel();
        if (request_) request_->cancel();
        request_.reset();
        if (webView_) {
            webView_->removeFromSuperview();
            webView_.reset();
        }
        if (completion_) finish(Error{Kind::challengeClosed});
    }

    void userContentControllerDidReceive(WebKit::WKUserContentController&,
                                         const WebKit::WKScriptMessage& message) override {
        if (!completion_) return;
        const auto* body = message.body.value().if_object();
        const auto event = body ? textOf(*body, "event") : std::string();
        if (event == "ready") {
            ready_ = true;
            loadTimer_.cancel();
            emit(Event::open, std::nullopt);
        } else if (event == "answer") {
            check(textOf(*body, "challenge"), textOf(*body, "answer"));
        } else if (event == "error") {
            const auto* code = body->if_contains("code");
            emit(Event::error, code ? std::optional(boost::json::serialize(*code)) : std::nullopt);
        } else if (event == "challengeExpired") {
            emit(Event::challengeExpired, std::nullopt);
            if (resetOnError_) load();
        } else if (event == "expired") {
            emit(Event::expired, std::nullopt);
        } else if (event == "close") {
            emit(Event::close, std::nullopt);
            finish(Error{Kind::challengeClosed});
        } else {
            finish(Error{Kind::wrongMessageFormat});
        }
    }

    void webViewDidFail(WebKit::WKWebView&, const std::shared_ptr<WebKit::WKNavigation>&,
                        const WebKit::WKError& error) override {
        switch (error.code) {
            case WebKit::WKError::Code::browserUnavailable:
                return finish(Error{Kind::failedSetup});
            case WebKit::WKError::Code::navigationFailed:
            case WebKit::WKError::Code::timedOut:
                return finish(Error{Kind::htmlLoadError});
            default:
                return finish(OtherError{error.description()});
        }
    }
    void webViewWebContentProcessDidTerminate(WebKit::WKWebView&) override {
        finish(OtherError{"the challenge page's process ended"});
    }

  private:
    // Fetches the page (a new challenge each time) and waits for it to come up.
    void load() {
        ready_ = false;
        checking_ = false;
        const std::weak_ptr<Widget> weak = weak_from_this();
        loadTimer_.cancel();
        loadTimer_ = Concurrency::MainActor::postAfter(loadTimeout, [weak] {
            if (const auto self = weak.lock(); self && !self->ready_) {
                Foundation::log(Foundation::LogLevel::warning, "captcha: the page did not come up in time");
                self->finish(Error{Kind::htmlLoadError});
            }
        });
        // Answers to the requests of an earlier page are let go.
        const auto load = ++loads_;
        if (request_) request_->cancel();
        const auto address = config_.jsSrc + "?site_key=" + CaptchaPage::queryEncoded(config_.apiKey) +
                             "&lang=" + CaptchaPage::queryEncoded(config_.locale);
        request_ = CaptchaPage::session().request(address, Net::HTTPMethod::get);
        request_->response(Concurrency::MainActor::executor(), [weak, load](const Net::DataResponse& response) {
            if (const auto self = weak.lock(); self && self->loads_ == load) self->pageArrived(response);
        });
    }

    void pageArrived(const Net::DataResponse& response) {
        if (!completion_ || !webView_) return;
        if (!response.response) {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the captcha host could not be reached");
            return finish(Error{Kind::networkError});
        }
        const int status = response.response->statusCode;
        if (status == 403) return finish(Error{Kind::apiKeyNotFound});
        if (status == 429) return finish(Error{Kind::rateLimit});
        if (status != 200 || !response.data) {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the page could not be fetched");
            return finish(Error{Kind::htmlLoadError});
        }
        webView_->loadHTMLString(*response.data, *baseURL_);
    }

    void check(const std::string& id, const std::string& answer) {
        if (checking_) return;
        checking_ = true;
        const boost::json::object body{{"challenge", id}, {"answer", answer}};
        const std::weak_ptr<Widget> weak = weak_from_this();
        const auto page = config_.jsSrc.substr(0, config_.jsSrc.rfind('/'));
        request_ = CaptchaPage::session().request(page + "/verify", Net::HTTPMethod::post,
                                                  boost::json::serialize(body),
                                                  Net::JSONParameterEncoder::makeDefault());
        request_->response(Concurrency::MainActor::executor(), [weak, load = loads_](const Net::DataResponse& response) {
            if (const auto self = weak.lock(); self && self->loads_ == load) self->checked(response);
        });
    }

    void checked(const Net::DataResponse& response) {
        checking_ = false;
        if (!completion_) return;
        if (!response.response) return finish(Error{Kind::networkError});
        const int status = response.response->statusCode;
        boost::json::object object;
        if (response.data) {
            boost::system::error_code error;
            auto value = boost::json::parse(*response.data, error);
            if (!error && value.is_object()) object = std::move(value.as_object());
        }
        switch (status) {
            case 200: {
                const auto token = textOf(object, "token");
                if (token.empty()) return finish(Error{Kind::wrongMessageFormat});
                tell("passed");
                return finish(token);
            }
            case 400:
                return tell("wrong");
            case 404:
            case 410:
                return finish(Error{Kind::sessionTimeout});
            case 429:
                return finish(Error{Kind::rateLimit});
            default:
                return finish(Error{Kind::unexpected, "HTTP " + std::to_string(status)});
        }
    }

    // Lets the page show how its answer went.
    void tell(const char* outcome) {
        if (!webView_) return;
        auto call =
            webView_->callAsyncJavaScript("if (globalThis.captchaResult) captchaResult(outcome);",
                                          {{"outcome", Foundation::JSONValue(boost::json::value(outcome))}});
        (void)Concurrency::spawnOnMainActor([call = std::move(call)]() mutable -> Concurrency::Task<void> {
            (void)co_await std::move(call);
        });
    }

    void emit(Event event, std::optional<std::string> payload) {
        if (onEvent_) onEvent_(event, std::move(payload));
    }

    // Ends the validation once; the caller hears of it on the next turn of the main loop.
    void finish(Result result) {
        auto done = std::exchange(completion_, nullptr);
        if (!done) return;
        loadTimer_.cancel();
        if (request_) request_->cancel();
        Concurrency::MainActor::post([done = std::move(done), result = std::move(result)] { done(result); });
    }
    void finish(Error error) { finish(Result(std::unexpected(std::variant<Error, OtherError>(std::move(error))))); }
    void finish(OtherError error) {
        finish(Result(std::unexpected(std::variant<Error, OtherError>(std::move(error)))));
    }
    void finish(std::string token) { finish(Result(std::move(token))); }

    Config config_;
    EventHandler onEvent_;
    std::function<void(WebKit::WKWebView&)> configurator_;
    Completion completion_;
    bool resetOnError_ = false;
    std::optional<Foundation::URL> baseURL_;
    std::shared_ptr<WebKit::WKWebView> webView_;
    std::shared_ptr<Net::DataRequest> request_;
    Concurrency::TimerToken loadTimer_;
    bool ready_ = false;
    bool checking_ = false;
    int loads_ = 0;
};

}  // namespace

std::expected<std::shared_ptr<HCaptcha>, HCaptcha::Error> WebHCaptcha::make(Config config) {
    return std::make_shared<Widget>(std::move(config));
}

}  // namespace Vendor
