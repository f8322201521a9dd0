// The app.
//   vantorel [--window] [--service URL] [--setting KEY=VALUE]... [--data-folder PATH]
//            [--open URL]... [--run-seconds S] [--snapshot PATH] [--signed-in-as USER_ID]
//            [--sign-in MOBILE] [--prompt TEXT]... [--model-catalogue PATH]
//            [--script conversation [--script-folder PATH] [--script-spoken-prompt TEXT]
//             [--script-service-output PATH]]
//            [--script account --script-account MOBILE --script-service-output PATH
//             [--script-send-window SECONDS] [--script-folder PATH]]
//            [--script sign-up --script-service-output PATH [--script-folder PATH] [--script-first-step N]]
// Headless (the default), it starts the app, runs its main loop for a while (two seconds unless
// --run-seconds says otherwise), prints which screen start-up picked and, with --snapshot, writes the
// screen as a PNG. With --window it shows the app in a phone-sized desktop window until it closes.
// --service sets the service's base URL (the setting "api.baseURL"); --signed-in-as stores a
// signed-in user before start-up, as if an earlier run had signed in (a developer's shortcut past the
// sign-in screens). --sign-in signs in on the login screen at start with the password in the environment
// variable VANTOREL_PASSWORD (kept off the command line, which other users can read), through the
// real sign-in request and past the welcome page. Headless, each --prompt is then typed and sent from the
// chat screen and its answer waited for; with --snapshot, the screen after each answer is written beside the
// snapshot as NAME-1.png, NAME-2.png, ...
// --script conversation plays a whole conversation headless through the chat screen's controls
// (ConversationScript.hpp), writing the screen after each step into the --script-folder (default
// "conversation-steps"), and then starts the app again on the same data folder and service to find
// the conversation; a failed step ends it with status 1. Its hold-to-talk step sends what the audio
// input (the setting "audio.inputFile") says: the words --script-spoken-prompt gives; its steps
// that send files and prompts find what the local service took in its output file. (--script
// reopen, with --script-first-step, --reopen-session and --reopen-prompt, is that second start.)
// --script account plays the account screens headless from a signed-out start (AccountScript.hpp)
// for the account of that mobile number, reading the codes the local service sends from its output
// file as they come (--script-send-window: how long the service makes a number wait for its next
// code, as the service was started with; 60 seconds without it); --script sign-up plays an e-mail
// sign-up abroad the same way (its first step numbered --script-first-step).
// --model-catalogue (test support: no request of the app fills the catalogue) gives the signed-in
// account the model catalogue of the file, a JSON array of model configurations in their wire form,
// once the launch's settings fetch is over (a settings update rebuilds the current model after it);
// the entry marked default, else the first, is the current model. It lets a person open the title's
// model menu in the window.
// --exit-after-first-chat-frame (test support for the cold-start benchmark) ends the process as soon as
// the chat screen's first frame is drawn, headless into an image surface: it prints "first chat frame
// WIDTHxHEIGHT" on standard output and a trace of start-up's steps on standard error (each step's
// CLOCK_MONOTONIC time and the process's CPU time).

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessInfo.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/net/Session.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Session/FirstFrameImages.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/app/Shell/AppDelegate.hpp"
#include "src/app/Shell/ApplicationMain.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/network/Http.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "src/storage/TokenProtection.hpp"
#include "tools/app/AccountScript.hpp"
#include "tools/app/ChatScript.hpp"
#include "tools/app/ConversationScript.hpp"

#include <link.h>
#include <time.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Start-up's steps, each with the monotonic clock (comparable with the starting process's) and the
// process's CPU time, all threads.
class StartupTrace {
  public:
    void step(const char* name) {
        if (!enabled) return;
        timespec wall{}, cpu{};
        ::clock_gettime(CLOCK_MONOTONIC, &wall);
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        steps_.push_back({name, nanoseconds(wall), nanoseconds(cpu)});
    }
    void print() const {
        for (const auto& s : steps_)
            std::fprintf(stderr, "startup-step %s monotonic_ns=%lld cpu_ns=%lld\n", s.name, s.wall, s.cpu);
    }
    bool enabled = false;

