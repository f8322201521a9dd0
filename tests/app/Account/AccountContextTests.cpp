/*
 * Tests what an AccountContext makes of its inputs: the user record, the served settings and the
 * values an earlier run stored. Most tests set up routes on a local server or seed the per-user
 * store, create a context through AccountManager or directly, and compare the published state with
 * the persisted state. Work that depends on server answers finishes on the main loop, so those
 * tests wait with runMainUntil; state read straight after creation comes from local data.
 * Table-driven tests that sign in give each row its own user id, which keeps stored values of one
 * row out of the next.
 */
#include "platform/foundation/NotificationCenter.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/models/AppModels/MuteInfo.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "tests/app/Account/AccountFixture.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace AccountContextTests {

namespace {

// The email differs from the one the routes serve, so a test can tell the record given at sign-in
// from the refreshed one.
AppModels::User signedInUser(std::string id, std::string token) {
    AppModels::User user;
    user.id = std::move(id);
    user.token = std::move(token);
    user.email = "before@example.com";
    return user;
}

class AccountContextCreation : public AccountFixture {
  protected:
    // The routes are filled in before the base set-up runs. A test that changes them afterwards
    // calls installAccountRoutes again to make the server use the new values.
    void SetUp() override {
        routes.userId = "u-1";
        routes.email = "fresh@example.com";
        routes.voiceSettingsJson =
            R"({"version":1,"settings":{"voice_input_enabled":{"id":1,"value":true},)"
            R"("input_default_voice":{"id":2,"value":true},"max_duration_ms":{"id":3,"value":30000},)"
            R"("languages":{"id":4,"value":[{"name":"English","code":"en"},{"name":"French","code":"fr"}]}}})";
        AccountFixture::SetUp();
    }
};

TEST_F(AccountContextCreation, SignInBuildsTheContextThenRefreshesTheUserAndFetchesTheVoiceSettings) {
    int profileChanges = 0;
    // Observing starts before the sign-in, so the notification of the refresh cannot slip by
    // uncounted.
    auto observing = Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::changeProfile, nullptr, [&](const Foundation::Notification&) { ++profileChanges; });

    const auto context = AccountManager::shared().login(signedInUser("u-1", tokenOf("u-1")));
    ASSERT_TRUE(context);
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue(), context);
    ASSERT_TRUE(context->http && context->api && context->db && context->kv && context->modelConfigService &&
                context->sessionManager);
    EXPECT_TRUE(context->kvIsNew);
    EXPECT_FALSE(context->powFetcher);  // the remote settings do not ask for pools
    EXPECT_FALSE(context->sessionFetcher);

    // The user record and the voice settings come from separate requests, so both are awaited
    // without assuming an order. The email shows that the first arrived, and 30000 in place of the
    // default 60000 shows the second.
    ASSERT_TRUE(runMainUntil([&] {
        return context->user().email == "fresh@example.com" &&
               context->inputConfig.wrappedValue().maxDurationMs == 30000;
    }));
    EXPECT_EQ(profileChanges, 1);
    const auto config = context->inputConfig.wrappedValue();
    EXPECT_TRUE(config.voiceEnable);
    EXPECT_TRUE(config.defaultVoice);

    bool userAsked = false;
    bool voiceAsked = false;
    for (const auto& request : server.requests()) {
        if (request.path == "/api/v0/users/current") {
            userAsked = true;
            EXPECT_EQ(request.header("authorization"), "Bearer " + tokenOf("u-1"));
        }
        // The path alone is not enough; only a request with the voice scope in its query counts.
        if (request.path == "/api/v0/client/settings" &&
            request.query.find("scope=voice") != std::string::npos) {
            voiceAsked = true;
        }
    }
    EXPECT_TRUE(userAsked);
    EXPECT_TRUE(voiceAsked);
    // The refreshed record is what the next launch restores.
    const auto persisted = AccountManager::shared().persistedUser();
    ASSERT_TRUE(persisted);
    EXPECT_EQ(persisted->email, "fresh@example.com");

    // The same user again finds the stores of the first, and the stored voice settings start it in voice.
    const auto again = AccountContext::make(signedInUser("u-1", tokenOf("u-1")));
    EXPECT_FALSE(again->kvIsNew);
    // Read without running the main loop, so the 30000 comes from the store the first context
    // wrote and not from a new answer.
    EXPECT_EQ(again->inputConfig.wrappedValue().maxDurationMs, 30000);
    EXPECT_EQ(again->inputMode.wrappedValue(), AccountContext::InputMode::voice);
}

