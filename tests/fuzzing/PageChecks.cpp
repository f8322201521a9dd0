// What web pages, their browser and the outside hosts of the sign-in stand-ins send the app: the
// browser's DevTools messages, a diagram page's replies (and the diagram source the app sends it), a
// captcha page's messages and its host's verdict, a sign-in sheet's identities and token, the
// carrier's and the device profile host's answers. The browser is DevToolsStandIn over the real pipe;
// the hosts answer over https on loopback.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/TrustedCertificates.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/CaptchaClient.hpp"
#include "platform/vendor/DeviceRiskClient.hpp"
#include "platform/vendor/IdentitySheet.hpp"
#include "platform/vendor/LocalCarrierLoginClient.hpp"
#include "platform/vendor/ServiceDeviceRiskClient.hpp"
#include "platform/vendor/WebCaptchaClient.hpp"
#include "platform/webkit/WKNavigationDelegate.hpp"
#include "platform/webkit/WKScriptMessageHandler.hpp"
#include "platform/webkit/WKUserContentController.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Mermaid/MermaidGenerationWebView.hpp"
#include "src/VTMarkdownUtils/MermaidLabelQuoting.hpp"
#include "tests/fuzzing/DevToolsStandIn.hpp"
#include "tools/local-service/Server.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <boost/url/parse.hpp>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

namespace OutsideInputChecks {

namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// The parts of an input, split at NUL bytes.
std::vector<std::string_view> partsOf(std::string_view input) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto end = input.find('\0');
        parts.push_back(input.substr(0, end));
        if (end == std::string_view::npos) return parts;
        input.remove_prefix(end + 1);
    }
}

// "<status>\n<body>": an answer of a host (a missing or odd status is 200).
LocalService::Response replyOf(std::string_view part) {
    int status = 0;
    std::size_t at = 0;
    while (at < part.size() && at < 3 && part[at] >= '0' && part[at] <= '9') status = status * 10 + (part[at++] - '0');
    if (at < part.size() && part[at] == '\n') ++at;
    // An informational status is no answer: the request goes on waiting for one until its own limit,
    // which no patience here can tell from a host that never answers.
    if (status < 200 || status > 599) status = 200;
    return LocalService::Response::json(std::string(part.substr(at)), status);
}

// The outside hosts: each path answers the replies queued for it, in turn, then 404. The app trusts
// the host's certificate through its setting, as it trusts a local service's.
class ReplyHost {
  public:
    static ReplyHost& shared() {
        static auto* const host = new ReplyHost();  // serves until the process ends
        return *host;
    }
    void queue(const std::string& path, LocalService::Response reply) {
        const std::lock_guard lock(mutex_);
        replies_[path].push_back(std::move(reply));
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        replies_.clear();
        served_.clear();
        server_.clearRequests();
    }
    std::size_t served(const std::string& path) {
        const std::lock_guard lock(mutex_);
        return served_[path];
    }
    std::string baseUrl() const { return server_.baseUrl(); }

  private:
    ReplyHost() {
        const auto certificate = freshFolder("reply-host") / "certificate.pem";
        writeFile(certificate, identity().certificatePem);
        Foundation::Settings::shared().set(Net::TrustedCertificates::fileSetting, certificate.string());
        server_.fallback([this](const LocalService::Request& request) {
            const std::lock_guard lock(mutex_);
            ++served_[request.path];
            auto& waiting = replies_[request.path];
            if (waiting.empty()) return LocalService::Response::text("", 404);
            auto reply = std::move(waiting.front());
            waiting.pop_front();
            return reply;
        });
    }
    // The identity is made once, before the server: the server and the trust file share it.
    static const LocalService::TlsIdentity& identity() {
        static const auto made = LocalService::TlsIdentity::makeSelfSigned();
        return made;
    }

    LocalService::Server server_{LocalService::Server::Options{identity(), 0}};
    std::mutex mutex_;
    std::map<std::string, std::deque<LocalService::Response>> replies_;
    std::map<std::string, std::size_t> served_;
};

// The path a file URL names, as a browser reads it: escapes decoded, backslashes as slashes, dot
// segments resolved. None for anything but a file URL.
std::optional<std::filesystem::path> browserFilePath(std::string_view url) {
    const auto parsed = boost::urls::parse_uri_reference(url);
    if (!parsed || parsed->scheme() != "file") return std::nullopt;
    std::string path = parsed->path();
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path).lexically_normal();
}

bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end();
}

