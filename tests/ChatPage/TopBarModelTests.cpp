/*
 * Exercises the models behind the chat's top bar without building a view. Typically a test makes a
 * header model or a bar model from the fixture's `source`, changes the account's catalogue, the
 * `session` or a field of `source`, and reads the published title, menu flag, disabled flag or
 * font scale back. The reads follow the change directly, with no draining of the main actor, so
 * the models have to pass changes on synchronously. Where a test needs an account or a
 * conversation first, that is set up before the model is made.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopViewModel.hpp"
#include "tests/ChatPage/ChatPageFixture.hpp"
#include "tests/ChatPage/MessageBuilders.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace TopBarModelTests {

using HeaderState = SessionMessageHeaderModel::HeaderState;
using ChatState = AppModels::Session::ChatState;

// Adds nothing to the fixture; it gives these tests a suite name of their own, while `source`,
// `session` and `shareCount` are inherited.
class TopBarModels : public ChatPageFixture {};

TEST_F(TopBarModels, SignedOutNewChatIsTheInitialTitleWithoutMenu) {
    const auto header = SessionMessageHeaderModel::make(source);
    const auto state = header->state.wrappedValue();
    // An ASSERT, because the next lines dereference asNew(), which is null for the other kinds of
    // state.
    ASSERT_NE(state.asNew(), nullptr);
    EXPECT_TRUE(state.asNew()->configs.empty());
    EXPECT_NE(state.asNew()->current, nullptr);
    EXPECT_EQ(state.title(), Foundation::localizedString("sessionInitTitle"));
    EXPECT_FALSE(state.showsModelMenu());
    EXPECT_FALSE(header->isDisabled.wrappedValue());
    // Without an account a fresh default model is made each time: every recomputation counts.
    int published = 0;
    // A new subscriber first receives the current state, which dropFirst discards, so the count
    // covers later changes alone.
    auto watch = header->state.publisher().dropFirst().sink([&](const HeaderState&) { ++published; });
    // States compare their current model by identity, so a recomputation that makes a new default
    // instance yields an unequal state and is published.
    header->updateState();
    EXPECT_EQ(published, 1);
    // Choosing a model without an account does nothing.
    header->select(model("x", true, true));
    EXPECT_EQ(published, 1);
}

TEST_F(TopBarModels, TitleAndMenuFollowTheCatalogue) {
    struct Case {
        std::vector<std::tuple<bool, bool>> models;  // enable, switchable
        bool showsName;
        bool menu;
    };
    // The rows fit two counts: the model's name shows once two models are enabled, and the menu
    // once two are both enabled and switchable. Row 1 has two enabled but one switchable: name, no
    // menu. Row 2 skips its disabled model and still has two of each: name and menu. Row 3 has one
    // enabled model, so the title stays the initial one.
    const std::vector<Case> cases{
        {{{true, true}}, false, false},
        {{{true, true}, {true, false}}, true, false},
        {{{true, true}, {false, true}, {true, true}}, true, true},
        {{{true, false}, {false, false}}, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::shared_ptr<AppModels::ModelConfig>> configs;
        for (std::size_t k = 0; k < cases[i].models.size(); ++k)
            configs.push_back(
                model(std::to_string(k), std::get<0>(cases[i].models[k]), std::get<1>(cases[i].models[k])));
        signInWithCatalogue(configs);
        const auto header = SessionMessageHeaderModel::make(source);
        const auto state = header->state.wrappedValue();
        EXPECT_EQ(state.title(),
                  cases[i].showsName ? "Model 0" : Foundation::localizedString("sessionInitTitle"))
            << i;
        EXPECT_EQ(state.showsModelMenu(), cases[i].menu) << i;
        // Ends the account so that the next round signs in afresh with its own catalogue.
        AccountManager::shared().logout(nullptr);
    }
}

TEST_F(TopBarModels, SelectingSwitchesTheTitleBeforeTheServiceAndOnlyOnce) {
    const auto a = model("a", true, true);
    const auto b = model("b", true, true);
    const auto context = signInWithCatalogue({a, b});
    const auto header = SessionMessageHeaderModel::make(source);
    // Signing in makes the first model of the catalogue the current one; choosing `b` is therefore
    // a real change.
    ASSERT_EQ(header->state.wrappedValue().asNew()->current, a);

    std::vector<std::string> titles;
    auto watch = header->state.publisher().dropFirst().sink(
        [&](const HeaderState& s) { titles.push_back(s.title()); });
    // The header changes its own state first and then tells the service. The service's echo
    // carries the same pointer, so the resulting state equals the last one and is not published
    // again; a copy of `b` would add a second title.
    header->select(b);
    // The title switched at once; the service published the same instance, which changes nothing more.
    EXPECT_EQ(titles, std::vector<std::string>{"Model b"});
    EXPECT_EQ(context->modelConfigService->current.wrappedValue(), b);
    EXPECT_EQ(header->state.wrappedValue().asNew()->current, b);
}

TEST_F(TopBarModels, NewStatesCompareCataloguesByValueAndCurrentByIdentity) {
    const auto a = model("a", true, true);
    // Equal in content to `a` but at another address, which separates comparison by value from
    // comparison by identity.
    const auto copy = std::make_shared<AppModels::ModelConfig>(*a);
    EXPECT_EQ(HeaderState::makeNew({a}, a), HeaderState::makeNew({copy}, a));
    EXPECT_FALSE(HeaderState::makeNew({a}, a) == HeaderState::makeNew({a}, copy));
    EXPECT_EQ(HeaderState::makeSession("t"), HeaderState::makeSession("t"));
    EXPECT_FALSE(HeaderState::makeSession("t", "m") == HeaderState::makeSession("t"));
    EXPECT_FALSE(HeaderState::makeShare(1) == HeaderState::makeShare(2));
    EXPECT_EQ(HeaderState::makeSharePreview(), HeaderState::makeSharePreview());
    // A preview is a kind of its own, unequal even to a share state with nothing selected.
    EXPECT_FALSE(HeaderState::makeSharePreview() == HeaderState::makeShare(0));
}

TEST_F(TopBarModels, ShareSelectionCountsPairsOfSelectedMessages) {
    session = ChatPageBuilders::conversation("Trip", 4);
    const auto header = SessionMessageHeaderModel::make(source);
    source.isInShareMode = true;
    // The count is the number of selected messages halved and rounded down: 3 selected give 1, 4
    // give 2. The singular text belongs to 1; 0 and 2 take the plural.
    const std::vector<std::pair<int, std::string>> cases{
        {0, LocalizedFormat::shareSelectCountPlural(0)}, {1, LocalizedFormat::shareSelectCountPlural(0)},
        {2, LocalizedFormat::shareSelectCount(1)},       {3, LocalizedFormat::shareSelectCount(1)},
        {4, LocalizedFormat::shareSelectCountPlural(2)},
    };
    for (const auto& [selected, title] : cases) {
        const auto messages = session->currentPathMessages();
        // Writes both true and false, so a round does not depend on the flags left by the one
        // before.
        for (int i = 0; i < 4; ++i) messages[i]->clientStatus.isShareSelected = i < selected;
        // Sent after the flags are written, since the title is recounted on this signal and would
        // otherwise show the previous selection.
        shareCount.send();
        EXPECT_EQ(header->state.wrappedValue().title(), title) << selected;
    }
    EXPECT_FALSE(header->isDisabled.wrappedValue());
    // All four messages are still flagged here, yet the conversation's title returns: the flags
    // matter to the title in share mode alone.
    source.isInShareMode = false;
    EXPECT_EQ(header->state.wrappedValue().title(), "Trip");
}

TEST_F(TopBarModels, RenamingUpdatesTheTitleAndAnEmptyTitleFallsBack) {
    session = ChatPageBuilders::conversation("First");
    const auto header = SessionMessageHeaderModel::make(source);
    EXPECT_EQ(header->state.wrappedValue().title(), "First");
    // The session is renamed before `source.sessionTitle` is written, so a recomputation started
    // by that write finds the new name in both places.
    session->title = std::string("Second");
    source.sessionTitle = std::string("Second");
    EXPECT_EQ(header->state.wrappedValue().title(), "Second");
    session->title = std::string();
    source.sessionTitle = std::string();
    EXPECT_EQ(header->state.wrappedValue().title(), Foundation::localizedString("sessionInitTitle"));
}

TEST_F(TopBarModels, DisabledWhileCreatingExceptInShareStatesAndEmptyCatalogues) {
    // A new chat without a catalogue stays enabled while creating.
    auto header = SessionMessageHeaderModel::make(source);
    // Set after the header is made, so the check covers a change reaching a live model rather than
    // its first computation.
    source.chatState = ChatState::creating;
    EXPECT_FALSE(header->isDisabled.wrappedValue());
    source.chatState = ChatState::idle;

    signInWithCatalogue({model("a", true, true)});
    header = SessionMessageHeaderModel::make(source);
    source.chatState = ChatState::creating;
    EXPECT_TRUE(header->isDisabled.wrappedValue()) << "new chat with a catalogue";
    // The chat is still being created here; share mode overrides that and enables the header
    // again.
    source.isInShareMode = true;
    EXPECT_FALSE(header->isDisabled.wrappedValue()) << "share selection";
    source.isInShareMode = false;

    session = ChatPageBuilders::conversation("Saved");
    // Made while the state is still creating, so the header must be disabled from its first
    // computation on.
    header = SessionMessageHeaderModel::make(source);
    EXPECT_TRUE(header->isDisabled.wrappedValue()) << "conversation";
    source.chatState = ChatState::idle;
    EXPECT_FALSE(header->isDisabled.wrappedValue());
}

TEST_F(TopBarModels, SharePreviewHasAnEmptyTitle) {
    // An empty title stays empty for this session type, whereas an empty title in an ordinary
    // conversation falls back to the initial one.
    session = std::make_shared<AppModels::Session>("", "share-1", AppModels::SessionType::sharePreview,
                                                   std::nullopt, AppModels::SessionTitleType::system);
    const auto header = SessionMessageHeaderModel::make(source);
    EXPECT_TRUE(header->state.wrappedValue().isSharePreview());
    EXPECT_EQ(header->state.wrappedValue().title(), "");
}

TEST_F(TopBarModels, BarModelFollowsTextSizeShareModeAndShareWork) {
    const auto bar = SessionMessageTopViewModel::make(source);
    EXPECT_DOUBLE_EQ(bar->fontScale.wrappedValue(), 1.0);
    setCategory(UIKit::UIContentSizeCategory::extraSmall);
    // The scale is the body text size over its default of 17, so the smallest category, with 14,
    // gives about 0.82.
    EXPECT_DOUBLE_EQ(bar->fontScale.wrappedValue(), 14.0 / 17);
    // The scale stops growing at 23 / 17, about 1.35: the accessibility sizes have larger body
    // text but get the same value.
    for (const auto category : {UIKit::UIContentSizeCategory::extraExtraExtraLarge,
                                UIKit::UIContentSizeCategory::accessibilityMedium,
                                UIKit::UIContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        setCategory(category);
        EXPECT_DOUBLE_EQ(bar->fontScale.wrappedValue(), 23.0 / 17);
    }
    source.isInShareMode = true;
    EXPECT_TRUE(bar->isInShareMode.wrappedValue());
    source.isTakingSnapshot = true;
    EXPECT_TRUE(bar->isGeneratingShareContent.wrappedValue());
    // Cleared before the link flag is set, to show that either kind of work alone turns the
    // combined flag on.
    source.isTakingSnapshot = false;
    EXPECT_FALSE(bar->isGeneratingShareContent.wrappedValue());
    source.isGeneratingShareLink = true;
    EXPECT_TRUE(bar->isGeneratingShareContent.wrappedValue());
}

}  // namespace TopBarModelTests