// The proof-of-work pool is held between 1 and 10 and the session pool between 1 and 5. So 50
// gives 10 and -3 gives 1, while 0 gives 1 and 9 gives 5; the last row, 4 and 3, lies inside both
// ranges and passes unchanged.
TEST_F(AccountContextCreation, PoolSizesAreKeptInTheirRanges) {
    struct Row {
        std::int64_t powCount, sessionCount;
        std::size_t powPool, sessionPool;
    };
    for (const auto& row : {Row{50, 0, 10, 1}, Row{-3, 9, 1, 5}, Row{4, 3, 4, 3}}) {
        // Clears what the previous row applied, so each context sees only its own counts.
        RemoteSettingsManager::shared().resetForTesting();
        // One switch is served as true and the other as the number 1; both must turn their fetcher
        // on.
        applySettings(R"({"pow_prefetch":{"id":1,"value":true},"session_prefetch":{"id":2,"value":1},)"
                      R"("pow_prefetch_count":{"id":3,"value":)" +
                      std::to_string(row.powCount) + R"(},"session_prefetch_count":{"id":4,"value":)" +
                      std::to_string(row.sessionCount) + "}}");
        const auto context =
            std::make_shared<AccountContext>(AccountContext::Token{}, signedInUser("u-2", tokenOf("u-2")));
        ASSERT_TRUE(context->powFetcher && context->sessionFetcher);
        EXPECT_EQ(context->powFetcher->fetchers.size(), row.powPool) << row.powCount;
        EXPECT_EQ(context->sessionFetcher->fetchers.size(), row.sessionPool) << row.sessionCount;
        // Stops the fetching of this row's pools before the next row replaces the settings.
        context->powFetcher->cancelAll();
        context->sessionFetcher->cancelAll();
    }
}

// For user 12 the names that go are "12" itself and those starting with "12.", at any depth. A
// bare prefix test would also take 123.db and 12x, which belong to others, and a substring test
// would take x12.db.
TEST_F(AccountContextCreation, DeletingLocalDataRemovesOnlyTheUsersOwnFilesInsideTheDataFolder) {
    const auto documents = LocalFiles::documentsDirectory();
    const auto outside = folder_ / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(documents / "nested");
    const auto touch = [](const std::filesystem::path& path) { std::ofstream(path) << "x"; };
    for (const char* name :
         {"12", "12.db-extra", "12.json", "123.db", "12x", "x12.db", "nested/12.cache", "nested/123"}) {
        touch(documents / name);
    }
    touch(outside / "12.db");
    // The link carries a name that matches, so the link itself must go. Its target lies outside
    // the data folder, and the 12.db in there must survive, which fails if the deletion follows
    // links.
    std::filesystem::create_directory_symlink(outside, documents / "12.link");

    const auto context =
        std::make_shared<AccountContext>(AccountContext::Token{}, signedInUser("12", tokenOf("12")));
    context->deleteLocalData();

    std::set<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents)) {
        const auto name = std::filesystem::relative(entry.path(), documents).string();
        // Other files in the folder are left out of the comparison; every name made above that
        // matters here contains "12".
        if (name.find("12") != std::string::npos) left.insert(name);
    }
    EXPECT_EQ(left, (std::set<std::string>{"123.db", "12x", "x12.db", "nested/123"}));
    EXPECT_TRUE(std::filesystem::exists(outside / "12.db"));
}