struct Recorder final : WebKit::WKScriptMessageHandler, WebKit::WKNavigationDelegate {
    void userContentControllerDidReceive(WebKit::WKUserContentController&, const WebKit::WKScriptMessage&) override {
        ++messages;
    }
    void webViewDidFinish(WebKit::WKWebView&, const std::shared_ptr<WebKit::WKNavigation>&) override { ++loads; }
    void webViewDidFail(WebKit::WKWebView&, const std::shared_ptr<WebKit::WKNavigation>&,
                        const WebKit::WKError&) override {
        ++loads;
    }
    int messages = 0;
    int loads = 0;
};

// A web view with a page of a folder loaded, as the app's pages are loaded.
struct LoadedPage {
    std::filesystem::path folder;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<WebKit::WKWebView> view;

    LoadedPage() : folder(freshFolder("page")) {
        WebKit::WKWebViewConfiguration configuration;
        configuration.userContentController->add(recorder, "page");
        view = std::make_shared<WebKit::WKWebView>(UIKit::CGRect{0, 0, 320, 480}, configuration);
        view->setNavigationDelegate(recorder);
        view->loadFileURL(Foundation::URL::fileURLWithPath(folder / "index.html"),
                          Foundation::URL::fileURLWithPath(folder));
        if (!Concurrency::MainActor::runUntil([this] { return recorder->loads > 0; }, patience)) std::abort();
    }
};

// Sends a message as the browser would, to the page's tab unless it names a session itself; a
// request it pauses is noted with its address.
void sendToPage(std::string_view part, std::map<std::string, std::string>& paused) {
    auto& standIn = DevToolsStandIn::shared();
    boost::system::error_code error;
    auto message = json::parse(part, error);
    if (error || !message.is_object()) {
        standIn.send(part);
        return;
    }
    auto& object = message.as_object();
    if (object.contains("method") && !object.contains("sessionId")) object["sessionId"] = standIn.lastSession();
    if (const auto* method = object.if_contains("method"); method && *method == "Fetch.requestPaused") {
        if (const auto* params = object.if_contains("params"); params && params->is_object()) {
            const auto* id = params->as_object().if_contains("requestId");
            const auto* request = params->as_object().if_contains("request");
            const auto* url = request && request->is_object() ? request->as_object().if_contains("url") : nullptr;
            if (id && id->is_string() && url && url->is_string())
                paused[std::string(id->as_string())] = std::string(url->as_string());
        }
    }
    standIn.send(json::serialize(message));
}

// Any messages of the browser to a loaded page: the page's requests it lets through stay in the page's
// folder, it serves no document in place of one, and the view still runs scripts afterwards.
std::string browserMessagesFinding(const std::vector<std::string_view>& parts) {
    static LoadedPage page;
    auto& standIn = DevToolsStandIn::shared();
    (void)standIn.takeCommands();
    std::map<std::string, std::string> paused;
    for (const auto part : parts) sendToPage(part, paused);
    if (!standIn.settle()) return "the browser's messages were not all handled";
    for (const auto& command : standIn.takeCommands()) {
        const auto id = command.params.if_contains("requestId");
        const std::string requestId = id && id->is_string() ? std::string(id->as_string()) : std::string();
        if (command.method == "Fetch.fulfillRequest") return "a page's request was answered with a document";
        if (command.method != "Fetch.continueRequest") continue;
        const auto found = paused.find(requestId);
        if (found == paused.end()) return "a request the browser did not pause was let through";
        const auto file = browserFilePath(found->second);
        if (!file || !isInside(*file, page.folder)) return "a request outside the page's folder was let through: " + found->second;
    }
    const auto result = finish(page.view->evaluateJavaScript("1"));
    if (!result || !*result || !((*result)->value() == json::value(1)))
        return "a page no longer runs scripts after the browser's messages";
    return {};
}

// The page message that a page's script posts under the handler's name, as the browser delivers it.
void postFromPage(std::string_view handler, std::string_view body) {
    auto& standIn = DevToolsStandIn::shared();
    boost::system::error_code error;
    const auto parsed = json::parse(body, error);
    const json::object payload{{"name", handler}, {"body", error ? json::value(json::string(body)) : parsed}};
    standIn.send(json::serialize(json::object{
        {"method", "Runtime.bindingCalled"},
        {"sessionId", standIn.lastSession()},
        {"params", json::object{{"name", "__vantorelPostMessage"}, {"payload", json::serialize(payload)}}}}));
}

