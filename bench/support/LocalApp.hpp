#pragma once

// The whole app in this process as a person runs it: started by its own start-up code, signed in,
// shown in a desktop window host (SDL's dummy video driver: no display needed) whose frames are the
// app's main loop, against the local service on loopback over HTTPS on the service's own thread.
// The chat screen's answers come from the recordings given to the constructor. The user is signed in
// with a token the service's own accounts issued, and every route a signed-in user asks takes only
// such tokens, as the local service's program runs it.

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json.hpp>

#include "platform/concurrency/Clock.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/net/TrustedCertificates.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/app/Shell/ApplicationMain.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/network/RSABodyEncryptor.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "src/storage/TokenProtection.hpp"
#include "tools/local-service/AccountRoutes.hpp"
#include "tools/local-service/AccountStore.hpp"
#include "tools/local-service/AnswerScripts.hpp"
#include "tools/local-service/BodyDecryptor.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/UpdateService.hpp"

namespace BenchSupport {

// A recorded answer the local service plays back: the prompt, the ids, then one delta of text every
// pauseMs milliseconds, then the end.
inline std::string pacedRecording(const std::string& prompt, const std::vector<std::string>& deltas,
                                  int pauseMs) {
    const auto event = [](const boost::json::object& data) {
        return "data: " + boost::json::serialize(data) + "\n\n";
    };
    std::string out = ": prompt: " + prompt + "\n";
    out += "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n";
    out +=
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\","
        "\"status\":\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        out += ": pause " + std::to_string(pauseMs) + "\n";
        if (i == 0)
            out += event({{"p", "response/fragments/-1/content"}, {"o", "APPEND"}, {"v", deltas[i]}});
        else
            out += event({{"v", deltas[i]}});
    }
    out += event({{"p", "response/status"}, {"o", "SET"}, {"v", "FINISHED"}});
    out += "event: finish\ndata: {}\n\n";
    return out;
}

