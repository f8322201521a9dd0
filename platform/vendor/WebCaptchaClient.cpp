#include "platform/vendor/WebCaptchaClient.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/net/Session.hpp"
#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/CaptchaPage.hpp"
#include "platform/vendor/SharedClient.hpp"
#include "platform/webkit/WKScriptMessageHandler.hpp"
#include "platform/webkit/WKUserContentController.hpp"
#include "platform/webkit/WKWebView.hpp"

#include <boost/json.hpp>

#include <climits>
#include <optional>
#include <utility>

namespace Vendor {

namespace {

using SharedCaptcha = SharedClient<CaptchaClient, WebCaptchaClient>;
using Outcome = std::expected<std::string, CaptchaClient::Failure>;

using CaptchaPage::queryEncoded;
using CaptchaPage::textOf;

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
        appear();
        if (challenge_.onShown) challenge_.onShown();
        pageURL_ = challenge_.host + "/captcha/slider?organization=" + queryEncoded(challenge_.siteKey) +
                   "&lang=" + queryEncoded(challenge_.locale) + "&mode=" + std::to_string(challenge_.mode);
        load();
    }

    // Fetches the page (a new challenge each time) and waits for it to come up.
    void load() {
        ready_ = false;
        checking_ = false;
        const std::weak_ptr<ShownChallenge> weak = weak_from_this();
        loadTimer_.cancel();
        loadTimer_ = Concurrency::MainActor::postAfter(challenge_.loadTimeout, [weak] {
            if (const auto self = weak.lock(); self && !self->ready_) {
                Foundation::log(Foundation::LogLevel::warning, "captcha: the page did not come up in time");
                self->finish(std::unexpected(CaptchaClient::Failure{CaptchaClient::Failure::Kind::timedOut}));
            }
        });
        // Answers to the requests of an earlier page (a cancelled fetch, a check) are let go.
        const auto load = ++loads_;
        if (request_) request_->cancel();
        request_ = CaptchaPage::session().request(pageURL_, Net::HTTPMethod::get);
        request_->response(Concurrency::MainActor::executor(), [weak, load](const Net::DataResponse& response) {
            if (const auto self = weak.lock(); self && self->loads_ == load) self->pageArrived(response);
        });
    }