bool sawCommand(std::vector<DevToolsStandIn::Command>& seen, std::string_view method) {
    auto more = DevToolsStandIn::shared().takeCommands();
    seen.insert(seen.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return std::any_of(seen.begin(), seen.end(), [method](const auto& c) { return c.method == method; });
}

// A captcha page's messages and its host's verdict: the challenge ends exactly once, and a token
// comes only from the host's answer.
std::string captchaFinding(const std::vector<std::string_view>& parts) {
    static const auto scene = UIKit::UIWindowScene::make();
    auto& host = ReplyHost::shared();
    host.clear();
    host.queue("/captcha/widget", LocalService::Response::text("<html><body>captcha</body></html>", 200, "text/html"));
    const auto verdict = replyOf(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) host.queue("/captcha/verify", verdict);
    (void)DevToolsStandIn::shared().takeCommands();

    Vendor::CaptchaClient::Challenge challenge;
    challenge.siteKey = "site";
    challenge.host = host.baseUrl();
    challenge.locale = "en";
    challenge.theme = "light";
    challenge.scene = scene;
    int ends = 0;
    std::optional<std::expected<std::string, Vendor::CaptchaClient::Failure>> outcome;
    Vendor::WebCaptchaClient client;
    client.verify(challenge, [&](std::expected<std::string, Vendor::CaptchaClient::Failure> result) {
        ++ends;
        outcome = std::move(result);
    });
    std::vector<DevToolsStandIn::Command> seen;
    if (!Concurrency::MainActor::runUntil([&] { return ends > 0 || sawCommand(seen, "Page.navigate"); }, patience))
        return "a captcha page never loaded";
    for (std::size_t i = 1; i < parts.size() && ends == 0; ++i) {
        const auto checks = host.served("/captcha/verify");
        seen.clear();
        postFromPage("captcha", parts[i]);
        if (!DevToolsStandIn::shared().settle()) return "a captcha page's message was not handled";
        // A check with the host ends the challenge or tells the page how its answer went.
        if (host.served("/captcha/verify") != checks &&
            !Concurrency::MainActor::runUntil([&] { return ends > 0 || sawCommand(seen, "Runtime.evaluate"); }, patience))
            return "a captcha host's verdict was never handled";
    }
    if (ends == 0) postFromPage("captcha", R"({"event":"close"})");
    if (!Concurrency::MainActor::runUntil([&] { return ends > 0; }, patience)) return "a closed captcha never ended";
    Concurrency::MainActor::drain();
    if (ends != 1) return "a captcha ended more than once";
    if (*outcome) {
        boost::system::error_code error;
        const auto answer = json::parse(verdict.body, error);
        const auto* token = !error && answer.is_object() ? answer.as_object().if_contains("token") : nullptr;
        if (verdict.status != 200 || !token || !token->is_string() || **outcome != token->as_string())
            return "a captcha passed with a token its host did not give";
    }
    return {};
}

// A sign-in sheet's identities and the provider's token: the sheet ends exactly once, with the token
// the provider gave for the identity chosen.
std::string signInSheetFinding(const std::vector<std::string_view>& parts) {
    static const auto scene = UIKit::UIWindowScene::make();
    static const auto window = [] {
        auto made = std::make_shared<UIKit::UIWindow>(scene);
        made->setRootViewController(std::make_shared<UIKit::UIViewController>());
        made->makeKeyAndVisible();
        return made;
    }();
    auto& host = ReplyHost::shared();
    host.clear();
    host.queue("/identities", replyOf(parts[0]));
    if (parts.size() > 1) host.queue("/authorize", replyOf(parts[1]));
    const auto presenter = window->rootViewController();
    int ends = 0;
    std::optional<std::expected<std::string, Vendor::IdentitySheet::Failure>> outcome;
    Vendor::IdentitySheet::run(*presenter, host.baseUrl(), "client", "Sign in",
                               [&](std::expected<std::string, Vendor::IdentitySheet::Failure> result) {
                                   ++ends;
                                   outcome = std::move(result);
                               });
    std::shared_ptr<UIKit::UIAlertController> sheet;
    Concurrency::MainActor::runUntil(
        [&] {
            sheet = std::dynamic_pointer_cast<UIKit::UIAlertController>(presenter->presentedViewController());
            return ends > 0 || sheet;
        },
        patience);
    if (sheet) {
        // The first identity offered, chosen with its button.
        sheet->loadViewIfNeeded();
        for (const auto& action : sheet->actions()) {
            if (action->style() == UIKit::UIAlertActionStyle::cancel) continue;
            if (const auto button = sheet->buttonFor(*action)) button->sendActions(UIKit::UIControlEvents::touchUpInside);
            break;
        }
        if (std::none_of(sheet->actions().begin(), sheet->actions().end(),
                         [](const auto& a) { return a->style() != UIKit::UIAlertActionStyle::cancel; })) {
            if (const auto button = sheet->buttonFor(*sheet->actions().back()))
                button->sendActions(UIKit::UIControlEvents::touchUpInside);
        }
    }
    if (!Concurrency::MainActor::runUntil([&] { return ends > 0; }, patience)) return "a sign-in sheet never ended";
    Concurrency::MainActor::drain();
    if (presenter->presentedViewController()) presenter->dismiss(false);
    if (ends != 1) return "a sign-in sheet ended more than once";
    if (*outcome && (**outcome).empty()) return "a sign-in sheet gave an empty token";
    return {};
}

// The carrier's answers to the number's pre-fetch and to the token: each call ends exactly once.
std::string carrierFinding(const std::vector<std::string_view>& parts) {
    auto& host = ReplyHost::shared();
    host.clear();
    host.queue("/carrier/prefetch", replyOf(parts[0]));
    if (parts.size() > 1) host.queue("/carrier/token", replyOf(parts[1]));
    Foundation::Settings::shared().set(Vendor::LocalCarrierLoginClient::hostSetting, host.baseUrl());
    Vendor::LocalCarrierLoginClient client;
    client.initialize("key", "secret", 1);
    client.setPrivacyAgreed(true);
    int ends = 0;
    const auto count = [&ends](std::optional<std::string>, std::optional<Vendor::CarrierLoginClient::Error>) { ++ends; };
    client.prefetchNumber(count);
    if (!Concurrency::MainActor::runUntil([&] { return ends == 1; }, patience)) return "a carrier pre-fetch never ended";
    client.requestLoginToken(count);
    if (!Concurrency::MainActor::runUntil([&] { return ends == 2; }, patience)) return "a carrier token request never ended";
    Concurrency::MainActor::drain();
    return ends == 2 ? "" : "a carrier call ended more than once";
}

// The device profile host's answer: the delegate hears exactly once, and a device id it hears is kept.
std::string deviceRiskFinding(const std::vector<std::string_view>& parts) {
    struct Heard final : Vendor::DeviceRiskClient::Delegate {
        void onSuccess(std::optional<std::string> deviceId) override {
            ++count;
            id = std::move(deviceId);
        }
        void onError(std::int64_t) override { ++count; }
        int count = 0;
        std::optional<std::string> id;
    };
    auto& host = ReplyHost::shared();
    host.clear();
    host.queue("/deviceprofile/v4", replyOf(parts[0]));
    Foundation::Settings::shared().set(Vendor::ServiceDeviceRiskClient::hostSetting, host.baseUrl());
    const auto heard = std::make_shared<Heard>();
    Vendor::DeviceRiskClient::Options options;
    options.organization = "org";
    options.appId = "app";
    options.delegate = heard;
    Vendor::ServiceDeviceRiskClient client;
    if (!client.start(options)) return "the device profile host was refused";
    if (!Concurrency::MainActor::runUntil([&] { return heard->count > 0; }, patience)) return "a device profile never came";
    Concurrency::MainActor::drain();
    if (heard->count != 1) return "a device profile was heard more than once";
    if (heard->id && client.deviceId() != *heard->id) return "a device id heard is not the one kept";
    return {};
}

}  // namespace