  private:
    struct Step {
        const char* name;
        long long wall;
        long long cpu;
    };
    static long long nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }
    std::vector<Step> steps_;
};

StartupTrace& startupTrace() {
    static StartupTrace trace;
    return trace;
}

// The launch's and the scene connection's own steps, named for the trace.
const char* traceName(AppDelegate::LaunchStep step) {
    using Step = AppDelegate::LaunchStep;
    switch (step) {
        case Step::ipLocation: return "launch: ip location";
        case Step::blockMathRenderer: return "launch: math renderer";
        case Step::pathListener: return "launch: path listener";
        case Step::keyValueStorage: return "launch: key-value storage";
        case Step::thirdPartySDKs: return "launch: outside clients";
        case Step::thirdPartySDKsWaiting: return "launch: outside clients wait";
        case Step::regionManager: return "launch: region manager";
        case Step::guestManager: return "launch: guest manager";
        case Step::googleSignInRestore: return "launch: sign-in restore";
        case Step::weChatRegistration: return "launch: chat client";
        case Step::lifecycleReports: return "launch: lifecycle reports";
        case Step::methodExchanges:
            return "launch: view hooks";
    }
    return "launch: step";
}
const char* traceName(SceneDelegate::ConnectStep step) {
    using Step = SceneDelegate::ConnectStep;
    switch (step) {
        case Step::window: return "scene: window";
        case Step::storedThemeOnWindow: return "scene: theme on window";
        case Step::rootViewController: return "scene: root screen";
        case Step::toastWindows: return "scene: toast windows";
        case Step::sceneHandedOut: return "scene: handed out";
        case Step::keyAndVisible: return "scene: key and visible";
        case Step::launchUpdateCheck: return "scene: update check";
        case Step::storedThemeOnAdapters: return "scene: theme on adapters";
        case Step::themeObserver: return "scene: theme observer";
        case Step::launchURLs: return "scene: links";
    }
    return "scene: step";
}

// The app's start, with the launch's and the connection's steps in the trace when it is on.
ApplicationMain startApplication(const std::vector<std::string>& urls) {
    if (!startupTrace().enabled) return ApplicationMain::start({}, urls);
    AppDelegate::Environment launch;
    launch.didRunStep = [](AppDelegate::LaunchStep step) { startupTrace().step(traceName(step)); };
    SceneDelegate::Environment connection;
    connection.didRunStep = [](SceneDelegate::ConnectStep step) { startupTrace().step(traceName(step)); };
    return ApplicationMain::start(std::make_shared<AppDelegate>(std::move(launch)),
                                  std::make_shared<SceneDelegate>(std::move(connection)), {}, urls);
}

// "startup-libraries N name name ...": the shared libraries mapped when the first frame is drawn.
void printMappedLibraries() {
    std::vector<std::string> names;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* into) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            if (!path.empty())
                static_cast<std::vector<std::string>*>(into)->emplace_back(path.substr(path.rfind('/') + 1));
            return 0;
        },
        &names);
    std::fprintf(stderr, "startup-libraries %zu", names.size());
    for (const auto& name : names) std::fprintf(stderr, " %s", name.c_str());
    std::fputc('\n', stderr);
}

// Runs frames until the chat screen is up, draws it once as the screen would, then ends the process.
[[noreturn]] void exitAfterFirstChatFrame(const ApplicationMain& app) {
    auto& trace = startupTrace();
    const bool reached = ChatScript::runFrames(
        [&] { return ChatScript::chatScreen(*app.sceneDelegate) != nullptr; }, std::chrono::seconds(30));
    trace.step("chat screen up");
    if (!reached) {
        std::fputs("the chat screen did not come up\n", stderr);
        std::_Exit(1);
    }
    // The first frame as the window host makes it: the jobs that are ready run, the display links
    // fire, the windows are laid out; then the screen is drawn.
    Concurrency::MainActor::drain();
    UIKit::CADisplayLink::frame(Concurrency::currentMediaTime());
    for (auto* window : app.scene->windowsByLevel())
        if (!window->isHidden()) window->layoutIfNeeded();
    trace.step("first chat frame laid out");
    const auto image = Render::Snapshot::ofScene(*app.scene);
    trace.step("first chat frame drawn");
    if (!image) {
        std::fputs("the chat screen could not be drawn\n", stderr);
        std::_Exit(1);
    }
    std::printf("first chat frame %dx%d\n", image->pixelWidth(), image->pixelHeight());
    std::fflush(stdout);
    trace.print();
    printMappedLibraries();
    std::fflush(stderr);
    std::_Exit(0);
}

