// The remote search-state trigger once the outside clients run: a new version is announced, then
// applied to the signed-in account's stored search choice, once.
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
        context = AccountManager::shared().login(issuedUser("u-trigger"));
        ASSERT_TRUE(context);
        ThirdPartySDKs::start({});
        // A listener without a composer hears of the trigger before anything is applied.
        observation = Foundation::NotificationCenter::defaultCenter().observe(
            NotificationName::searchTrigger, nullptr, [this](const Foundation::Notification&) {
                storedWhenHeard.push_back(context ? context->kv->searchSelected.wrappedValue() : false);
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
};

}  // namespace

TEST_F(SearchTrigger, ANewVersionIsAnnouncedThenAppliedOnce) {
    ASSERT_FALSE(context->kv->searchSelected.wrappedValue());
    trigger("on", 2);
    EXPECT_EQ(storedWhenHeard, std::vector<bool>{false});
    EXPECT_TRUE(context->kv->searchSelected.wrappedValue());
    const auto events = eventsNamed("search_enabled_toggle");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(textOf(events[0], "search_toggle_reason"), "server_trigger");
    EXPECT_EQ(integerOf(events[0], "is_search_enable"), 1);

    // The same version again and an older one announce nothing; a newer "keep" is announced and
    // changes nothing.
    trigger("off", 2);
    trigger("off", 1);
    EXPECT_EQ(storedWhenHeard.size(), 1u);
    trigger("keep", 3);
    EXPECT_EQ(storedWhenHeard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(context->kv->searchSelected.wrappedValue());
    EXPECT_EQ(eventsNamed("search_enabled_toggle").size(), 1u);

    // A newer version turns it off, once.
    trigger("off", 4);
    EXPECT_EQ(storedWhenHeard, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(context->kv->searchSelected.wrappedValue());
    EXPECT_EQ(eventsNamed("search_enabled_toggle").size(), 2u);
}

TEST_F(SearchTrigger, WithoutAnAccountANewVersionIsAnnouncedAndAppliesNothing) {
    ASSERT_TRUE(AccountManager::shared().logout(context.get()));
    context.reset();
    trigger("on", 2);
    EXPECT_EQ(storedWhenHeard.size(), 1u);
    EXPECT_TRUE(eventsNamed("search_enabled_toggle").empty());
}

}  // namespace SearchTriggerTests