std::string pageMessageFinding(std::string_view input) {
    if (input.empty()) return {};
    const Foundation::LogCapture quiet;
    // The stand-in first: no web view may start the real browser.
    (void)DevToolsStandIn::shared();
    const auto parts = partsOf(input.substr(1));
    switch (static_cast<unsigned char>(input[0]) % 5) {
        case 0: return browserMessagesFinding(parts);
        case 1: return captchaFinding(parts);
        case 2: return signInSheetFinding(parts);
        case 3: return carrierFinding(parts);
        default: return deviceRiskFinding(parts);
    }
}

namespace {

// The diagram page's tab: the generator view of the app, with its page loaded.
std::shared_ptr<MermaidGenerationWebView> diagramPage() {
    static const auto page = [] {
        const auto resources = freshFolder("diagram-resources");
        writeFile(resources / "MermaidGenerator.html", "<html></html>");
        Foundation::Bundle::main().setResourcePath(resources);
        auto made = MermaidGenerationWebView::make(0);
        if (!Concurrency::MainActor::runUntil([&made] { return !made->currentNavigation; }, patience)) std::abort();
        return made;
    }();
    return page;
}

// The arguments of an async call as the page gets them: the body's function ends on a line of its
// own ("\n})("), and the call's values follow, which read as JSON (a JSON text holds no raw newline).
std::optional<json::array> callArguments(std::string_view expression) {
    const auto open = expression.find("\n})(");
    if (open == std::string_view::npos || !expression.ends_with(")")) return std::nullopt;
    const auto values = expression.substr(open + 4, expression.size() - open - 5);
    boost::system::error_code error;
    auto parsed = json::parse("[" + std::string(values) + "]", error);
    if (error || !parsed.is_array()) return std::nullopt;
    return std::move(parsed.as_array());
}

}  // namespace

