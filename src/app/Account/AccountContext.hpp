#pragma once

#include "platform/combine/PassthroughSubject.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/app/Account/LaunchTaskRunner.hpp"
#include "src/models/AppModels/MuteInfo.hpp"
#include "src/app/Settings/SearchStateTrigger.hpp"
#include "src/chat/StreamAccount.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/ExpirableResourcePreFetcher.hpp"
#include "src/foundation/MachTime.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/network/ChallengResponse.hpp"
#include "src/network/Http.hpp"
#include "src/network/PowError.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Api;
class ModelConfigService;
class SessionManager;
class SingleUserDatabase;
class SingleUserKV;
namespace Sse {
struct Transaction;
}

// The runtime context of one signed-in user: the account's HTTP client and API facade, its database
// and key-value store, the model catalogue, the conversation list, the prefetched proof-of-work
// answers and sessions, and the published per-user state. Screens, view models and the stream engine
// take their clients and stores from it. Main actor only; its own tasks hold it weakly.
class AccountContext final : public LaunchTaskRunner,
                             public StreamAccount,
                             public std::enable_shared_from_this<AccountContext> {
  public:
    enum class InputMode : std::uint8_t { text = 0, voice = 1 };

    // How the composer takes voice input. Stored as an object with exactly these seven keys, all
    // required when read back.
    struct InputConfig {
        bool voiceEnable = true;
        bool defaultVoice = false;
        std::int64_t maxDurationMs = 60000;
        std::int64_t recordStopDelayMs = 0;
        std::int64_t voiceGestureDurationMs = 100;
        std::int64_t voiceMaskAppearDurationMs = 150;
        bool showKeyboardIfNotTriggerVoiceMask = true;

        static InputConfig defaultConfig() { return {}; }
        static InputConfig decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
        friend bool operator==(const InputConfig&, const InputConfig&) = default;
    };

    // One speech-recognition language: {"label", "code"}, both required.
    struct AudioInputLanguage {
        std::string label;
        std::string code;
        static AudioInputLanguage decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
        friend bool operator==(const AudioInputLanguage&, const AudioInputLanguage&) = default;
    };

    // A conversation created ahead of use.
    struct PrefetchedSession {
        std::shared_ptr<AppModels::Session> session;
        MachTime requestTime;
        MachTime expiredAt;

        // The session titled "sessionInitTitle", idle, counted as loaded, with its virtual root.
        PrefetchedSession(const ServerModels::Session& server, MachTime requestTime, MachTime expiredAt);
    };

    using PowError = ::PowError;
    using PowResult = StreamAccount::PowResult;
    using PowPool = ExpirableResourcePreFetcher<AppModels::ChallengResponse, PowError>;
    using SessionPool = ExpirableResourcePreFetcher<PrefetchedSession, Http::BizResponseError>;

    // The link state the chat screens follow.
    class LaunchTaskInfo {
      public:
        // Why the composer takes or gives up focus; the chat page's scenes of the same names.
        enum class FocusInputScene { launchTaskNewChat, launchTaskOpenShare };
        enum class UnfocusInputScene { launchTaskNewChat, launchTaskOpenShare };
        struct FocusAction {
            bool focus = true;  // false: unfocus
            FocusInputScene focusScene = FocusInputScene::launchTaskNewChat;
            UnfocusInputScene unfocusScene = UnfocusInputScene::launchTaskNewChat;
            static FocusAction makeFocus(FocusInputScene scene) { return {true, scene, {}}; }
            static FocusAction makeUnfocus(UnfocusInputScene scene) { return {false, {}, scene}; }
            friend bool operator==(const FocusAction&, const FocusAction&) = default;
        };

        std::optional<std::string> waitingShareId;
        // The Bool: whether the application was active when it was sent.
        const Combine::PassthroughSubject<bool> dismissPresentPagesPublisher;
        const Combine::PassthroughSubject<bool> hideSideBarPublisher;
        const Combine::PassthroughSubject<FocusAction> focusInputPublisher;
    };

    // init(user:): builds the context, then starts the user refresh and the voice-settings fetch.
    static std::shared_ptr<AccountContext> make(AppModels::User user);

    struct Token {};  // make() is the way to create one
    AccountContext(Token, AppModels::User user);
    ~AccountContext() override;
    AccountContext(const AccountContext&) = delete;
    AccountContext& operator=(const AccountContext&) = delete;

    std::shared_ptr<Http> http;
    std::shared_ptr<Api> api;
    std::shared_ptr<SessionManager> sessionManager;
    std::shared_ptr<SingleUserDatabase> db;
    std::shared_ptr<SingleUserKV> kv;
    bool kvIsNew = false;
    std::shared_ptr<ModelConfigService> modelConfigService;
    CurrentValuePublished<InputMode> inputMode{InputMode::text};
    CurrentValuePublished<InputConfig> inputConfig{InputConfig::defaultConfig()};
    std::shared_ptr<LaunchTaskInfo> launchTaskInfo;
    std::unique_ptr<PowPool> powFetcher;
    std::unique_ptr<SessionPool> sessionFetcher;
    CurrentValuePublished<std::optional<MuteInfo>> muteInfo{std::nullopt};

    const AppModels::User& user() const { return user_; }
    // Every change after creation is persisted (persistUser).
    void setUser(AppModels::User user);

    // The user record (refreshed from the service, or given by a screen).
    Concurrency::Task<std::expected<void, Http::BizResponseError>> refreshUser();
    void updateUser(const AppModels::User& user);
    void syncUserMuteState();

    // Removes the user's row of the app-wide user table and every file named by the user's id.
    void deleteLocalData();
    // Ends every stream of every listed conversation: attempts being prepared run their stop, running
    // streams are cancelled, and the tables are emptied at once.
    void stopAllStreams();

    // The search toggle at launch, at sign-in and by the service's trigger.
    void applySearchStateOnLaunch();
    void applySearchStateOnLogin();
    bool applySearchStateTrigger(AppSettings::SearchStateTrigger::Trigger trigger);

    // Proof of work and sessions.
    Concurrency::Task<PowResult> fetchPowChallenge() override;
    Concurrency::Task<std::expected<std::shared_ptr<AppModels::Session>, Http::BizResponseError>>
    createSession(const Sse::Transaction& transaction) override;

    // What the stream engine asks of the account.
    std::shared_ptr<Api> streamApi() const override { return api; }
    std::shared_ptr<StreamSessionList> streamSessionList() const override;
    Sse::AutoResumeTiming autoResumeTiming() const override;
    double autoResumeRequestTimeoutMs() const override;
    bool allowFileWithSearch() const override;
    // The mute is published and written to the user record.
    void applyMute(const MuteInfo& mute) override;
    // Signs out whoever is signed in, as the service's sign-out codes do everywhere.
    void logOut() override;

    // Link tasks.
    void run(const LaunchTask& task) override;
    bool tryRun(const LaunchTask& task) override;
    void openSharedConversation(const std::string& shareId);

    // Starts the voice-settings fetch (once, at creation).
    void fetchVoiceConfig();

    // The typed reads of the voice settings' entries.
    static std::optional<bool> boolSetting(const std::string& key,
                                           const std::map<std::string, boost::json::value>& entries);
    static std::optional<std::int64_t> intSetting(const std::string& key,
                                                  const std::map<std::string, boost::json::value>& entries);
    static std::optional<std::vector<std::map<std::string, std::string>>> dictionaryListSetting(
        const std::string& key, const std::map<std::string, boost::json::value>& entries);

    // Sessions: one created request, with its lifetime.
    static Concurrency::Task<std::expected<PrefetchedSession, Http::BizResponseError>>
    createPrefetchedSession(std::shared_ptr<Api> api, std::optional<Http::RetrySetting> retry,
                            double timeout);
    static constexpr double sessionCreateTimeout = 5;
    static constexpr Http::RetrySetting sessionPrefetchRetry{3, 1.0, 1.0,
                                                             std::numeric_limits<double>::infinity()};

  private:
    void persistUser(const AppModels::User& previous);
    void applySearchState(const std::string& setting, VTEvent::Properties::SearchToggleReason source);
    void startUserRefresh();
    void sendLaunchTaskFocus(LaunchTaskInfo::FocusInputScene focus,
                             LaunchTaskInfo::UnfocusInputScene unfocus);

    AppModels::User user_;
};