// What a sign-in makes of the served voice settings: the configuration (published and stored only
// when the three required entries have their types), the offered languages and the language chosen
// earlier. Each row signs in an account of its own.
TEST_F(AccountContextCreation, TheServedVoiceSettingsGiveTheConfigurationTheLanguagesAndTheChosenOne) {
    using Config = AccountContext::InputConfig;
    using Language = AccountContext::AudioInputLanguage;
    const std::string required = R"("voice_input_enabled":{"id":1,"value":false},)"
                                 R"("input_default_voice":{"id":2,"value":true},"max_duration_ms":{"id":3,"value":30000})";
    // The second entry has no name and is therefore dropped, so of the two only English is
    // offered.
    const std::string twoLanguages =
        R"(,"languages":{"id":4,"value":[{"name":"English","code":"en"},{"code":"fr"}]})";
    struct Row {
        std::string settings;
        std::optional<std::string> chosen;
        std::optional<Config> config;  // none: the configuration stays as it was
        std::vector<Language> languages;
        std::optional<std::string> chosenAfter;
    };
    // The entries beyond the three required ones fall back to their defaults: a stop delay of 0, a
    // gesture time of 100, a mask time of 150, and the keyboard shown.
    const Config requiredOnly{false, true, 30000, 0, 100, 150, true};
    // In the first row "fr" was chosen, but its entry is dropped, so the choice is cleared, while
    // "en" in the second survives. The third serves no languages: the list is stored empty and the
    // choice goes too. In the fourth "250" is text and true is no number, so both optional entries
    // take their defaults. In the last the required duration is text, so no configuration is
    // stored, yet the languages are still taken.
    const Row rows[] = {
        {required + twoLanguages, "fr", requiredOnly, {{"English", "en"}}, std::nullopt},
        {required + twoLanguages, "en", requiredOnly, {{"English", "en"}}, "en"},
        {required + R"(,"record_stop_delay_ms":{"id":5,"value":250},"voice_gesture_duration_ms":{"id":6,"value":80},)"
                    R"("voice_mask_appear_duration_ms":{"id":7,"value":300},)"
                    R"("show_keyboard_if_not_trigger_voice_mask":{"id":8,"value":false})",
         "en", Config{false, true, 30000, 250, 80, 300, false}, {}, std::nullopt},
        {required + R"(,"record_stop_delay_ms":{"id":5,"value":"250"},"voice_gesture_duration_ms":{"id":6,"value":true})",
         std::nullopt, requiredOnly, {}, std::nullopt},
        {R"("voice_input_enabled":{"id":1,"value":false},"input_default_voice":{"id":2,"value":true},)"
         R"("max_duration_ms":{"id":3,"value":"30000"})" + twoLanguages,
         "en", std::nullopt, {{"English", "en"}}, "en"},
    };
    int index = 0;
    for (const auto& row : rows) {
        const auto id = "voice-" + std::to_string(index++);
        routes.voiceSettingsJson = R"({"version":1,"settings":{)" + row.settings + "}}";
        LocalService::installAccountRoutes(server, routes);
        if (row.chosen) {  // chosen in an earlier run
            bool fresh = false;
            // The store is a temporary that ends with this statement, so it is closed before the
            // sign-in opens the one for the same id.
            SingleUserKV(id, fresh).audioInputPreferredLanguageId = row.chosen;
        }
        const auto context = AccountManager::shared().login(issuedUser(id));
        // The language list is the signal to wait for because it is stored in every row, even when
        // empty; the configuration is not, as the last row shows.
        ASSERT_TRUE(runMainUntil([&] { return AccountStoredValues(*context->kv).audioInputLanguageList().has_value(); }))
            << id;
        // With no usable configuration the published value remains the default, while the stored
        // one below stays absent.
        EXPECT_EQ(context->inputConfig.wrappedValue(), row.config.value_or(Config::defaultConfig())) << id;
        EXPECT_EQ(AccountStoredValues(*context->kv).inputConfig(), row.config) << id;
        EXPECT_EQ(AccountStoredValues(*context->kv).audioInputLanguageList(), row.languages) << id;
        EXPECT_EQ(context->kv->audioInputPreferredLanguageId.wrappedValue(), row.chosenAfter) << id;
    }
}