std::string diagramFinding(std::string_view input) {
    const Foundation::LogCapture quiet;
    auto& standIn = DevToolsStandIn::shared();  // first: no web view may start the real browser
    const auto parts = partsOf(input);
    const std::string source(parts[0]);
    // A diagram's source comes out of an answer's text, which the service's JSON carries as UTF-8.
    if (!Foundation::isValidUTF8(source)) return {};
    const auto page = diagramPage();
    (void)standIn.takeCommands();
    int ends = 0;
    std::optional<MermaidGeneration> generated;
    MermaidGenerationParams params;
    params.content = source;
    params.canTryFix = true;
    page->generate(params, [&](const MermaidGeneration& generation) {
        ++ends;
        generated = generation;
    });
    std::size_t reply = 1;
    while (ends == 0) {
        std::optional<DevToolsStandIn::Command> call;
        if (!Concurrency::MainActor::runUntil(
                [&] {
                    for (auto& command : standIn.takeCommands())
                        if (command.method == "Runtime.evaluate") call = std::move(command);
                    return ends > 0 || call;
                },
                patience))
            return "a diagram was never sent to its page";
        if (!call) break;
        // The page gets the source as it is, in the arguments of the call, and nothing runs besides.
        const std::string expression = call->params.contains("expression") && call->params.at("expression").is_string()
                                           ? std::string(call->params.at("expression").as_string())
                                           : std::string();
        const auto arguments = callArguments(expression);
        if (!arguments || arguments->size() != 5) return "a diagram's call does not hand the page its arguments";
        // In the order of their names: the height, the width, the source, the theme, the call's id.
        const auto& sent = (*arguments)[2];
        if (!sent.is_string()) return "a diagram's source is not handed to the page as text";
        if (reply == 1 && std::string_view(sent.as_string()) != source) return "the page gets another source than the diagram's";
        const auto& requestId = (*arguments)[4];
        // The page's reply: the input's, answering the call unless it names a call itself; once the
        // input has no more, a failure that ends the render.
        json::value body = json::object{{"status", "failed"}, {"reason", "SYNTAX"}, {"message", "no more replies"}};
        if (reply < parts.size()) {
            boost::system::error_code error;
            body = json::parse(parts[reply], error);
            if (error) body = json::string(parts[reply]);
        }
        if (body.is_object() && !body.as_object().contains("requestId")) body.as_object()["requestId"] = requestId;
        ++reply;
        postFromPage(MermaidGenerationWebView::messageHandlerName, json::serialize(body));
        if (!standIn.settle()) return "a diagram page's reply was not handled";
        if (ends == 0 && page->wipRequestId == std::string(requestId.is_string() ? requestId.as_string() : "")) {
            // A reply the view dropped as another call's: the page's right one follows.
            postFromPage(MermaidGenerationWebView::messageHandlerName,
                         json::serialize(json::object{{"status", "failed"}, {"reason", "SYNTAX"}, {"requestId", requestId}}));
            if (!standIn.settle()) return "a diagram page's reply was not handled";
        }
        if (reply > parts.size() + 3) break;
    }
    if (!Concurrency::MainActor::runUntil([&] { return ends > 0; }, patience)) return "a diagram's render never ended";
    Concurrency::MainActor::drain();
    if (ends != 1) return "a diagram's render ended more than once";
    if (generated->params.content != source && generated->params.content != VTMarkdownUtils::quoteMermaidLabels(source))
        return "a diagram's render names another source";
    return {};
}

}  // namespace OutsideInputChecks