    void finish(Outcome outcome) {
        auto done = std::exchange(completion_, nullptr);
        if (!done) return;
        loadTimer_.cancel();
        if (request_) request_->cancel();
        if (window_) window_->setUserInteractionEnabled(false);
        // The caller has its answer at once; the window fades out and goes when the mask has faded.
        auto self = shared_from_this();
        Concurrency::MainActor::post([self, done = std::move(done), outcome = std::move(outcome)] {
            done(outcome);
            self->disappear();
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
            configure();
        } else if (event == "answer") {
            ready_ = true;
            loadTimer_.cancel();
            check(textOf(body, "challenge"), textOf(body, "answer"));
        } else if (event == "error") {
            // Not the end: the code goes with a later cancel.
            if (const auto* code = body.if_contains("code"); code && code->is_int64() &&
                                                               code->as_int64() >= INT_MIN &&
                                                               code->as_int64() <= INT_MAX)
                errorCode_ = static_cast<int>(code->as_int64());
        } else if (event == "close") {
            cancel();
        }
    }

  private:
    void cancel() {
        finish(std::unexpected(CaptchaClient::Failure{CaptchaClient::Failure::Kind::cancelled, errorCode_}));
    }

    std::shared_ptr<UIKit::UIButton> makeButton(const char* symbol, const char* label, UIKit::CGRect frame,
                                                std::function<void()> action) {
        auto button = UIKit::UIButton::make();
        button->setFrame(frame);
        button->setImage(UIKit::UIImage::systemImageNamed(symbol), UIKit::UIControlState::normal);
        button->setTintColor(UIKit::UIColor(162 / 255.0, 164 / 255.0, 166 / 255.0));
        button->accessibilityLabel = label;
        button->addAction([action = std::move(action)](UIKit::UIControl&) { action(); },
                          UIKit::UIControlEvents::touchUpInside);
        return button;
    }

    void makeWindow(const std::shared_ptr<UIKit::UIWindowScene>& scene) {
        window_ = std::make_shared<UIKit::UIWindow>(scene);
        window_->windowLevel = UIKit::UIWindowLevelAlert;
        // The window follows the app's colour theme.
        if (challenge_.theme == "dark" || challenge_.theme == "light")
            window_->setOverrideUserInterfaceStyle(challenge_.theme == "dark" ? UIKit::UIUserInterfaceStyle::dark
                                                                              : UIKit::UIUserInterfaceStyle::light);
        const auto bounds = window_->bounds();
        const std::weak_ptr<ShownChallenge> weak = weak_from_this();
        const auto cancel = [weak] {
            if (const auto self = weak.lock()) self->cancel();
        };

        // The mask only dims: the puzzle closes with its button.
        mask_ = std::make_shared<UIKit::UIView>(bounds);
        mask_->setBackgroundColor(UIKit::UIColor::dynamic(UIKit::UIColor(0, 0.24), UIKit::UIColor(0, 0.6)));
        window_->addSubview(mask_);

        // The card: a button bar 12 pt in from its top and sides, the page 8 pt below it, 12 pt from
        // the other edges, two thirds as high as it is wide.
        const double width = bounds.size.width * 0.84;
        const double barHeight = 28;
        const double pageHeight = (width - 24) * 2 / 3;
        const double height = 12 + barHeight + 8 + pageHeight + 12;
        card_ = std::make_shared<UIKit::UIView>(UIKit::CGRect{
            {(bounds.size.width - width) / 2, (bounds.size.height - height) / 2}, {width, height}});
        card_->setBackgroundColor(UIKit::UIColor::dynamic(UIKit::UIColor(1, 1), UIKit::UIColor(0.2, 1)));
        card_->layer()->cornerRadius = 16;
        window_->addSubview(card_);

        auto bar = std::make_shared<UIKit::UIView>(UIKit::CGRect{{12, 12}, {width - 24, barHeight}});
        card_->addSubview(bar);
        const UIKit::CGRect closeFrame{{bar->bounds().size.width - 8 - barHeight, 0}, {barHeight, barHeight}};
        bar->addSubview(makeButton("xmark", "Close", closeFrame, cancel));
        const UIKit::CGRect refreshFrame{{closeFrame.origin.x - 8 - barHeight, 0}, {barHeight, barHeight}};
        bar->addSubview(makeButton("arrow.2.circlepath", "Refresh", refreshFrame, [weak] {
            if (const auto self = weak.lock(); self && self->completion_) self->load();
        }));

        WebKit::WKWebViewConfiguration configuration;
        configuration.userContentController->add(shared_from_this(), "captcha");
        webView_ = std::make_shared<WebKit::WKWebView>(
            UIKit::CGRect{{12, 12 + barHeight + 8}, {width - 24, pageHeight}}, configuration);
        webView_->setOpaque(false);
        webView_->setBackgroundColor(UIKit::UIColor(0, 0));
        card_->addSubview(webView_);

        window_->makeKeyAndVisible();
    }

    // The mask fades in; the card grows in from 1.1 times its size.
    void appear() {
        mask_->setAlpha(0);
        card_->setAlpha(0);
        card_->setTransform(UIKit::CGAffineTransform::scale(1.1, 1.1));
        UIKit::UIView::animate(fadeDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut,
                               [mask = mask_] { mask->setAlpha(1); });
        UIKit::UIView::animate(fadeDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut, [card = card_] {
            card->setAlpha(1);
            card->setTransform(UIKit::CGAffineTransform());
        });
    }

    // The card and the mask fade out; when the mask has, the window goes and another challenge may
    // be shown.
    void disappear() {
        if (!window_) return;
        UIKit::UIView::animate(fadeDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut,
                               [card = card_] { card->setAlpha(0); });
        auto self = shared_from_this();
        UIKit::UIView::animate(
            fadeDuration, 0, UIKit::UIViewAnimationOptions::curveEaseOut, [mask = mask_] { mask->setAlpha(0); },
            [self](bool) { self->close(); });
    }

    void close() {
        if (window_) {
            window_->setHidden(true);
            window_->setWindowScene(nullptr);
        }
        if (current().get() == this) current().reset();
        // Not from inside the animation's completion, which this object's window may still hold.
        Concurrency::MainActor::post([self = shared_from_this()] {
            self->webView_.reset();
            self->window_.reset();
        });
    }

    // Hands the page its option object.
    void configure() {
        if (!webView_ || challenge_.options.isNull()) return;
        auto call = webView_->callAsyncJavaScript(
            "if (globalThis.captchaConfigure) captchaConfigure(options);", {{"options", challenge_.options}});
        (void)Concurrency::spawnOnMainActor([call = std::move(call)]() mutable -> Concurrency::Task<void> {
            (void)co_await std::move(call);
        });
    }

    void pageArrived(const Net::DataResponse& response) {
        if (!completion_) return;
        if (response.error || !response.response || response.response->statusCode != 200 || !response.data) {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the page could not be fetched");
            finish(std::unexpected(CaptchaClient::Failure{CaptchaClient::Failure::Kind::failed}));
            return;
        }
        const auto url = Foundation::URL::fromString(pageURL_);
        if (!url) {
            finish(std::unexpected(CaptchaClient::Failure{CaptchaClient::Failure::Kind::failed}));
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
            CaptchaPage::session().request(challenge_.host + "/captcha/verify", Net::HTTPMethod::post,
                                     boost::json::serialize(body), Net::JSONParameterEncoder::makeDefault());
        request_->response(Concurrency::MainActor::executor(), [weak, load = loads_](const Net::DataResponse& response) {
            if (const auto self = weak.lock(); self && self->loads_ == load) self->checked(response);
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
            finish(std::unexpected(CaptchaClient::Failure{CaptchaClient::Failure::Kind::expired}));
        } else {
            Foundation::log(Foundation::LogLevel::warning, "captcha: the host did not check the answer");
            finish(std::unexpected(CaptchaClient::Failure{CaptchaClient::Failure::Kind::failed}));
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
    static constexpr double fadeDuration = 0.24;

    std::shared_ptr<UIKit::UIWindow> window_;
    std::shared_ptr<UIKit::UIView> mask_;
    std::shared_ptr<UIKit::UIView> card_;
    std::shared_ptr<WebKit::WKWebView> webView_;
    std::shared_ptr<Net::DataRequest> request_;
    Concurrency::TimerToken loadTimer_;
    bool ready_ = false;
    bool checking_ = false;
    std::optional<int> errorCode_;
    int loads_ = 0;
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
    const auto fail = [&completion](Failure::Kind kind) {
        Concurrency::MainActor::post([completion = std::move(completion), kind] {
            if (completion) completion(std::unexpected(Failure{kind}));
        });
    };
    if (!CaptchaPage::isHttps(challenge.host) ||
        (!challenge.cdnHost.empty() && !CaptchaPage::isHttps(challenge.cdnHost))) {
        Foundation::log(Foundation::LogLevel::warning, "captcha: a captcha host is not https");
        fail(Failure::Kind::failed);
        return;
    }
    const auto scene = challenge.scene.lock();
    if (!scene) {
        fail(Failure::Kind::noScene);
        return;
    }
    if (ShownChallenge::current()) {
        fail(Failure::Kind::duplicateWindow);
        return;
    }
    auto shown = std::make_shared<ShownChallenge>(challenge, std::move(completion));
    shown->show(scene);
}

}  // namespace Vendor
