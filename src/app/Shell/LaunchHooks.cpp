/*
 * Connects replaceable sources in lower layers to the app's settings, account state and screen.
 * Apart from the stream presenter, which is created at once, install() stores functions that look
 * their value up when called, so a setting or account that changes after launch is seen at the
 * next read. The two account helpers cope with there being no signed-in account.
 */
#include "src/app/Shell/LaunchHooks.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/vendor/MonitoringClient.hpp"
#include "src/Mermaid/MermaidTaskPool.hpp"
#include "src/Views/DeviceServices/SupportCenterURLReader.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/app/Shell/AppStreamPresenter.hpp"
#include "src/app/Shell/NotificationPublisher.hpp"
#include "src/chat/ErrorInfo.hpp"
#include "src/events/VTEvent.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/foundation/ForegroundTimer.hpp"
#include "src/network/DeviceInfoManager.hpp"
#include "src/network/HttpHooks.hpp"

namespace LaunchHooks {

namespace {

// The notification's content is dropped, because the timer's environment only needs the moment of
// the event.
Combine::Publisher<Combine::Void> lifecycleEvents(const char* name) {
    return notificationPublisher(Foundation::Notification::Name{name})
        .map([](const Foundation::Notification&) { return Combine::Void{}; });
}

// Returns an empty string when there is no account, no session manager, no current session, or a
// session still of type new_, even if that session already has an id. Each check guards the
// dereference after it.
std::string currentConversationId() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context || !context->sessionManager) return "";
    const auto session = context->sessionManager->sessionChanger().currentSession.wrappedValue();
    if (!session || session->type == AppModels::SessionType::new_) return "";
    return session->id;
}

// The signed-in account as the conversations it shows, for the diagram queue.
MermaidTaskPool::AccountPublisher shownConversations() {
    return AccountManager::shared()
        .accountContext()
        .publisher()
        .map([](const AccountManager::ContextRef& context)
                 -> std::optional<MermaidTaskPool::CurrentSessionPublisher> {
            // The publishers stay nested: the outer one emits as the account context changes, and
            // its value carries a publisher that follows that account's current session. A missing
            // account is sent on as nullopt, so the queue hears of a sign-out too.
            if (!context || !context->sessionManager) return std::nullopt;
            return context->sessionManager->sessionChanger().currentSession.publisher().eraseToAnyPublisher();
        })
        .eraseToAnyPublisher();
}

}  // namespace

void install() {
    auto& hooks = HttpHooks::shared();
    hooks.powHeaderPaths = [] { return AppSettings::powHeaderPaths().value(); };
    // Texts that name no feature are dropped by the setting's reader, not matched here.
    hooks.authedPowFunctions = [] {
        // The list is rebuilt on each call, so it follows the setting's current value.
        std::vector<std::string> names;
        for (const auto function : AppSettings::authedPowFunctions())
            names.emplace_back(PowFunctions::rawValue(function));
        return names;
    };
    hooks.hifMaxRetryIntervalSecs = [] { return AppSettings::hifMaxRetryIntervalSecs().value(); };
    hooks.doubleSetting = [](std::string_view key) -> std::optional<double> {
        // A key without a reader gives nullopt, which the caller can tell apart from a setting
        // whose value is 0.
        if (auto* reader = AppSettings::doubleReader(key)) return reader->value();
        return std::nullopt;
    };
    hooks.monitoringDeviceId = [] { return Vendor::MonitoringClient::shared()->deviceID(); };
    hooks.deviceId = [] { return DeviceInfoManager::shared().deviceId(); };
    StreamPresenter::setShared(std::make_shared<AppStreamPresenter>());
    // The call returns a reference to the stored function, so assigning to its result replaces the
    // source. The inline LaTeX setting and the timer environment below work the same way.
    Sse::ErrorInfo::maxInputFileCount() = []() -> std::optional<std::int64_t> {
        return AppSettings::maxInputFiles().value();
    };
    SupportCenterURLReader::setReader([] { return AppSettings::supportCenterUrl().value(); });
    VTEvent::setCurrentChatSessionIdSource(&currentConversationId);
    MathString::newInlineLatexSetting() = [] { return AppSettings::iosNewInlineLatex().value(); };
    MermaidTaskPool::setAccountSource(&shownConversations);
    // Each call builds a fresh environment with its own publishers, and the active state is asked
    // of the application at the time of the check.
    ForegroundTimer::environmentProvider() = [] {
        ForegroundTimer::Environment environment;
        environment.willEnterForeground =
            lifecycleEvents(UIKit::UIApplicationWillEnterForegroundNotification);
        environment.didEnterBackground = lifecycleEvents(UIKit::UIApplicationDidEnterBackgroundNotification);
        environment.isApplicationActive = [] {
            return UIKit::UIApplication::shared().applicationState() == UIKit::UIApplicationState::active;
        };
        return environment;
    };
}

}  // namespace LaunchHooks