struct AppOptions {
    bool exitAfterFirstChatFrame = false;
    bool window = false;
    std::vector<std::string> urls;
    double runSeconds = 2;
    std::optional<std::string> snapshot;
    std::optional<std::string> signedInAs;
    std::optional<std::pair<std::string, std::string>> signIn;
    std::vector<std::string> prompts;
    std::optional<std::string> script;
    std::filesystem::path scriptFolder = "conversation-steps";
    std::string spokenPrompt;
    int scriptFirstStep = 1;
    std::string reopenSession;
    std::string reopenPrompt;
    std::string scriptAccount;
    std::filesystem::path serviceOutput;
    std::chrono::seconds sendWindow{60};
    std::optional<std::filesystem::path> modelCatalogue;
    // What a second start of the app needs to reach the same service and data.
    std::vector<std::string> sameAppArguments;
};

int usage() {
    std::fputs(
        "usage: vantorel [--version] [--window] [--service URL] [--setting KEY=VALUE]... [--data-folder "
        "PATH]\n"
        "                [--open URL]... [--run-seconds S] [--snapshot PATH] [--signed-in-as USER_ID]\n"
        "                [--sign-in MOBILE] [--prompt TEXT]... [--model-catalogue PATH]\n"
        "                [--script conversation [--script-folder PATH] [--script-spoken-prompt TEXT]\n"
        "                 [--script-service-output PATH]]\n"
        "                [--script account --script-account MOBILE --script-service-output PATH\n"
        "                 [--script-send-window SECONDS] [--script-folder PATH]]\n"
        "                [--script sign-up --script-service-output PATH [--script-folder PATH]\n"
        "                 [--script-first-step N]]\n",
        stderr);
    return 2;
}

// What start-up put on screen: the stack of the root screen, bottom first.
std::string describeRootScreen(const SceneDelegate& scene) {
    const auto root = scene.window
                          ? std::dynamic_pointer_cast<RootViewController>(scene.window->rootViewController())
                          : nullptr;
    if (!root) return "none";
    std::string text;
    for (const auto& controller : root->viewControllers()) {
        if (!text.empty()) text += " > ";
        text += controller->className();
        if (const auto* login = dynamic_cast<const LoginViewController*>(controller.get())) {
            text += login->isGuestLogin() ? " (guest)" : " (signed out)";
        }
    }
    return text;
}

void storeSignedInUser(const std::string& userId) {
    AppModels::User user;
    user.id = userId;
    user.token = "local-token-" + userId;
    TokenProtection::persistedUser(AppMMKVEngine::shared().mmkv()).setWrappedValue(user);
}

using Catalogue = std::vector<std::shared_ptr<AppModels::ModelConfig>>;

// The configurations of a JSON array in the catalogue's wire form; an error names the entry that
// does not decode.
std::expected<Catalogue, std::string> readCatalogue(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code error;
    const auto parsed = boost::json::parse(text.str(), error);
    if (error || !parsed.is_array()) return std::unexpected(path.string() + " is not a JSON array");
    Catalogue catalogue;
    for (const auto& entry : parsed.as_array()) {
        auto config = AppModels::ModelConfig::fromJSON(boost::json::serialize(entry));
        if (!config)
            return std::unexpected(path.string() + ": entry " + std::to_string(catalogue.size()) + ": " +
                                   config.error().description());
        catalogue.push_back(std::make_shared<AppModels::ModelConfig>(std::move(*config)));
    }
    if (catalogue.empty()) return std::unexpected(path.string() + " holds no configuration");
    return catalogue;
}