[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

inline std::filesystem::path newFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("vt-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) fail("cannot make a folder for " + name);
    return pattern;
}

class LocalApp {
  public:
    // `recordings` maps file names to the recorded streams (each starting with its ": prompt:" line).
    explicit LocalApp(const std::string& name, const std::map<std::string, std::string>& recordings)
        : folder_(newFolder(name)), server_(serverOptions()) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        Foundation::FileLocations::setApplicationDataDirectory(folder_ / "data");

        auto accounts = LocalService::AccountStore::open(folder_ / "accounts.sqlite");
        if (!accounts) fail("cannot open the service's accounts: " + accounts.error());
        accounts_ = std::move(*accounts);
        const auto account = accounts_->create("local@example.com", "", "");
        if (!account) fail("cannot make the service's account: " + account.error());
        const auto token = accounts_->openSession(account->id);
        if (!token) fail("cannot open a session of the service's account");
        const LocalService::AccountOfToken accountOfToken =
            [store = accounts_.get()](std::string_view asked) -> std::optional<std::string> {
            const auto owner = store->accountForToken(asked);
            return owner ? std::optional(owner->id) : std::nullopt;
        };

        LocalService::installDefaultRoutes(server_);
        LocalService::installAccountRoutes(server_, {.accountOfToken = accountOfToken});
        LocalService::installUpdateRoutes(server_, {.latestVersion = "0.1.0"});
        pow_.emplace(server_, LocalService::PowService::Options{.accountOfToken = accountOfToken});
        LocalService::ConversationService::Options conversationOptions;
        conversationOptions.clockStart = std::floor(
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
        conversationOptions.accountOfToken = accountOfToken;
        conversations_.emplace(server_, conversationOptions);
        completions_.emplace(server_,
                             LocalService::CompletionService::Options{.accountOfToken = accountOfToken});
        completions_->setRecorder([this](const LocalService::CompletionService::Exchange& exchange) {
            conversations_->recordExchange(exchange);
        });
        const auto answers = folder_ / "answers";
        std::filesystem::create_directories(answers);
        for (const auto& [file, text] : recordings) std::ofstream(answers / file) << text;
        auto scripts = LocalService::AnswerScripts::load(answers.string());
        if (!scripts) fail(scripts.error());
        completions_->setAnswerScripts(std::make_shared<LocalService::AnswerScripts>(std::move(*scripts)));

        auto decryptor = LocalService::BodyDecryptor::generate();
        if (!decryptor) fail("cannot make the service's key");
        const auto certificate = folder_ / "certificate.pem";
        std::ofstream(certificate) << tls_.certificatePem;
        auto& settings = Foundation::Settings::shared();
        settings.set("api.baseURL", server_.baseUrl());
        settings.set(RSABodyEncryptor::publicKeySetting, decryptor->publicKeyBase64());
        settings.set(Net::TrustedCertificates::fileSetting, certificate.string());

        // As an earlier run that signed in and agreed to the terms leaves the app.
        AppModels::User user;
        user.id = "bench-user";
        user.token = *token;
        TokenProtection::persistedUser(AppMMKVEngine::shared().mmkv()).setWrappedValue(user);
        auto& storage = APPKVStorage::shared();
        storage.setPrivacyAgree(true);
        storage.enableDataCollectionIfAgreed();
        storage.setAppWelcomeShowed(true);
    }

    ~LocalApp() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    LocalApp(const LocalApp&) = delete;
    LocalApp& operator=(const LocalApp&) = delete;

    // Runs the app's start-up and opens the window host; `afterFrame` is called at the end of every
    // frame from then on, with the frame's end.
    void start() {
        app_.emplace(ApplicationMain::start({}, {}));
        auto host = Render::WindowHost::open({});
        if (!host) fail("cannot open the window host: " + host.error());
        host_ = std::move(*host);
    }

    // One turn of the window host's main loop, as its run() turns it: at rest it sleeps until a job
    // comes, or the deadline.
    void frame(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt) {
        if (!host_->turn(until)) return;
        const auto end = std::chrono::steady_clock::now();
        ++frames_;
        if (afterFrame) afterFrame(end);
    }

    bool runFrames(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame(end);
        }
        return true;
    }

    // The frame interval of the app's display: one over the screen's maximum rate.
    static double interval() { return 1.0 / std::max(1, UIKit::UIScreen::main().maximumFramesPerSecond()); }

    std::shared_ptr<SessionViewController> chatScreen() const {
        const auto& window = app_->sceneDelegate->window;
        const auto root =
            window ? std::dynamic_pointer_cast<RootViewController>(window->rootViewController()) : nullptr;
        if (!root || root->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<SessionViewController>(root->viewControllers().back());
    }

    // Waits for the chat screen, types the prompt in its field and sends it.
    void sendPrompt(const std::string& prompt) {
        if (!runFrames([&] { return chatScreen() != nullptr; }, std::chrono::seconds(30)))
            fail("the chat screen did not come");
        runFrames([] { return false; }, std::chrono::milliseconds(300));
        const auto& page = chatScreen()->main();
        auto* composer = page->composer();
        if (!composer) fail("the chat screen has no composer");
        const auto& field = composer->textInputView()->textView();
        field->becomeFirstResponder();
        field->insertText(prompt);
        runFrames([] { return false; }, std::chrono::milliseconds(100));
        composer->onSendTapped();
    }

    bool streaming() const {
        const auto screen = chatScreen();
        return screen && screen->main()->viewModel()->sessionBinding.hasStoppableStream.wrappedValue();
    }

    UIKit::UIWindow& window() const { return *app_->sceneDelegate->window; }
    LocalService::CompletionService& completions() { return *completions_; }
    int frames() const { return frames_; }

    std::function<void(std::chrono::steady_clock::time_point)> afterFrame;

  private:
    LocalService::Server::Options serverOptions() {
        tls_ = LocalService::TlsIdentity::makeSelfSigned();
        return {.tls = tls_, .port = 0};
    }

    std::filesystem::path folder_;
    LocalService::TlsIdentity tls_;
    // Outlives the server, whose routes ask it.
    std::unique_ptr<LocalService::AccountStore> accounts_;
    LocalService::Server server_;
    std::optional<LocalService::PowService> pow_;
    std::optional<LocalService::ConversationService> conversations_;
    std::optional<LocalService::CompletionService> completions_;
    std::optional<ApplicationMain> app_;
    std::unique_ptr<Render::WindowHost> host_;
    int frames_ = 0;
};

}  // namespace BenchSupport