// The mode a context starts in, from what an earlier run stored: a configuration object that lacks a
// key is unreadable, and a stored mode wins over the configuration's choice.
TEST_F(AccountContextCreation, TheStoredModeAndConfigurationChooseTheFirstInputMode) {
    const std::string full = R"({"voiceEnable":true,"defaultVoice":true,"maxDurationMs":1000,"recordStopDelayMs":0,)"
                             R"("voiceGestureDurationMs":100,"voiceMaskAppearDurationMs":150,)"
                             R"("showKeyboardIfNotTriggerVoiceMask":false})";
    // The same object as above without showKeyboardIfNotTriggerVoiceMask. One missing key makes
    // the whole object unreadable, so its 1000 is lost as well and the default 60000 applies.
    const std::string lacking = R"({"voiceEnable":true,"defaultVoice":true,"maxDurationMs":1000,"recordStopDelayMs":0,)"
                                R"("voiceGestureDurationMs":100,"voiceMaskAppearDurationMs":150})";
    struct Row {
        std::optional<std::string> config, mode;
        std::int64_t maxDurationMs;
        AccountContext::InputMode first;
        // How many switch-to-voice events the creation must report: one when the configuration
        // picks voice, none when the context starts in text.
        std::size_t switchReports;
    };
    using Mode = AccountContext::InputMode;
    // A full configuration enables voice and makes it the default, so it starts in voice unless a
    // valid mode is stored. "0" is text and wins; "7" is no mode, so the configuration decides
    // again.
    const Row rows[] = {
        {std::nullopt, std::nullopt, 60000, Mode::text, 0},
        {full, std::nullopt, 1000, Mode::voice, 1},
        {full, "0", 1000, Mode::text, 0},
        {lacking, std::nullopt, 60000, Mode::text, 0},
        {full, "7", 1000, Mode::voice, 1},  // a number that is no mode counts as none
    };
    int index = 0;
    for (const auto& row : rows) {
        const auto id = "mode-" + std::to_string(index++);
        {
            // The block closes the earlier store before the sign-in opens it again. The values are
            // written as raw bytes under their keys, which allows contents the typed accessors
            // would not write, such as the incomplete object or the mode 7.
            bool fresh = false;
            const SingleUserKV earlier(id, fresh);
            const auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
            if (row.config) {
                ASSERT_TRUE(earlier.kv()->set("inputConfig", bytes(*row.config)));
            }
            if (row.mode) {
                ASSERT_TRUE(earlier.kv()->set("inputMode", bytes(*row.mode)));
            }
        }
        // Events of earlier rows are still in the record, so only the increase is compared.
        const auto before = eventsNamed("input_switch_to_voice").size();
        const auto context = AccountManager::shared().login(issuedUser(id));
        // No main loop runs between the sign-in and these checks, so the result rests on stored
        // values and not on the server's answer.
        EXPECT_EQ(context->inputConfig.wrappedValue().maxDurationMs, row.maxDurationMs) << id;
        EXPECT_EQ(context->inputMode.wrappedValue(), row.first) << id;
        const auto reports = eventsNamed("input_switch_to_voice");
        ASSERT_EQ(reports.size() - before, row.switchReports) << id;
        if (row.switchReports) {
            EXPECT_EQ(textOf(reports.back(), "chat_session_id"), "") << id;
            EXPECT_EQ(textOf(reports.back(), "voice_switch_reason"), "init_from_config") << id;
        }
        // Only the stored "0" reads back as a mode. In the rows that start in voice there is still
        // none afterwards, so the next launch decides from the configuration again.
        EXPECT_EQ(AccountStoredValues(*context->kv).inputMode(), row.mode == "0" ? std::optional(Mode::text) : std::nullopt)
            << id;  // the chosen mode is not written
    }
}

