// The remote search-state trigger once the outside clients run: a new version reaches the signed-in
// account's stored search choice once, before anyone hears of it.
#include "platform/foundation/NotificationCenter.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/app/Shell/ThirdPartySDKs.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "tests/app/Shell/ShellFixture.hpp"

namespace SearchTriggerTests {

namespace {

class SearchTrigger : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        storeConsent();
        AppModels::User user;
        user.id = "u-trigger";
        user.token = "tok-trigger";
        context = AccountManager::shared().login(user);
        ASSERT_TRUE(context);
        ThirdPartySDKs::start({});
        // Whoever listens sees what is stored by then; a listener that applied the trigger as well
        // would report a second change.
        observation = Foundation::NotificationCenter::defaultCenter().observe(
            NotificationName::searchTrigger, nullptr, [this](const Foundation::Notification&) {
                storedWhenHeard.push_back(context->kv->searchSelected.wrappedValue());
                if (context->applySearchStateTrigger(AppSettings::searchStateTrigger().value().trigger))
                    ++appliedAgain;
            });
    }
    void TearDown() override {
        observation = {};
        // The store started here, and its fetches: the next test's launch starts it afresh.
        Concurrency::MainActor::drain();
        RemoteSettingsManager::shared().resetForTesting();
        ShellFixture::TearDown();
    }
    static void trigger(const std::string& state, int version) {
        applySettings(R"({"search_state_trigger":{"id":1,"value":{"trigger":")" + state +
                          R"(","trigger_version":)" + std::to_string(version) + "}}}",
                      version + 1);
    }

    std::shared_ptr<AccountContext> context;
    Foundation::NotificationCenter::Observation observation;
    std::vector<bool> storedWhenHeard;
    int appliedAgain = 0;
};

}  // namespace

TEST_F(SearchTrigger, ANewVersionIsAppliedOnceBeforeItIsAnnounced) {
    ASSERT_FALSE(context->kv->searchSelected.wrappedValue());
    trigger("on", 2);
    EXPECT_TRUE(context->kv->searchSelected.wrappedValue());
    EXPECT_EQ(storedWhenHeard, std::vector<bool>{true});
    EXPECT_EQ(appliedAgain, 0);
    const auto events = eventsNamed("search_enabled_toggle");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(textOf(events[0], "search_toggle_reason"), "server_trigger");
    EXPECT_EQ(integerOf(events[0], "is_search_enable"), 1);

    // The same version again, an older one and "keep" change nothing and announce nothing.
    trigger("off", 2);
    trigger("off", 1);
    trigger("keep", 3);
    EXPECT_TRUE(context->kv->searchSelected.wrappedValue());
    EXPECT_EQ(eventsNamed("search_enabled_toggle").size(), 1u);

    // A newer version turns it off, once.
    trigger("off", 4);
    EXPECT_FALSE(context->kv->searchSelected.wrappedValue());
    EXPECT_EQ(eventsNamed("search_enabled_toggle").size(), 2u);
    EXPECT_EQ(appliedAgain, 0);
}

}  // namespace SearchTriggerTests