// The signed-in account's catalogue, after the settings fetch whose token limits would rebuild the
// current model.
bool giveCatalogue(Catalogue catalogue) {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context) return false;
    ChatScript::runFrames([] { return !RemoteSettingsManager::shared().isFetching(); },
                          std::chrono::seconds(10));
    const auto current =
        std::find_if(catalogue.begin(), catalogue.end(), [](const auto& c) { return c->isDefault; });
    context->modelConfigService->current = current != catalogue.end() ? *current : catalogue.front();
    context->modelConfigService->modelConfig = std::move(catalogue);
    return true;
}

bool writeScene(const ApplicationMain& app, const std::string& path) {
    const auto image = Render::Snapshot::ofScene(*app.scene);
    if (!image || !Render::Snapshot::writePNG(*image, path)) {
        Foundation::log(Foundation::LogLevel::error, "cannot write " + path);
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

int runHeadless(const ApplicationMain& app, const AppOptions& options) {
    for (std::size_t i = 0; i < options.prompts.size(); ++i) {
        if (!ChatScript::sendPrompt(*app.sceneDelegate, options.prompts[i], std::chrono::seconds(60))) {
            std::fprintf(stderr, "the answer to prompt %zu did not come\n", i + 1);
            if (options.snapshot) writeScene(app, *options.snapshot);
            return 1;
        }
        std::printf("answered: %s\n", options.prompts[i].c_str());
        if (options.snapshot) {
            std::filesystem::path step(*options.snapshot);
            step.replace_filename(step.stem().string() + "-" + std::to_string(i + 1) +
                                  step.extension().string());
            if (!writeScene(app, step.string())) return 1;
        }
    }
    ChatScript::runFrames([] { return false; },
                          std::chrono::milliseconds(static_cast<long long>(options.runSeconds * 1000)));
    std::printf("root screen: %s\n", describeRootScreen(*app.sceneDelegate).c_str());
    if (options.snapshot && !writeScene(app, *options.snapshot)) return 1;
    return 0;
}

int runScript(const ApplicationMain& app, const AppOptions& options) {
    std::error_code error;
    std::filesystem::create_directories(options.scriptFolder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s\n", options.scriptFolder.c_str());
        return 1;
    }
    ConversationScript::Options script;
    script.folder = options.scriptFolder;
    script.firstStep = options.scriptFirstStep;
    script.spokenPrompt = options.spokenPrompt;
    script.serviceOutput = options.serviceOutput;
    int status = 0;
    if (*options.script == "account" || *options.script == "sign-up") {
        AccountScript::Options account;
        account.folder = options.scriptFolder;
        account.mobile = options.scriptAccount;
        account.serviceOutput = options.serviceOutput;
        account.sendWindow = options.sendWindow;
        account.firstStep = options.scriptFirstStep;
        const auto road = *options.script == "account" ? AccountScript::runAccount : AccountScript::runSignUp;
        status = road(*app.sceneDelegate, *app.scene, account);
    } else if (*options.script == "reopen") {
        status = ConversationScript::runReopen(*app.sceneDelegate, *app.scene, script, options.reopenSession,
                                               options.reopenPrompt);
    } else {
        script.reopenCommand.push_back("/proc/self/exe");
        for (const auto& argument : options.sameAppArguments) script.reopenCommand.push_back(argument);
        status = ConversationScript::runConversation(*app.sceneDelegate, *app.scene, script);
    }
    // A fault after the last step fails the run too.
    if (const auto fault = ChatScript::takeLayoutFault(); fault && status == 0) {
        std::fprintf(stderr, "the script's end failed: %s\n", fault->c_str());
        status = 1;
    }
    return status;
}

// What the first frame would otherwise wait for on the main thread is made beside the launch: the chat
// screen's icons and the cipher that opens the stored sign-in. Each is made once for the process,
// whichever thread comes first. The trusted certificates are read by the first transfer, after it.
void warmUpBesideLaunch() {
    UIKit::UIImage::prefetchNamed(chatScreenFirstFrameImages());
    std::thread([] { Crypto::AesGcm::prepare(); }).detach();
}

// Runs the job once the first frame is on the screen.
void afterFirstFrame(std::function<void()> job) {
    // A link fires in a frame before it is drawn: the job it posts runs once that frame is on the screen.
    auto link = UIKit::CADisplayLink::make([job = std::move(job)](UIKit::CADisplayLink& self) {
        self.invalidate();
        Concurrency::MainActor::post(job);
    });
    link->addToMainRunLoop();
}

// The network library loads once the first frame is up; the launch's requests wait for it. A run that
// draws no frame waits a second at most.
void loadNetworkLibraryAfterFirstFrame() {
    Net::Session::holdNetworkLibrary(std::chrono::seconds(1));
    afterFirstFrame([] { Net::Session::releaseNetworkLibrary(); });
}

int runWindow() {
    auto host = Render::WindowHost::open({});
    if (!host) {
        Foundation::log(Foundation::LogLevel::error, "cannot open a window: " + host.error());
        return 1;
    }
    (*host)->run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    startupTrace().enabled =
        std::find(argv + 1, argv + argc, std::string_view("--exit-after-first-chat-frame")) != argv + argc;
    startupTrace().step("main");
    AppOptions options;
    auto& settings = Foundation::Settings::shared();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--version") {
            std::puts("vantorel 0.1.0");
            return 0;
        } else if (argument == "--window") {
            options.window = true;
        } else if (argument == "--exit-after-first-chat-frame") {
            options.exitAfterFirstChatFrame = true;
        } else if (argument == "--service" && hasValue) {
            options.sameAppArguments.insert(options.sameAppArguments.end(), {argv[i], argv[i + 1]});
            settings.set("api.baseURL", std::string(argv[++i]));
        } else if (argument == "--setting" && hasValue) {
            options.sameAppArguments.insert(options.sameAppArguments.end(), {argv[i], argv[i + 1]});
            const std::string_view pair = argv[++i];
            const auto equals = pair.find('=');
            if (equals == std::string_view::npos || equals == 0) return usage();
            settings.set(pair.substr(0, equals), std::string(pair.substr(equals + 1)));
        } else if (argument == "--data-folder" && hasValue) {
            options.sameAppArguments.insert(options.sameAppArguments.end(), {argv[i], argv[i + 1]});
            Foundation::FileLocations::setApplicationDataDirectory(std::filesystem::path(argv[++i]));
        } else if (argument == "--open" && hasValue) {
            options.urls.emplace_back(argv[++i]);
        } else if (argument == "--run-seconds" && hasValue) {
            char* end = nullptr;
            options.runSeconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(options.runSeconds >= 0)) return usage();
        } else if (argument == "--snapshot" && hasValue) {
            options.snapshot = argv[++i];
        } else if (argument == "--signed-in-as" && hasValue) {
            options.signedInAs = argv[++i];
        } else if (argument == "--sign-in" && hasValue) {
            // Read once and cleared from the process: nothing started later (the browser, a second
            // run) inherits it, and the environment block no longer shows it.
            auto password = Foundation::ProcessInfo::takeEnvironmentSecret("VANTOREL_PASSWORD");
            if (!password) {
                std::fputs("--sign-in needs the password in VANTOREL_PASSWORD\n", stderr);
                return 2;
            }
            options.signIn.emplace(argv[++i], *password);
            Foundation::ProcessInfo::wipe(*password);
        } else if (argument == "--prompt" && hasValue) {
            options.prompts.emplace_back(argv[++i]);
        } else if (argument == "--script" && hasValue) {
            options.script = argv[++i];
            if (*options.script != "conversation" && *options.script != "reopen" && *options.script != "account" &&
                *options.script != "sign-up")
                return usage();
        } else if (argument == "--script-folder" && hasValue) {
            options.scriptFolder = argv[++i];
        } else if (argument == "--script-spoken-prompt" && hasValue) {
            options.spokenPrompt = argv[++i];
        } else if (argument == "--script-first-step" && hasValue) {
            options.scriptFirstStep = std::atoi(argv[++i]);
            if (options.scriptFirstStep < 1) return usage();
        } else if (argument == "--reopen-session" && hasValue) {
            options.reopenSession = argv[++i];
        } else if (argument == "--script-account" && hasValue) {
            options.scriptAccount = argv[++i];
        } else if (argument == "--script-service-output" && hasValue) {
            options.serviceOutput = argv[++i];
        } else if (argument == "--script-send-window" && hasValue) {
            // As the local service reads its --send-window.
            const std::string_view value = argv[++i];
            std::int64_t seconds = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (error != std::errc() || end != value.data() + value.size() || seconds < 0 || seconds > 3600)
                return usage();
            options.sendWindow = std::chrono::seconds(seconds);
        } else if (argument == "--reopen-prompt" && hasValue) {
            options.reopenPrompt = argv[++i];
        } else if (argument == "--model-catalogue" && hasValue) {
            options.sameAppArguments.insert(options.sameAppArguments.end(), {argv[i], argv[i + 1]});
            options.modelCatalogue = argv[++i];
        } else {
            return usage();
        }
    }
    if (const auto refused = Http::refusedServiceAddress()) {
        std::fprintf(stderr, "%s\n", refused->c_str());
        return 2;
    }
    std::optional<Catalogue> catalogue;
    if (options.modelCatalogue) {
        auto read = readCatalogue(*options.modelCatalogue);
        if (!read) {
            std::fprintf(stderr, "%s\n", read.error().c_str());
            return 2;
        }
        catalogue = std::move(*read);
    }
    if (options.signedInAs) storeSignedInUser(*options.signedInAs);
    if (options.signIn) {
        // A scripted start has agreed to the terms and seen the one-time welcome page.
        auto& storage = APPKVStorage::shared();
        storage.setPrivacyAgree(true);
        // As the consent alert's agreement does: the anti-fraud identifier waits for it.
        storage.enableDataCollectionIfAgreed();
        storage.setAppWelcomeShowed(true);
    }

    // A run that will draw the screen makes the frame's pixels while it starts, as the window host does
    // from its opening.
    if (options.exitAfterFirstChatFrame || (options.snapshot && !options.window && !options.script))
        Render::Snapshot::prepareScreen();
    warmUpBesideLaunch();
    loadNetworkLibraryAfterFirstFrame();
    // What the browser's start asks of the system (a fork of the whole app) is asked beside the app
    // once its first frame is up, before any diagram can want the browser.
    afterFirstFrame([] { WebKit::WKWebView::prepareBrowserProcess(); });
    startupTrace().step("arguments read");
    // A scripted run watches the layout from the start: the sign-in screens count too.
    if (options.script) ChatScript::watchLayoutFaults();
    // The views built at launch take their hairlines from the scale the window will draw at.
    if (options.window) UIKit::UIScreen::main().setDrawingScale(Render::WindowHost::Options{}.windowScale);
    const auto app = startApplication(options.urls);
    startupTrace().step("application started");
    if (options.signIn) {
        const bool signedIn = ChatScript::signIn(*app.sceneDelegate, options.signIn->first,
                                                 options.signIn->second, std::chrono::seconds(20));
        Foundation::ProcessInfo::wipe(options.signIn->second);
        if (!signedIn) {
            std::fputs("the sign-in did not reach the chat screen\n", stderr);
            std::fflush(stderr);
            WebKit::WKWebView::endBrowserProcess();
            std::_Exit(1);
        }
    }
    if (catalogue && !giveCatalogue(std::move(*catalogue))) {
        std::fputs("--model-catalogue needs a signed-in account\n", stderr);
        std::fflush(stderr);
        WebKit::WKWebView::endBrowserProcess();
        std::_Exit(1);
    }
    if (options.exitAfterFirstChatFrame) exitAfterFirstChatFrame(app);
    const int status = options.window   ? runWindow()
                       : options.script ? runScript(app, options)
                                        : runHeadless(app, options);
    // The app's objects live until the process ends, as on the phone: nothing is torn down but the
    // browser, whose profile folder would be left behind. The app is told first, so that what it
    // keeps is whole on disk.
    UIKit::UIApplication::shared().terminate();
    WebKit::WKWebView::endBrowserProcess();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
