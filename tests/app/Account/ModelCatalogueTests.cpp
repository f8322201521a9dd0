// The account's model catalogue: the configuration's JSON form and equality, and the fallback model
// the account starts with, rebuilt from the settings the service serves.
#include "src/app/Account/ModelConfig.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <set>
#include <string>
#include <vector>

namespace ModelCatalogueTests {

namespace {

// Members without the enclosing braces, so that a row can append its own features before closing
// the object.
const std::string required = R"("group":"g","name":"N","description":"D","is_default":true,)"
                             R"("enable":true,"switchable":false,"show_model_name_in_session":true)";
// Stops right after the last key: each use adds the extension array and the brace that closes the
// feature. In "[]}}" the first brace ends file_feature and the second the whole configuration.
const std::string fileFeature = R"("file_feature":{"token_limit":10,"token_limit_with_thinking":20,)"
                                R"("max_input_file_count":3,"max_upload_file_size":400,"support_file_exts":)";

TEST(ModelConfigJSON, FeaturesByPresenceAndRequiredKeys) {
    // The defaults describe a configuration without features. For extensions, nullopt expects no
    // file feature at all, while an empty set expects a file feature whose list is empty.
    struct Row {
        const char* name;
        std::string json;
        bool decodes;
        bool think = false;
        bool search = false;
        std::optional<std::set<std::string>> extensions = std::nullopt;
    };
    // A feature that is null counts as absent, but one of the wrong type, or a negative limit
    // inside it, fails the whole configuration. Repeated extensions collapse into a set that keeps
    // their case: md, md, PDF gives md and PDF.
    const Row rows[] = {
        {"an empty reasoning object", "{" + required + R"(,"think_feature":{}})", true, true},
        {"its contents ignored", "{" + required + R"(,"search_feature":{"x":[1]}})", true, false, true},
        {"null reasoning", "{" + required + R"(,"think_feature":null})", true},
        {"no features", "{" + required + "}", true},
        {"a feature that is no object", "{" + required + R"(,"think_feature":true})", false},
        {"no show_model_name_in_session",
         R"({"group":"g","name":"N","description":"D","is_default":true,"enable":true,"switchable":false})",
         false},
        {"an empty extension list", "{" + required + "," + fileFeature + "[]}}", true, false, false,
         std::set<std::string>{}},
        {"repeated extensions", "{" + required + "," + fileFeature + R"(["md","md","PDF"]}})", true, false,
         false, std::set<std::string>{"md", "PDF"}},
        {"a negative token limit",
         "{" + required + R"(,"file_feature":{"token_limit":-1,"token_limit_with_thinking":20,)"
                          R"("max_input_file_count":3,"max_upload_file_size":400,"support_file_exts":[]}})",
         false},
    };
    for (const auto& row : rows) {
        const auto config = AppModels::ModelConfig::fromJSON(row.json);
        ASSERT_EQ(config.has_value(), row.decodes) << row.name;
        if (!config) continue;
        EXPECT_EQ(config->thinkFeature.has_value(), row.think) << row.name;
        EXPECT_EQ(config->searchFeature.has_value(), row.search) << row.name;
        EXPECT_EQ(config->fileFeature.has_value(), row.extensions.has_value()) << row.name;
        if (row.extensions && config->fileFeature) {
            EXPECT_EQ(config->fileFeature->supportFileExts, *row.extensions) << row.name;
        }
        // What it writes reads back the same.
        const auto again = AppModels::ModelConfig::fromJSON(config->toJSON());
        // The round trip also covers presence: a feature that was only an empty object must be
        // written out again, or the second reading would lack it and differ.
        ASSERT_TRUE(again) << row.name;
        EXPECT_EQ(*again, *config) << row.name;
    }
}

// Each copy differs from the base in one field, so a failure names the field at fault. The base
// JSON carries file_feature and tips because the copies write through those optionals, which must
// hold a value.
TEST(ModelConfigJSON, EqualityLeavesOutTheInputLimitOnly) {
    const auto base = AppModels::ModelConfig::fromJSON("{" + required + R"(,"think_feature":{},)" +
                                                       fileFeature + R"(["md"]},"tips":{"conflict_toast":"t"}})");
    ASSERT_TRUE(base);
    auto limited = *base;
    limited.inputCharacterLimit = 100;
    EXPECT_EQ(limited, *base);
    auto noConflictFlag = *base;
    // The base JSON has no conflict flag, so this compares false with absent.
    noConflictFlag.fileFeature->conflictWithSearch = false;
    EXPECT_FALSE(noConflictFlag == *base) << "an absent flag is a value of its own";
    auto noBanner = *base;
    noBanner.tips->fileConflictBanner = "b";
    EXPECT_FALSE(noBanner == *base);
    auto noReasoning = *base;
    noReasoning.thinkFeature.reset();
    EXPECT_FALSE(noReasoning == *base);
}

// The served settings of one version: the two token limits and the attachable extensions.
class ModelCatalogue : public AccountFixture {
  protected:
    void serve(std::int64_t version, const std::string& settingsJson) {
        // The handler outlives this call, so it holds its own copies of the version and the text.
        // Serving again replaces the earlier answer.
        server.route("GET", "/api/v0/client/settings", [version, settingsJson](const LocalService::Request&) {
            return LocalService::envelopeResponse(LocalService::envelope(
                0, 0, R"({"version":)" + std::to_string(version) + R"(,"settings":)" + settingsJson + "}"));
        });
    }
    // The store's own fetch, as its timer starts it, run to its end.
    void fetchServedSettings() {
        auto& store = RemoteSettingsManager::shared();
        store.fetch();
        // The wait relies on fetch() having marked itself as running before it returns; otherwise
        // it could end before the answer is applied. A failed assertion here leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(runMainUntil([&] { return !store.isFetching(); }));
    }
};

TEST_F(ModelCatalogue, TheFallbackModelFollowsTheServedTokenLimits) {
    serve(1, R"({"normal_history_and_file_token_limit":{"id":1,"value":4096},)"
             R"("support_chat_file_exts":{"id":2,"value":["md","txt"]}})");
    fetchServedSettings();
    AppModels::User user;
    user.id = "catalogue-user";
    // The user starts without an email, and signInSettled() waits for the one in the service's
    // record, so the token has to be one the service knows.
    user.token = issuedToken();
    const auto context = AccountManager::shared().login(user);
    ASSERT_TRUE(context);
    // Signing in fetches the settings again, and every applied set replaces the current model.
    // Reading it before this has settled could give a model that is about to be replaced, and
    // would upset the counts below.
    ASSERT_TRUE(runMainUntil([&] { return signInSettled(*context); }));
    auto& service = *context->modelConfigService;
    EXPECT_TRUE(service.modelConfig.wrappedValue().empty()) << "nothing fills the catalogue";
    const auto first = service.current.wrappedValue();
    ASSERT_TRUE(first && first->fileFeature);
    EXPECT_EQ(first->name, "");
    EXPECT_TRUE(first->thinkFeature && first->searchFeature);
    EXPECT_TRUE(first->isDefault && first->enable && first->switchable && !first->showModelNameInSession);
    // Version 1 serves the normal limit alone, so that one is 4096 while the limit with thinking
    // keeps its default of 61440.
    EXPECT_EQ(first->fileFeature->tokenLimit, 4096u);
    EXPECT_EQ(first->fileFeature->tokenLimitWithThinking, 61440u);
    EXPECT_EQ(first->fileFeature->maxInputFileCount, 50);
    EXPECT_EQ(first->fileFeature->maxUploadFileSize, 104857600);
    EXPECT_EQ(first->fileFeature->supportFileExts, (std::set<std::string>{"md", "txt"}));
    EXPECT_EQ(first->fileFeature->conflictWithSearch, std::optional<bool>(true));

    std::vector<std::shared_ptr<AppModels::ModelConfig>> published;
    // The publisher first replays the current model; dropping that leaves only the replacements in
    // the list.
    auto watching = service.current.publisher().dropFirst().sink(
        [&](const std::shared_ptr<AppModels::ModelConfig>& config) { published.push_back(config); });
    // Version 2 keeps the normal limit, adds the one for thinking and no longer serves the
    // extension list.
    serve(2, R"({"normal_history_and_file_token_limit":{"id":1,"value":4096},)"
             R"("z4_history_and_file_token_limit":{"id":3,"value":32768}})");
    fetchServedSettings();
    const auto second = service.current.wrappedValue();
    // Two limits times one applied set gives two models, although only one of the limits has a new
    // value.
    ASSERT_EQ(published.size(), 2u) << "each token limit republishes once per applied set";
    // Shared pointers compare by address, so the last model published is the very object now
    // current.
    EXPECT_EQ(second, published.back());
    EXPECT_EQ(second->fileFeature->tokenLimitWithThinking, 32768u);
    EXPECT_NE(second->group, first->group);
    // Puts back the two expected differences, the group and the thinking limit, so that the
    // comparison covers all the other compared fields. The extensions must still be md and txt.
    auto sameButGroup = *second;
    sameButGroup.group = first->group;
    sameButGroup.fileFeature->tokenLimitWithThinking = 61440;
    EXPECT_EQ(sameButGroup, *first) << "nothing else changed; the extensions stay as first read";

    fetchServedSettings();  // the same set again
    // An equal version is applied again rather than skipped, which adds two more models: 2 + 2 =
    // 4.
    ASSERT_EQ(published.size(), 4u);
    // The group is new for each rebuilt model, even when the settings behind it are the same.
    EXPECT_NE(service.current.wrappedValue()->group, second->group);

    // Choosing a model the empty catalogue does not hold changes nothing but the choice's flag.
    const auto before = service.current.wrappedValue();
    // Even the current model's own value is not found in the empty catalogue. The same address and
    // the unchanged count of 4 afterwards show that nothing was rebuilt or published.
    service.select(*before);
    EXPECT_TRUE(service.didUserSelected());
    EXPECT_EQ(service.current.wrappedValue(), before);
    EXPECT_EQ(published.size(), 4u);
}

}  // namespace

}  // namespace ModelCatalogueTests