// The record the start-up refresh brings: the birthday step is raised only when the service starts
// asking, "changeProfile" follows every record, and the mute state comes from the service's chat
// status, whose record the next launch restores.
TEST_F(AccountContextCreation, TheRefreshedRecordRaisesTheBirthdayOnceAndBringsTheMute) {
    using Status = AppModels::User::ChatStatus;
    // Whole seconds, as served times are: a fraction need not come back bit for bit.
    const double later = std::floor(Foundation::Date::now().timeIntervalSince1970()) + 3600;
    // The columns before and served are the birthday flag at sign-in and in the server's record;
    // posted lists the expected notifications in order.
    struct Row {
        std::optional<bool> before, served;
        Status servedChat;
        std::vector<std::string> posted;
        std::optional<MuteInfo> mute;
    };
    // Only the step from unset to true raises chooseBirthday; true to true and true to false do
    // not. A mute needs the status 1: without an end time it is open-ended, with one it lasts
    // until then. The statuses 2 and 0 give no mute even when an end time is served.
    const Row rows[] = {
        {std::nullopt, true, {0, std::nullopt}, {"chooseBirthday", "changeProfile"}, std::nullopt},
        {true, true, {0, std::nullopt}, {"changeProfile"}, std::nullopt},
        {true, false, {0, std::nullopt}, {"changeProfile"}, std::nullopt},
        {std::nullopt, std::nullopt, {1, std::nullopt}, {"changeProfile"}, MuteInfo{std::nullopt}},
        {std::nullopt, std::nullopt, {1, later}, {"changeProfile"}, MuteInfo{Foundation::Date(later)}},
        {std::nullopt, std::nullopt, {2, later}, {"changeProfile"}, std::nullopt},
        {std::nullopt, std::nullopt, {0, later}, {"changeProfile"}, std::nullopt},
    };
    std::vector<std::string> posted;
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // Both observers append to one list, so the comparison covers the order too: the birthday step
    // must come before the profile change.
    const auto record = [&](const Foundation::Notification& n) { posted.push_back(n.name.rawValue); };
    auto birthdays = center.observe(NotificationName::chooseBirthday, nullptr, record);
    auto profiles = center.observe(NotificationName::changeProfile, nullptr, record);
    int index = 0;
    for (const auto& row : rows) {
        const auto id = "record-" + std::to_string(index++);
        routes.userId = id;
        routes.needBirthday = row.served;
        routes.isMuted = row.servedChat.isMuted;
        routes.muteUntil = row.servedChat.muteUntil;
        LocalService::installAccountRoutes(server, routes);
        auto user = issuedUser(id);
        user.needBirthday = row.before;
        // Emptied just before the sign-in, so the list holds only what this row posts.
        posted.clear();
        const auto context = AccountManager::shared().login(user);
        // The served email marks the arrival of the refreshed record; the checks below would
        // otherwise see the record from the sign-in.
        ASSERT_TRUE(runMainUntil([&] { return context->user().email == routes.email; })) << id;
        EXPECT_EQ(posted, row.posted) << id;
        // A missing flag and false count as the same answer here.
        EXPECT_EQ(context->user().needBirthday.value_or(false), row.served.value_or(false)) << id;
        EXPECT_EQ(context->muteInfo.wrappedValue(), row.mute) << id;
        EXPECT_EQ(context->user().chat, row.servedChat) << id;
        ASSERT_TRUE(AccountManager::shared().persistedUser()) << id;
        EXPECT_EQ(AccountManager::shared().persistedUser()->chat, row.servedChat) << id;
        EXPECT_EQ(AccountManager::shared().persistedUser()->needBirthday, context->user().needBirthday) << id;
    }
}

// The way there and back loses detail on purpose. A status of 0 or 2 with the time 99 becomes no
// mute, and no mute becomes status 0 with time 0, so the 99 is gone. Status 1 keeps its end time,
// or the lack of one, in both directions.
TEST(MuteInfoConversions, ChatStatusAndBack) {
    using Status = AppModels::User::ChatStatus;
    struct Row {
        Status status;
        std::optional<MuteInfo> mute;
        Status back;
    };
    const Row rows[] = {
        {{0, 99.0}, std::nullopt, {0, 0.0}},
        {{1, 99.0}, MuteInfo{Foundation::Date(99)}, {1, 99.0}},
        {{1, std::nullopt}, MuteInfo{std::nullopt}, {1, std::nullopt}},
        {{2, 99.0}, std::nullopt, {0, 0.0}},
    };
    for (const auto& row : rows) {
        const auto mute = MuteInfo::from(row.status);
        EXPECT_EQ(mute, row.mute) << row.status.isMuted;
        const auto back = MuteInfo::chatStatus(mute);
        EXPECT_EQ(back.isMuted, row.back.isMuted);
        EXPECT_EQ(back.muteUntil, row.back.muteUntil);
    }
    // A mute without an end time is still a mute, encoded as an object with no keys.
    EXPECT_EQ(MuteInfo{}.toJSON(), "{}");
}

TEST_F(AccountContextCreation, AUserRecordAskingForTheBirthdayRaisesTheStepOnce) {
    int birthdays = 0;
    auto observing = Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::chooseBirthday, nullptr, [&](const Foundation::Notification&) { ++birthdays; });
    // Built directly, without a sign-in through AccountManager, so the record is changed by the
    // calls below.
    const auto context =
        std::make_shared<AccountContext>(AccountContext::Token{}, signedInUser("u-3", tokenOf("u-3")));
    auto asking = context->user();
    asking.needBirthday = true;
    asking.chat.isMuted = 1;
    // The first call moves the flag from unset to true and raises the step. The second finds it
    // already true, so the count stays at 1. The mute is expected right after the calls, with no
    // main loop run in between.
    context->updateUser(asking);
    context->updateUser(asking);
    EXPECT_EQ(birthdays, 1);
    EXPECT_TRUE(context->user().needBirthday.value_or(false));
    EXPECT_TRUE(context->muteInfo.wrappedValue().has_value());
}

}  // namespace

}  // namespace AccountContextTests
