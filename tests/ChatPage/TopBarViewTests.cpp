/*
 * Drives both top bars, the UIKit one and the declarative one, inside the fixture's window. Tests
 * change `source`, `session` or the account, let queued main-actor work and layout finish where
 * needed, and then read labels, frames, menu rows or pixels. Taps go through the window's hit
 * testing, except where a button's closure is called directly. The open menu is found through a
 * static lookup rather than through a bar, so it has to be closed before another test starts. Both
 * bars are expected to agree on heights, share mode and menu contents.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopView.hpp"
#include "tests/ChatPage/ChatPageFixture.hpp"
#include "tests/ChatPage/MessageBuilders.hpp"

#include <tuple>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace TopBarViewTests {

using UIKit::CGRect;

// Supplies bars, taps and menu access to the tests. The callbacks given to the bars count into
// `newChats` and `sidebarOpens`, and successive taps share one clock, `touchTime`.
class TopBars : public ChatPageFixture {
  protected:
    std::shared_ptr<SessionMessageTopBarUIKitView> makeBar() {
        // The callbacks capture the fixture, so a bar must not call them after the test object is
        // gone.
        auto bar = SessionMessageTopBarUIKitView::make(
            source, [this] { ++newChats; }, [this] { ++sidebarOpens; });
        // Runs the work queued while the bar was made, so that its first layout already has the
        // right contents.
        Concurrency::MainActor::drain();
        host(bar, {0, 0, 393, -1});
        return bar;
    }
    // Applies pending changes to a view in a fixed order: queued updates first, because they can
    // alter the intrinsic height, then the frame from that height, then the layout. Reading frames
    // without it may show the previous state.
    void settle(UIKit::UIView& view) {
        Concurrency::MainActor::drain();
        view.setFrame({0, 0, 393, view.intrinsicContentSize().height});
        view.layoutIfNeeded();
    }
    // A finger down and up at a point of the window, through its hit testing.
    void tapAt(UIKit::CGPoint point) {
        // Hit testing works on frames, so they have to be up to date before the touch is sent.
        window->layoutIfNeeded();
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + 0.05);
        // Moves the clock on a full second, so touches keep rising in time and two taps stay
        // apart: the first runs from 1 to 1.05, the next from 2 to 2.05.
        touchTime += 1;
        // A tap may queue work, such as a new title; running it and laying out again lets a test
        // read the result straight after.
        Concurrency::MainActor::drain();
        window->layoutIfNeeded();
    }
    // A tap at the middle of a view; false when another view is on top there.
    bool tap(const UIKit::UIView& view) {
        window->layoutIfNeeded();
        // With no target view, the rectangle is converted to window coordinates, which is what the
        // hit test and the touch use.
        const auto frame = view.convertRectTo(view.bounds(), nullptr);
        const UIKit::CGPoint point{frame.midX(), frame.midY()};
        bool inside = false;
        const auto hit = window->hitTest(point, nullptr);
        // Climbs from the view that was hit to its ancestors, so a hit on a label inside the view
        // counts as a hit on the view. No hit at all leaves `inside` false.
        for (const UIKit::UIView* v = hit.get(); v; v = v->superviewPointer()) inside = inside || v == &view;
        // The touch is sent even when `inside` is false, so tests can also check that a blocked
        // tap has no effect. The hit was worked out beforehand, because the tap may open a menu
        // over the view.
        tapAt(point);
        return inside;
    }
    // Returns the menu now on screen, whichever bar opened it, or null when there is none.
    static std::shared_ptr<UIKit::UIButtonMenuPresentation> openMenu() {
        return UIKit::UIButtonMenuPresentation::presented();
    }
    // The rows of the open menu: title, subtitle, whether it carries the checkmark.
    static std::vector<std::tuple<std::string, std::string, bool>> menuRows() {
        std::vector<std::tuple<std::string, std::string, bool>> rows;
        // With no menu open the result is empty. A row without a title or subtitle yields an empty
        // string, and a row with an image of any kind counts as checked.
        if (const auto menu = openMenu())
            for (const auto& row : menu->rows())
                rows.emplace_back(row->configuration()->title.value_or(""),
                                  row->configuration()->subtitle.value_or(""),
                                  row->configuration()->image != nullptr);
        return rows;
    }
    void TearDown() override {
        // Done before the fixture is torn down; a menu left open would show up in the next test's
        // openMenu().
        if (const auto menu = openMenu()) menu->dismiss();
        ChatPageFixture::TearDown();
    }
    int newChats = 0;
    int sidebarOpens = 0;
    double touchTime = 1;
};

using Rows = std::vector<std::tuple<std::string, std::string, bool>>;

TEST_F(TopBars, ViewBarButtonsTitleAndShareMode) {
    session = ChatPageBuilders::conversation("Weekend plans");
    const auto bar = makeBar();
    const auto& control = bar->headerControl();
    EXPECT_EQ(control->primaryTitleLabel()->text(), "Weekend plans");
    const double top = bar->safeAreaInsets().top;
    // At scale 1 the content is 44 + 8 = 52 high, and the safe area at the top comes on top of
    // that.
    EXPECT_DOUBLE_EQ(bar->intrinsicContentSize().height, 52 + top);
    EXPECT_DOUBLE_EQ(bar->contentView()->frame().minY(), top);
    EXPECT_DOUBLE_EQ(bar->leftButton()->frame().minX(), 4);
    // The same margin of 4 as on the left: 393 - 4 = 389.
    EXPECT_DOUBLE_EQ(bar->rightButton()->frame().maxX(), 389);
    EXPECT_NEAR(control->frame().midX(), 393.0 / 2, 0.5) << "centred while it fits";
    EXPECT_EQ(bar->leftButton()->accessibilityLabel, "open_sidebar");

    // Calls the closures themselves, without a touch, so this checks the wiring and not whether
    // the buttons can be reached.
    bar->leftButton()->onTap()();
    bar->rightButton()->onTap()();
    EXPECT_EQ(sidebarOpens, 1);
    EXPECT_EQ(newChats, 1);

    source.isInShareMode = true;
    settle(*bar);
    EXPECT_TRUE(bar->rightButton()->isHidden());
    // The placeholder stands in for the hidden button on the right.
    EXPECT_FALSE(bar->rightPlaceholder()->isHidden());
    EXPECT_EQ(bar->leftButton()->accessibilityLabel, "back");
    // The icon's base size changes from 24 with insets of 10 to 44 in share mode; 24 + 10 + 10 is
    // 44 too, so the button's extent stays the same.
    EXPECT_DOUBLE_EQ(bar->leftButtonConfig()->baseSize, 44);
    // The button is hidden, but its closure can still be called, so the action itself has to check
    // for share mode.
    bar->rightButton()->onTap()();
    EXPECT_EQ(newChats, 1) << "no new chat in share mode";
    bar->leftButton()->onTap()();
    // In share mode the left button cancels sharing, and the sidebar count must stay where it was.
    EXPECT_EQ(cancelShareCalls, 1);
    EXPECT_EQ(sidebarOpens, 1);

    source.isTakingSnapshot = true;
    settle(*bar);
    EXPECT_FALSE(bar->leftButton()->isEnabled());
    EXPECT_DOUBLE_EQ(bar->leftButton()->alpha(), 0.4);
    source.isTakingSnapshot = false;
    settle(*bar);
    EXPECT_TRUE(bar->leftButton()->isEnabled());
    EXPECT_DOUBLE_EQ(bar->leftButton()->alpha(), 1.0);

    source.isInShareMode = false;
    settle(*bar);
    EXPECT_DOUBLE_EQ(bar->leftButtonConfig()->baseSize, 24);
    EXPECT_EQ(bar->leftButtonConfig()->insets.top, 10);
    EXPECT_FALSE(bar->rightButton()->isHidden());
}

TEST_F(TopBars, ViewBarKeepsClearOfMeasuredCorners) {
    const auto bar = makeBar();
    // The inset's width is added to the margin of 4 on each side: 60 + 4 = 64 on the left and 20 +
    // 4 = 24 on the right.
    bar->updateCornerInsets({{60, 30}, {20, 30}});
    EXPECT_TRUE(bar->needsLayout());
    bar->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bar->leftButton()->frame().minX(), 64);
    EXPECT_DOUBLE_EQ(bar->rightButton()->frame().maxX(), 393 - 24);
    // The flag has to be clear at this point, or the check after the second update would prove
    // nothing.
    EXPECT_FALSE(bar->needsLayout());
    // Both heights differ from the first call and both widths are the same. Only the widths move
    // the buttons, so no new layout is asked for.
    bar->updateCornerInsets({{60, 10}, {20, 50}});
    EXPECT_FALSE(bar->needsLayout()) << "the same widths change nothing";
}

TEST_F(TopBars, ViewBarGrowsWithTextSize) {
    const auto bar = makeBar();
    setCategory(UIKit::UIContentSizeCategory::accessibilityExtraExtraExtraLarge);
    // Share mode brings up the placeholder whose width is measured below.
    source.isInShareMode = true;
    settle(*bar);
    // The scale is held at 23 / 17 for this category. The 44 grows to about 59.5, while the 8
    // around it and the safe area stay fixed.
    EXPECT_NEAR(bar->intrinsicContentSize().height, 44 * 23.0 / 17 + 8 + bar->safeAreaInsets().top, 1e-9);
    // The icon's 24 grows to about 32.5, but the insets of 10 on either side do not, giving about
    // 52.5.
    EXPECT_NEAR(bar->rightPlaceholder()->frame().width(), 24 * 23.0 / 17 + 20, 1e-6);
    EXPECT_NEAR(bar->headerControl()->primaryTitleLabel()->font()->pointSize(), 16 * 23.0 / 17, 1e-9);
}

// A tap on the title of a new chat opens the model menu; picking a model switches the title and
// moves the checkmark; a disabled title opens nothing.
TEST_F(TopBars, TitleControlMenuChevronAndDisabledState) {
    const auto a = model("a", true, true, "Quick answers");
    // Has no description, so its row must come out with an empty subtitle.
    const auto b = model("b", true, true);
    const auto c = model("c", true, true, "Careful reasoning");
    signInWithCatalogue({a, b, c});
    const auto bar = makeBar();
    const auto& control = bar->headerControl();
    EXPECT_TRUE(control->showsMenuAsPrimaryAction());
    EXPECT_FALSE(control->iconImageView()->isHidden());
    EXPECT_FALSE(control->leadingSpacer()->isHidden());
    EXPECT_EQ(openMenu(), nullptr);

    ASSERT_TRUE(tap(*control));
    ASSERT_NE(openMenu(), nullptr) << "a tap opens the menu";
    EXPECT_EQ(menuRows(), (Rows{{"Model a", "Quick answers", true},
                                {"Model b", "", false},
                                {"Model c", "Careful reasoning", false}}));
    // Taken while the menu is open; the tap that follows closes it.
    for (const bool dark : {false, true}) {
        const auto image = snapshot(*window, "topbar-model-menu", dark);
        // The card's frame is in points and the image has two pixels to a point, hence the factor
        // of 2 on each value below.
        const auto card = openMenu()->menuView()->frame();
        EXPECT_GT(
            inkPixels(*image, {card.minX() * 2, card.minY() * 2, card.width() * 2, card.height() * 2}, dark),
            200)
            << "the models' names drawn";
    }
    ASSERT_TRUE(tap(*openMenu()->rows()[2]));
    EXPECT_EQ(openMenu(), nullptr) << "choosing ends the menu";
    // Lets the choice travel from the service back to the title before the label is read.
    settle(*bar);
    EXPECT_EQ(control->primaryTitleLabel()->text(), "Model c");
    ASSERT_TRUE(tap(*control));
    EXPECT_EQ(menuRows(), (Rows{{"Model a", "Quick answers", false},
                                {"Model b", "", false},
                                {"Model c", "Careful reasoning", true}}));
    tapAt({5, 800});
    EXPECT_EQ(openMenu(), nullptr) << "a touch outside ends the menu";

    source.chatState = AppModels::Session::ChatState::creating;
    settle(*bar);
    EXPECT_FALSE(control->isEnabled());
    // The result is ignored: whether a disabled control is still hit does not matter here, only
    // that no menu appears.
    tap(*control);
    EXPECT_EQ(openMenu(), nullptr) << "a disabled title opens nothing";

    AccountManager::shared().logout(nullptr);
    // Two enabled models make the title show a name, but with one of them switchable there is
    // nothing to choose from.
    signInWithCatalogue({model("x", true, true), model("y", true, false)});
    source.chatState = AppModels::Session::ChatState::idle;
    // Binds a control that already had a menu a second time. The old menu, the chevron and the
    // spacer beside it must go, not just the title change.
    bar->headerControl()->bind(bar->viewModel()->header(), bar->viewModel()->fontScale.publisher());
    settle(*bar);
    EXPECT_EQ(control->menu(), nullptr) << "one switchable model";
    EXPECT_TRUE(control->iconImageView()->isHidden());
    EXPECT_TRUE(control->leadingSpacer()->isHidden());
    EXPECT_EQ(control->primaryTitleLabel()->text(), "Model x");
    tap(*control);
    EXPECT_EQ(openMenu(), nullptr) << "no menu to open";
}

TEST_F(TopBars, DeclarativeCentringRule) {
    struct Case {
        double width, title, scale, inset;
        bool offCenter;
    };
    // The first two rows differ in the inset alone, and 60 is enough to push the title off centre.
    // At width 393 without an inset the change lies between titles of 240 and 280. In the last row
    // a larger text scale still leaves room for a title of 200.
    for (const auto& c : std::vector<Case>{{400, 200, 1, 60, true},
                                           {400, 200, 1, 0, false},
                                           {393, 280, 1, 0, true},
                                           {393, 240, 1, 0, false},
                                           {393, 200, 23.0 / 17, 0, false}}) {
        EXPECT_EQ(SessionMessageTopView::isOffCenter(c.width, c.title, c.scale, c.inset), c.offCenter)
            << c.width << " " << c.title << " " << c.inset;
    }
}

TEST_F(TopBars, DeclarativeBarReportsSizeAndFollowsShareMode) {
    session =
        ChatPageBuilders::conversation("A conversation with a long title that cannot fit on the bar at all");
    // Declared before the bar, whose size callback writes into it by reference, so it outlives the
    // bar.
    std::vector<UIKit::CGSize> sizes;
    const auto bar = SessionMessageTopView::make(
        source, [this] { ++newChats; }, [this] { ++sidebarOpens; },
        [&](UIKit::CGSize s) { sizes.push_back(s); });
    host(bar, {0, 0, 393, -1});
    bar->setFrame({0, 0, 393, bar->intrinsicContentSize().height});
    bar->layoutIfNeeded();
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(sizes.empty());
    EXPECT_DOUBLE_EQ(sizes.back().height, 52 + bar->safeAreaInsets().top)
        << "the part under the status bar included";
    EXPECT_DOUBLE_EQ(bar->containerWidth(), 393);
    EXPECT_TRUE(bar->offCenterLayout()) << "a title too long to stay centred";
    // The row may not be wider than the header that holds it, so a long title has to be shortened
    // rather than spill over the buttons.
    EXPECT_LE(bar->header()->measuredRowFrame().width(), bar->header()->bounds().width());
    EXPECT_EQ(bar->leadingButton()->accessibilityLabel, Foundation::localizedString("open_sidebar"));

    source.isInShareMode = true;
    // Layout alone is enough here, without draining the main actor as settle() does: this bar
    // takes changes of `source` in at once. The alpha and enabled checks below do not even need
    // the layout.
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->trailingButton()->isHidden());
    // The same width as the button it replaces at scale 1: 24 + 10 + 10.
    EXPECT_DOUBLE_EQ(bar->trailingPlaceholder()->frame().width(), 44);
    source.isGeneratingShareLink = true;
    EXPECT_DOUBLE_EQ(bar->leadingButton()->alpha(), 0.4);
    EXPECT_FALSE(bar->leadingButton()->isEnabled());
    source.isGeneratingShareLink = false;
    bar->leadingButton()->onTap()();
    EXPECT_EQ(cancelShareCalls, 1);

    source.isInShareMode = false;
    // The conversation is swapped before `source.sessionTitle` is written, so the update started
    // by that write already finds the short one.
    session = ChatPageBuilders::conversation("Short");
    source.sessionTitle = std::string("Short");
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->offCenterLayout());
    EXPECT_NEAR(bar->header()->frame().midX(), 393.0 / 2, 0.5);
    // Checks the visible row as well as the header's frame, because a centred header could still
    // hold its row to one side. The row's frame is in the header's coordinates and is converted to
    // the bar's first.
    EXPECT_NEAR(bar->header()->convertRectTo(bar->header()->measuredRowFrame(), bar.get()).midX(), 393.0 / 2,
                0.5);

    source.chatState = AppModels::Session::ChatState::creating;
    EXPECT_DOUBLE_EQ(bar->header()->alpha(), 0.4);
    EXPECT_FALSE(bar->header()->isUserInteractionEnabled());
}

TEST_F(TopBars, DeclarativeTitleMenuChecksTheCurrentGroup) {
    const auto a = model("a", true, true);
    signInWithCatalogue({a, model("b", true, true), model("c", true, true, "Slow")});
    // The three callbacks are left empty, since this test uses neither the side buttons nor the
    // reported size.
    const auto bar = SessionMessageTopView::make(source, {}, {}, {});
    host(bar, {0, 0, 393, -1});
    const auto& header = bar->header();
    EXPECT_FALSE(header->chevron()->isHidden());
    ASSERT_TRUE(tap(*header));
    ASSERT_NE(openMenu(), nullptr) << "a tap opens the menu";
    EXPECT_EQ(menuRows(), (Rows{{"Model a", "", true}, {"Model b", "", false}, {"Model c", "Slow", false}}));
    ASSERT_TRUE(tap(*openMenu()->rows()[1]));
    EXPECT_EQ(openMenu(), nullptr);
    // Read without settle(), as tap() has already run the queued work and laid the window out.
    EXPECT_EQ(header->titleLabel()->text(), "Model b");
    ASSERT_TRUE(tap(*header));
    EXPECT_EQ(menuRows(), (Rows{{"Model a", "", false}, {"Model b", "", true}, {"Model c", "Slow", false}}));
    // The rows: the checkmark before the name, names at 17 in the primary text colour, descriptions at 13
    // in their own grey; every name starts at the same place.
    const auto& rows = openMenu()->rows();
    // Converts to window coordinates, so that views inside different rows can be compared.
    const auto at = [](const std::shared_ptr<UIKit::UIView>& view) {
        return view->convertRectTo(view->bounds(), nullptr);
    };
    EXPECT_LT(at(rows[1]->imageView()).maxX(), at(rows[1]->titleLabel()).minX()) << "checkmark first";
    // Row 1 has the checkmark and row 0 does not, so equal starts mean that the space for it is
    // kept in unchecked rows too.
    EXPECT_NEAR(at(rows[0]->titleLabel()).minX(), at(rows[1]->titleLabel()).minX(), 0.5);
    for (const bool dark : {false, true}) {
        // Colours may differ between light and dark, so both sides are resolved with the same
        // traits before they are compared.
        UIKit::UITraitCollection traits;
        traits.userInterfaceStyle = dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light;
        // Row 2 is the one with a description, so it has both texts to inspect.
        const auto name = rows[2]->titleLabel()->attributedText().attributesAt(0);
        const auto description = rows[2]->subtitleLabel()->attributedText().attributesAt(0);
        ASSERT_TRUE(name.font && description.font && name.foregroundColor && description.foregroundColor);
        EXPECT_EQ(name.font->pointSize(), 17);
        EXPECT_EQ(name.font->weight(), UIKit::UIFontWeightRegular);
        EXPECT_EQ(name.foregroundColor->resolvedColor(traits), Palette::textPrimary().resolvedColor(traits));
        EXPECT_EQ(description.font->pointSize(), 13);
        EXPECT_EQ(description.foregroundColor->resolvedColor(traits),
                  UIKit::UIColor(0.5568, 0.5645, 0.58).resolvedColor(traits));
        snapshot(*window, "topbar-declarative-model-menu", dark);
    }
    tapAt({5, 800});
    EXPECT_EQ(openMenu(), nullptr);

    // A new fetch of the settings rebuilds the fallback model, which has no name: the title then reads
    // as a new chat's, never blank.
    RemoteSettingsManager::shared().fetch();
    // The fetch ends asynchronously. The main loop runs until it has, and the expectation fails if
    // the wait gives up first.
    EXPECT_TRUE(runMainUntil([] { return !RemoteSettingsManager::shared().isFetching(); }));
    settle(*bar);
    EXPECT_EQ(header->titleLabel()->text(), Foundation::localizedString("sessionInitTitle"));

    source.chatState = AppModels::Session::ChatState::creating;
    EXPECT_DOUBLE_EQ(header->alpha(), 0.4);
    // Here the title takes no touches at all, so hit testing passes it by and tap() reports false.
    EXPECT_FALSE(tap(*header)) << "a disabled title takes no touch";
    EXPECT_EQ(openMenu(), nullptr);
}

// The catalogue may come after the bar is made, before its first layout or once it is on screen (a
// signed-in launch shows the bar first): the title then gets its chevron after it, and a tap opens
// the menu, in both bars.
TEST_F(TopBars, ACatalogueThatComesLaterOpensTheMenuInBothBars) {
    // Four rounds: each bar with the catalogue arriving before its first layout, and each with it
    // arriving afterwards.
    for (const bool declarative : {false, true})
        for (const bool laidOut : {false, true}) {
            SCOPED_TRACE(std::string(declarative ? "declarative" : "uikit") +
                         (laidOut ? ", on screen" : ", made"));
            // There is an account but no models yet, so the later change has to come through the
            // account's model service and not through signing in.
            signInWithCatalogue({});
            // Held as plain views so that the checks below serve both bars; `bar` also keeps the
            // view alive after the branch ends.
            std::shared_ptr<UIKit::UIView> bar;
            std::shared_ptr<UIKit::UIView> title, label, chevron;
            if (declarative) {
                const auto view = SessionMessageTopView::make(source, {}, {}, {});
                bar = view;
                title = view->header();
                label = view->header()->titleLabel();
                chevron = view->header()->chevron();
            } else {
                const auto view = SessionMessageTopBarUIKitView::make(source, {}, {});
                bar = view;
                title = view->headerControl();
                label = view->headerControl()->primaryTitleLabel();
                chevron = view->headerControl()->iconImageView();
            }
            // Fills the service of the account signed in at that moment. A failed ASSERT in here
            // leaves only the lambda, and the test goes on.
            const auto giveCatalogue = [&] {
                const auto context = AccountManager::shared().accountContext().wrappedValue();
                ASSERT_TRUE(context);
                const auto a = model("a", true, true);
                // Set before the list, so that the bar finds the current model in place when the
                // list arrives and the menu can check its row.
                context->modelConfigService->current = a;
                context->modelConfigService->modelConfig = {a, model("b", true, true)};
            };
            if (!laidOut) giveCatalogue();
            Concurrency::MainActor::drain();
            host(bar, {0, 0, 393, -1});
            if (laidOut) {
                // Opens nothing, which shows that the menu seen later comes from the new catalogue
                // and was not there from the start.
                tap(*title);
                EXPECT_EQ(openMenu(), nullptr) << "no catalogue, no menu";
                giveCatalogue();
                Concurrency::MainActor::drain();
                window->layoutIfNeeded();
            }
            EXPECT_FALSE(chevron->isHidden());
            const auto labelFrame = label->convertRectTo(label->bounds(), nullptr);
            const auto chevronFrame = chevron->convertRectTo(chevron->bounds(), nullptr);
            // Both frames are in window coordinates, because the label and the chevron may sit in
            // different parents.
            EXPECT_GE(chevronFrame.minX(), labelFrame.maxX()) << "the chevron follows the title";
            EXPECT_TRUE(tap(*title));
            EXPECT_NE(openMenu(), nullptr) << "a tap opens the menu";
            EXPECT_EQ(menuRows(), (Rows{{"Model a", "", true}, {"Model b", "", false}}));
            // The menu, the bar and the account all go before the next round. A bar left in the
            // window could take the next round's taps, and a menu left open would satisfy its
            // check too early.
            if (const auto menu = openMenu()) menu->dismiss();
            bar->removeFromSuperview();
            AccountManager::shared().logout(nullptr);
        }
}

TEST_F(TopBars, Snapshots) {
    const auto a = model("a", true, true);
    signInWithCatalogue({a, model("b", true, true)});
    // Made before a conversation is set, so it starts as a new chat; the bars below are made after
    // it and start with the conversation.
    const auto newChat = makeBar();
    session = ChatPageBuilders::conversation("Planning a week in Lisbon", 4);
    const auto conversationBar = makeBar();
    const auto shareBar = makeBar();
    const auto declarative = SessionMessageTopView::make(source, {}, {}, {});
    host(declarative, {0, 0, 393, -1});

    for (const bool dark : {false, true}) {
        auto image = snapshot(*conversationBar, "topbar-conversation", dark);
        const auto& title = conversationBar->headerControl();
        // The image covers the bar alone, so the area is taken in the bar's coordinates and then
        // doubled into pixels.
        const CGRect titleArea = title->convertRectTo(title->bounds(), conversationBar.get());
        // A floor on drawn pixels rather than an exact picture: it fails when the title is blank,
        // yet tolerates small differences in rendering.
        EXPECT_GT(inkPixels(*image,
                            {titleArea.minX() * 2, titleArea.minY() * 2, titleArea.width() * 2,
                             titleArea.height() * 2},
                            dark),
                  40)
            << "title drawn";
        const auto& leftButton = conversationBar->leftButton();
        const CGRect left = leftButton->convertRectTo(leftButton->bounds(), conversationBar.get());
        EXPECT_GT(
            inkPixels(*image, {left.minX() * 2, left.minY() * 2, left.width() * 2, left.height() * 2}, dark),
            20)
            << "sidebar icon drawn";
        snapshot(*newChat, "topbar-new-chat-menu", dark);
        snapshot(*declarative, "topbar-declarative", dark);
    }
    // The bars share one `source`, so share mode is turned on only after the ordinary pictures are
    // taken.
    source.isInShareMode = true;
    for (auto& m : session->currentPathMessages()) m->clientStatus.isShareSelected = true;
    // Announces the new selection once the flags are set; four selected messages count as two in
    // the title.
    shareCount.send();
    settle(*shareBar);
    EXPECT_EQ(shareBar->headerControl()->primaryTitleLabel()->text(),
              LocalizedFormat::shareSelectCountPlural(2));
    for (const bool dark : {false, true}) snapshot(*shareBar, "topbar-share", dark);
}

}  // namespace TopBarViewTests
