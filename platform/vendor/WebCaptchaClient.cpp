#include "platform/vendor/WebCaptchaClient.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/net/Session.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/SharedClient.hpp"
#include "platform/webkit/WKScriptMessageHandler.hpp"
#include "platform/webkit/WKUserContentController.hpp"
#include "platform/webkit/WKWebView.hpp"

#include <boost/json.hpp>

#include <utility>

namespace Vendor {

namespace {

using SharedCaptcha = SharedClient<CaptchaClient, WebCaptchaClient>;
using Outcome = std::expected<std::string, CaptchaClient::Failure>;

Net::Session& captchaSession() {
    static Net::Session session;
    return session;
}

std::string queryEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
    }
    return out;
}

std::string textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// One challenge on screen: its window, its page and the requests for it.
class ShownChallenge : public std::enable_shared_from_this<ShownChallenge>,
                       public WebKit::WKScriptMessageHandler {
  public:
    // The challenge on screen, kept alive until it has ended.
    static std::shared_ptr<ShownChallenge>& current() {
        static std::shared_ptr<ShownChallenge> shown;
        return shown;
    }

    ShownChallenge(CaptchaClient::Challenge challenge, CaptchaClient::Completion completion)
        : challenge_(std::move(challenge)), completion_(std::move(completion)) {}

    void show(const std::shared_ptr<UIKit::UIWindowScene>& scene) {
        current() = shared_from_this();
        makeWindow(scene);
        const std::weak_ptr<ShownChallenge> weak = weak_from_this();
        loadTimer_ = Concurrency::MainActor::postAfter(challenge_.loadTimeout, [weak] {
            if (const auto self = weak.lock(); self && !self->ready_) {
                Foundation::log(Foundation::LogLevel::warning, "captcha: the page did not come up in time");
                self->finish(std::unexpected(CaptchaClient::Failure::timedOut));
            }
        });
        const bool slider = challenge_.kind == CaptchaClient::Challenge::Kind::slider;
        pageURL_ = challenge_.host +
                   (slider ? "/captcha/slider?organization=" : "/captcha/widget?site_key=") +
                   queryEncoded(challenge_.siteKey) + "&lang=" + queryEncoded(challenge_.locale) +
                   (slider ? "&mode=" + std::to_string(challenge_.mode) : std::string());
        request_ = captchaSession().request(pageURL_, Net::HTTPMethod::get);
        request_->response(Concurrency::MainActor::executor(), [weak](const Net::DataResponse& response) {
            if (const auto self = weak.lock()) self->pageArrived(response);
        });
    }

    void finish(Outcome outcome) {
        auto done = std::exchange(completion_, nullptr);
        if (!done) return;
        loadTimer_.cancel();
        if (request_) request_->cancel();
        if (window_) {
            window_->setUserInteractionEnabled(false);
            window_->setHidden(true);
            window_->setWindowScene(nullptr);
        }
        // The window and the page go once the caller has its answer.
        auto self = shared_from_this();
        if (current() == self) current().reset();
        Concurrency::MainActor::post(
            [self = std::move(self), done = std::move(done), outcome = std::move(outcome)] {
                done(outcome);
                self->webView_.reset();
                self->window_.reset();
            });
    }

    void userContentControllerDidReceive(WebKit::WKUserContentController&,
                                         const WebKit::WKScriptMessage& message) override {
        if (!completion_ || !message.body.value().is_object()) return;
        const auto& body = message.body.value().as_object();
        const auto event = textOf(body, "event");
        if (event == "ready") {
            ready_ = true;
            loadTimer_.cancel();
        } else if (event == "answer") {
            ready_ = true;
            loadTimer_.cancel();
            check(textOf(body, "challenge"), textOf(body, "answer"));
        } else if (event == "close") {
            finish(std::unexpected(CaptchaClient::Failure::cancelled));
        }
    }

  private:
    void makeWindow(const std::shared_ptr<UIKit::UIWindowScene>& scene) {
        window_ = std::make_shared<UIKit::UIWindow>(scene);
        window_->windowLevel = UIKit::UIWindowLevelAlert;
        const auto bounds = window_->bounds();
        const std::weak_ptr<ShownChallenge> weak = weak_from_this();
        const auto cancel = [weak] {
            if (const auto self = weak.lock())
                self->finish(std::unexpected(CaptchaClient::Failure::cancelled));
        };

        auto mask = std::make_shared<UIKit::UIView>(bounds);
        mask->setBackgroundColor(UIKit::UIColor(0, 0.36));
        mask->addGestureRecognizer(UIKit::UITapGestureRecognizer::make([cancel](auto&) { cancel(); }));
        window_->addSubview(mask);

        const double width = bounds.size.width * 0.84;
        const double pageHeight = (width - 24) * 2 / 3;
        const double height = 12 + 28 + 8 + pageHeight + 12;
        auto card = std::make_shared<UIKit::UIView>(UIKit::CGRect{
            {(bounds.size.width - width) / 2, (bounds.size.height - height) / 2}, {width, height}});
        card->setBackgroundColor(UIKit::UIColor(1, 1));
        card->layer()->cornerRadius = 16;
        window_->addSubview(card);

        closeButton_ = UIKit::UIButton::make();
        closeButton_->setFrame({{width - 12 - 8 - 28, 12}, {28, 28}});
        closeButton_->setImage(UIKit::UIImage::systemImageNamed("xmark"), UIKit::UIControlState::normal);
        closeButton_->setTintColor(UIKit::UIColor(162 / 255.0, 164 / 255.0, 166 / 255.0));
        closeButton_->accessibilityLabel = "Close";
        closeButton_->addAction([cancel](UIKit::UIControl&) { cancel(); },
                                UIKit::UIControlEvents::touchUpInside);
        card->addSubview(closeButton_);

        WebKit::WKWebViewConfiguration configuration;
        configuration.userContentController->add(shared_from_this(), "captcha");
        webView_ = std::make_shared<WebKit::WKWebView>(
            UIKit::CGRect{{12, 12 + 28 + 8}, {width - 24, pageHeight}}, configuration);
        webView_->setOpaque(false);
        card->addSubview(webView_);

        window_->makeKeyAndVisible();
    }

    void pageArrived(const Net::DataResponse& response) {
        if (!completion_) return;
        if (response.error || !response.response || response.response->statusCode != 200 || !response.data) {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the page could not be fetched");
            finish(std::unexpected(CaptchaClient::Failure::failed));
            return;
        }
        const auto url = Foundation::URL::fromString(pageURL_);
        if (!url) {
            finish(std::unexpected(CaptchaClient::Failure::failed));
            return;
        }
        webView_->loadHTMLString(*response.data, *url);
    }

    void check(const std::string& id, const std::string& answer) {
        if (checking_) return;
        checking_ = true;
        const boost::json::object body{{"challenge", id}, {"answer", answer}};
        const std::weak_ptr<ShownChallenge> weak = weak_from_this();
        request_ =
            captchaSession().request(challenge_.host + "/captcha/verify", Net::HTTPMethod::post,
                                     boost::json::serialize(body), Net::JSONParameterEncoder::makeDefault());
        request_->response(Concurrency::MainActor::executor(), [weak](const Net::DataResponse& response) {
            if (const auto self = weak.lock()) self->checked(response);
        });
    }

    void checked(const Net::DataResponse& response) {
        checking_ = false;
        if (!completion_) return;
        const int status = response.response ? response.response->statusCode : 0;
        boost::json::object object;
        if (response.data) {
            boost::system::error_code error;
            auto value = boost::json::parse(*response.data, error);
            if (!error && value.is_object()) object = std::move(value.as_object());
        }
        if (status == 200 && !textOf(object, "token").empty()) {
            tell("passed");
            finish(textOf(object, "token"));
        } else if (status == 400) {
            tell("wrong");
        } else if (status == 410) {
            finish(std::unexpected(CaptchaClient::Failure::expired));
        } else {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the host did not check the answer");
            finish(std::unexpected(CaptchaClient::Failure::failed));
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

    CaptchaClient::Challenge challenge_;
    CaptchaClient::Completion completion_;
    std::string pageURL_;
    std::shared_ptr<UIKit::UIWindow> window_;
    std::shared_ptr<UIKit::UIButton> closeButton_;
    std::shared_ptr<WebKit::WKWebView> webView_;
    std::shared_ptr<Net::DataRequest> request_;
    Concurrency::TimerToken loadTimer_;
    bool ready_ = false;
    bool checking_ = false;
};

}  // namespace

std::shared_ptr<CaptchaClient> CaptchaClient::shared() {
    return SharedCaptcha::get();
}
void CaptchaClient::setShared(std::shared_ptr<CaptchaClient> client) {
    SharedCaptcha::set(std::move(client));
}

void WebCaptchaClient::verify(const Challenge& challenge, Completion completion) {
    Concurrency::MainActor::assertIsolated();
    const auto fail = [&completion](Failure failure) {
        Concurrency::MainActor::post([completion = std::move(completion), failure] {
            if (completion) completion(std::unexpected(failure));
        });
    };
    if (challenge.host.rfind("https://", 0) != 0) {
        Foundation::log(Foundation::LogLevel::warning, "captcha: the captcha host is not https");
        fail(Failure::failed);
        return;
    }
    const auto scene = challenge.scene.lock();
    if (!scene) {
        fail(Failure::noScene);
        return;
    }
    if (ShownChallenge::current()) {
        fail(Failure::duplicateWindow);
        return;
    }
    auto shown = std::make_shared<ShownChallenge>(challenge, std::move(completion));
    shown->show(scene);
}

}  // namespace Vendor
