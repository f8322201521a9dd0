// The profile sheet as the sidebar opens it, in the scene the app connects, signed in against the
// local service: its rows, the theme that every window follows, the speech language the next
// recording asks for, the footer's identifiers, the about pages and the sign-out.
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/Session.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/storekit/SKStoreProductViewController.hpp"
#include "platform/storage/Database.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/LocalWeChatClient.hpp"
#include "platform/vendor/RecordingCaptchaClient.hpp"
#include "platform/vendor/RecordingHCaptcha.hpp"
#include "platform/vendor/ServiceDeviceRiskClient.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Pages/Profile/AboutViewController.hpp"
#include "src/Pages/Profile/Account/AccountManagementViewController.hpp"
#include "src/Pages/Profile/Account/BindWeChatViewModel.hpp"
#include "src/Pages/Profile/Account/DeleteAccountConfirmationView.hpp"
#include "src/Pages/Profile/Account/LoadableTextCellAccessoryView.hpp"
#include "src/Pages/Profile/DataConfigViewController.hpp"
#include "src/Pages/Profile/ProfileSharedNavigationControllerTitle.hpp"
#include "src/Pages/Profile/ProfileTableFooterView.hpp"
#include "src/Pages/Profile/ProfileViewController.hpp"
#include "src/Pages/Profile/ShareListViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/Views/UIKit/VTLoadingToastWindow.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/network/ToastSink.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/SingleUserKV.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tests/network/TestEncryptionKey.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/DeviceRiskService.hpp"
#include "tools/local-service/SignInService.hpp"
#include "tools/local-service/UpdateService.hpp"
#include "tools/local-service/WeChatCarrierService.hpp"

#include <filesystem>

namespace ProfileScreenTests {

// Runs the app's real scene against a sign-in service on the test's own server. SetUp() signs an
// account in, connectChat() builds the window on the chat screen, and openSheet() reaches the
// settings through the sidebar's footer, filling `chat`, `sheet` and `profile` on the way. Tests
// then send touches at window points, let settle() finish what they started, and read the views,
// the service's store, the recorded toasts and events, or the pixels of a snapshot. The derived
// fixtures below add one screen or flow to this path.
class ProfileScreen : public ShellFixture {
  protected:
    // Keeps the content of shown toasts in order, so `shown.back()` is the latest one. An empty
    // list means that nothing was toasted since the scene was connected.
    class Toasts final : public ToastSink {
      public:
        void show(const Toast& toast) override { shown.push_back(toast.content); }
        std::vector<std::string> shown;
    };

    // The order matters: the base fixture gives the server and the folder, the service is made on
    // them, the account and its session come from the service's store, and the login is last
    // because it needs that session's token. The service and the app then agree on the same token,
    // which later tests look up to see whether the session still lives.
    void SetUp() override {
        ShellFixture::SetUp();
        LocalService::SignInService::Options options;
        options.databasePath = folder_ / "accounts.sqlite";
        options.cost = {1024, 8, 1};
        // The result holds either the service or an error text, so it is checked before it is
        // moved into the member.
        auto made = LocalService::SignInService::make(server, testBodyDecryptor(), options);
        ASSERT_TRUE(made) << made.error();
        service = std::move(*made);
        const auto account = service->store().create("", "13800138000", "correct-horse-9", false);
        ASSERT_TRUE(account);
        // The token is kept beside the user, because the sign-out tests ask the store about it
        // after the account context is gone.
        token = *service->store().openSession(account->id);
        signedInAccount = account->id;
        storeConsent();
        APPKVStorage::shared().setAppWelcomeShowed(true);
        VTColorThemeStore::install(std::make_shared<APPKVStorageColorThemeStore>(APPKVStorage::shared()));
        // Every test starts from a known look: light is stored before a scene is connected, so the
        // first test can expect "Light" and sample light colours whatever the device's own style
        // is.
        APPKVStorage::shared().setAppColorScheme(VTColorTheme::light);
        // The tap counter's clock is process-wide. It is replaced by one that reads `mediaTime`,
        // which moves only when a test adds to it, and the former clock is kept for TearDown().
        savedClock = TapGesture::clock();
        TapGesture::clock() = [this] { return mediaTime; };
        AppModels::User user;
        user.id = account->id;
        user.token = token;
        user.mobile = "13800138000";
        context = AccountManager::shared().login(user);
    }
    // Work queued on the main actor runs first, while the objects it uses are still alive; the
    // logout queues more, so it is drained again. Then the view tree goes, then the delegate and
    // the context, and then the shared state is put back. The service is dropped after the base
    // fixture's tear-down, so it outlives everything taken down before it.
    void TearDown() override {
        Concurrency::MainActor::drain();
        AccountManager::shared().logout(nullptr);
        Concurrency::MainActor::drain();
        UIKit::UIAnimationClock::finishAll();
        // A test that failed before connectChat() has no delegate, hence the check. Taking the
        // root controller out first releases the screens while the window still exists.
        if (delegate && delegate->window) delegate->window->setRootViewController(nullptr);
        delegate.reset();
        context.reset();
        AlertManager::shared().reset();
        ToastSink::setShared(nullptr);
        // From here to the locale, process-wide values go back, or the next test in the same
        // process would start with this one's clock, look or language.
        TapGesture::clock() = savedClock;
        APPKVStorage::shared().setAppColorScheme(VTColorTheme::system);
        Foundation::Locale::setCurrent(std::nullopt);
        ShellFixture::TearDown();
        service.reset();
    }

    // Connects the scene as the app does, opens the sidebar and taps its profile footer.
    void openProfile() {
        // An ASSERT inside a helper returns from that helper alone. The wrapper makes the caller
        // stop too, so openSheet() does not run with a null `chat`.
        ASSERT_NO_FATAL_FAILURE(connectChat());
        ASSERT_NO_FATAL_FAILURE(openSheet());
    }
    // The scene as the app connects it, on the chat screen.
    void connectChat() {
        // The languages the service offers come with the account's settings.
        ASSERT_TRUE(Concurrency::MainActor::runUntil(
            [&] { return AccountStoredValues(*context->kv).audioInputLanguageList().has_value(); }));
        // Copied out of the store once the wait has seen a value. The test of the speech picker
        // indexes `languages[0]`, which is why an empty list stops the test here.
        languages = *AccountStoredValues(*context->kv).audioInputLanguageList();
        ASSERT_FALSE(languages.empty());
        delegate = std::make_shared<SceneDelegate>();
        delegate->willConnect(scene, {});
        // Toasts as the toast window would get them.
        ToastSink::setShared(toasts);
        // The root controller is looked up after the connection's queued work and animations have
        // run, so the cast below sees the screen that stays.
        settle();
        const auto root =
            std::dynamic_pointer_cast<RootViewController>(delegate->window->rootViewController());
        ASSERT_TRUE(root);
        chat = std::dynamic_pointer_cast<SessionViewController>(root->topViewController());
        ASSERT_TRUE(chat);
    }
    // Opens the sidebar and taps its profile footer.
    void openSheet() {
        // The sidebar has to be open and settled before the tap: tap() aims at the footer's place
        // in the window, and a footer still off the screen would not be under that point.
        chat->toggleSidebar();
        settle();
        tap(*chat->side()->footer());
        sheet = presentedSheet();
        ASSERT_TRUE(sheet);
        // The settings are the first controller in the sheet's own navigation stack. Screens
        // pushed later lie above it, so `profile` stays valid while `sheet->topViewController()`
        // changes.
        profile = std::dynamic_pointer_cast<ProfileViewController>(sheet->viewControllers().front());
        ASSERT_TRUE(profile);
        settle();
    }
    // The profile sheet presented from the sidebar or one of its containers.
    std::shared_ptr<ProfileViewControllerRoot> presentedSheet() const {
        // A presentation may be held by a container instead of the controller that asked for it,
        // so the search climbs from the sidebar through its parents. Null means that none of them
        // presents the sheet, which is how tests check that it was dismissed.
        for (UIKit::UIViewController* c = chat->side().get(); c; c = c->parent()) {
            if (auto found =
                    std::dynamic_pointer_cast<ProfileViewControllerRoot>(c->presentedViewController()))
                return found;
        }
        return nullptr;
    }
    // Brings the app to rest: 50 milliseconds of main-actor time for short delays, a drain for
    // what they queued, the end of running animations, and a second drain because finishing an
    // animation can queue more work. The layout comes last, so the frames read afterwards match
    // the final state.
    void settle() {
        Concurrency::MainActor::runFor(std::chrono::milliseconds(50));
        Concurrency::MainActor::drain();
        UIKit::UIAnimationClock::finishAll();
        Concurrency::MainActor::drain();
        if (delegate && delegate->window) delegate->window->layoutIfNeeded();
    }
    // A touch goes down and up at one point 0.05 seconds apart, and `touchTime` then moves on by a
    // second: a tap at 1 ends at 1.05 and the next begins at 2. Without that step two taps in a
    // row would carry the same timestamps and could be taken for one gesture.
    void tapAt(UIKit::CGPoint at) {
        auto& window = *delegate->window;
        window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.05);
        touchTime += 1;
        settle();
    }
    // The touch is aimed at the view's centre in window coordinates and finds its target by
    // position, as a finger does. It does not call the view directly, so a view that is covered or
    // scrolled away does not get it.
    void tap(UIKit::UIView& view) {
        tapAt(view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, delegate->window.get()));
    }
    // A tap in the alert's own window.
    void tapAlertButton(bool ok) {
        // An alert must be up: the stack's last entry is the one on top, and reading the back of
        // an empty stack is undefined.
        const auto& stack = AlertManager::shared().alertViewControllerStack();
        ASSERT_FALSE(stack.empty());
        const auto& button =
            ok ? stack.back().vc->modalView()->okButton() : stack.back().vc->modalView()->cancelButton();
        // Held: a cancel can take the alert's window down inside its own touch.
        const auto held = stack.back().window;
        auto& window = *held;
        // The alert lives in its own window, so the button's centre is converted to that window
        // and the touches go there. `delegate->window` would miss it.
        const auto at = button->convertPointTo({button->bounds().midX(), button->bounds().midY()}, &window);
        window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.05);
        touchTime += 1;
        settle();
    }
    // Finds the row's cell even when it is off the screen: the table has no cell for such a row,
    // so the row is scrolled to the middle and asked for again. The result is null when the data
    // source does not list the item. The scroll stays, so a test that samples fixed points has to
    // set the offset back afterwards.
    std::shared_ptr<ProfileInsetsGroupedCell> row(ProfileViewController::ItemIdentifierType item) {
        auto cell = profile->cellFor(item);
        if (!cell) {
            const auto path = profile->dataSource()->indexPathForItemIdentifier(item);
            if (path)
                profile->tableView()->scrollToRow(*path, UIKit::UITableViewScrollPosition::middle, false);
            settle();
            cell = profile->cellFor(item);
        }
        return cell;
    }
    // Chooses the menu row with the title in the menu on screen.
    void choose(const std::string& title) {
        // The picker's tap must already have opened the menu. Rows are matched by their shown
        // title, so the caller passes the text in the current language.
        const auto menu = UIKit::UIButtonMenuPresentation::presented();
        ASSERT_TRUE(menu);
        for (const auto& entry : menu->rows()) {
            // A row without a configuration has no title to compare and is passed over. The first
            // match is tapped and ends the search; running off the end fails the test with the
            // title that was looked for.
            if (entry->configuration() && entry->configuration()->title == title) {
                tap(*entry);
                return;
            }
        }
        FAIL() << "no menu row " << title;
    }
    // Settles, draws the scene at two pixels per point and also writes the picture to the build
    // folder, as "profile-dark.png" for the name "dark". A failed drawing gives null after a
    // recorded failure, so callers assert on the result before they sample it.
    std::shared_ptr<const UIKit::UIImage> snapshot(const std::string& name) {
        settle();
        auto image = Render::Snapshot::ofScene(*scene, 2);
        EXPECT_TRUE(image);
        if (!image) return nullptr;
        const auto folder = VtTest::binaryDir() / "snapshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / ("profile-" + name + ".png")).string()));
        return image;
    }
    // A point of the table's background beside the groups, in window points.
    UIKit::CGPoint besideTheGroups() {
        const auto& table = *profile->tableView();
        // Six points from the table's left edge and 20 above its visible end. A scroll view's own
        // coordinates move with its offset, so the offset is added: at offset 100 with a height of
        // 700 the point is y = 780 in the table. Converting to no view gives window points.
        return table.convertPointTo({6, table.contentOffset().y + table.bounds().size.height - 20}, nullptr);
    }
    // Each channel may be off by 0.03, about 7 steps of 255, which allows for rounding in the
    // drawing. Alpha is not compared.
    static bool near(const UIKit::CGColor& color, double r, double g, double b) {
        return std::abs(color.red - r) < 0.03 && std::abs(color.green - g) < 0.03 &&
               std::abs(color.blue - b) < 0.03;
    }
    // Points become pixels by the image's scale: at scale 2 the point (6, 100.5) is pixel (12,
    // 201). A fraction left over is cut off.
    static UIKit::CGColor pixel(const UIKit::UIImage& image, UIKit::CGPoint at) {
        return image.pixelColor(static_cast<int>(at.x * image.scale()),
                                static_cast<int>(at.y * image.scale()));
    }
    // Whether any pixel of the area (in points) passes the test.
    template <typename Test>
    static bool anyPixel(const UIKit::UIImage& image, const UIKit::CGRect& area, Test test) {
        // Walks the pixels from the area's near edge up to, but not including, its far edge: 10 to
        // 20 points at scale 2 are pixels 20 to 39. It stops at the first match, so an area of no
        // width or height answers false.
        for (int y = static_cast<int>(area.minY() * image.scale());
             y < static_cast<int>(area.maxY() * image.scale()); ++y) {
            for (int x = static_cast<int>(area.minX() * image.scale());
                 x < static_cast<int>(area.maxX() * image.scale()); ++x) {
                if (test(image.pixelColor(x, y))) return true;
            }
        }
        return false;
    }
    // Brightness from 0 for black to 1 for white, with green weighing most, since the three
    // weights add up to 1.
    static double luma(const UIKit::CGColor& c) { return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue; }
    // Whether the area holds pixels darker (or lighter) than its background: ink of text or icons.
    static bool hasInk(const UIKit::UIImage& image, const UIKit::CGRect& area, bool dark) {
        // The two limits are fixed and not measured against the background: dark ink is below 0.35
        // and light ink above 0.75, so a middle grey of 0.5 counts as neither. The caller picks
        // the side that fits the look, as dark ink asked for on a dark card would match the card
        // itself.
        return anyPixel(image, area,
                        [dark](const UIKit::CGColor& c) { return dark ? luma(c) < 0.35 : luma(c) > 0.75; });
    }
    // Whether the area holds the destructive red.
    static bool hasRedInk(const UIKit::UIImage& image, const UIKit::CGRect& area) {
        // Strong red with weak green and blue. White fails on the other two channels and dark text
        // on the first, so neither can pass for a destructive label.
        return anyPixel(image, area, [](const UIKit::CGColor& c) {
            return c.red > 0.8 && c.green < 0.45 && c.blue < 0.45;
        });
    }
    // The text of the first label in the view's tree.
    static std::string firstLabelText(const UIKit::UIView& view) {
        // The search goes depth first. A label with an empty text yields an empty string, and the
        // loop in its parent then goes on with the next sibling, so the result is the first label
        // that has words.
        if (const auto* label = dynamic_cast<const UIKit::UILabel*>(&view)) return label->text();
        for (const auto& child : view.subviews())
            if (auto text = firstLabelText(*child); !text.empty()) return text;
        return {};
    }
    // Whether the area holds a pixel darker than the luma.
    static bool hasInkDarkerThan(const UIKit::UIImage& image, const UIKit::CGRect& area, double below) {
        // Pixels of alpha 0.5 or less are passed over, because a transparent pixel with zero
        // channels would otherwise read as black.
        return anyPixel(image, area,
                        [below](const UIKit::CGColor& c) { return c.alpha > 0.5 && luma(c) < below; });
    }
    // Window points are the common ground of these tests: frames from different parents can be
    // compared in them, and pixel() takes them to read a snapshot.
    UIKit::CGRect windowFrame(const UIKit::UIView& view) {
        return view.convertRectTo(view.bounds(), nullptr);
    }

    // The signed-in account's conversations, for the tokens the sign-in service issued.
    LocalService::ConversationService::Options conversationOptions() const {
        LocalService::ConversationService::Options options;
        // The conversation service accepts the same tokens as the sign-in service by asking its
        // store. The function holds a plain pointer to that store, so a service built from these
        // options must not get requests after `service` is gone. An unknown token gives no
        // account.
        options.accountOfToken =
            [store = &service->store()](std::string_view token) -> std::optional<std::string> {
            const auto account = store->accountForToken(token);
            return account ? std::optional(account->id) : std::nullopt;
        };
        options.seedOwner = signedInAccount;
        return options;
    }

    std::unique_ptr<LocalService::SignInService> service;
    std::string token;
    std::string signedInAccount;
    std::shared_ptr<AccountContext> context;
    std::shared_ptr<UIKit::UIWindowScene> scene = UIKit::UIWindowScene::make();
    std::shared_ptr<SceneDelegate> delegate;
    // `chat` is set by connectChat(), and `sheet` and `profile` by openSheet(); they are null
    // before that. They keep their objects alive after a dismissal, so "is the sheet still shown"
    // has to be asked through presentedSheet().
    std::shared_ptr<SessionViewController> chat;
    std::shared_ptr<ProfileViewControllerRoot> sheet;
    std::shared_ptr<ProfileViewController> profile;
    std::shared_ptr<Toasts> toasts = std::make_shared<Toasts>();
    std::vector<AccountContext::AudioInputLanguage> languages;
    // Two separate clocks: `touchTime` stamps the touches sent to windows, and `mediaTime` is what
    // the tap counter reads. Tapping advances the first alone, so a test of quick taps moves the
    // second by hand.
    double touchTime = 1;
    double mediaTime = 100;
    std::function<double()> savedClock;
};

using Item = ProfileViewController::ItemIdentifierType;

// Reads the rows through their cells and not through the data source, so what is checked is what a
// user sees. The picture afterwards proves that the colours and the text reach the screen.
TEST_F(ProfileScreen, TheSidebarOpensTheSheetWithItsRowsInOrder) {
    ASSERT_NO_FATAL_FAILURE(openProfile());
    EXPECT_EQ(sheet->modalPresentationStyle, UIKit::UIModalPresentationStyle::formSheet);
    std::vector<std::string> titles;
    // The list follows the order of the screen, and row() scrolls to the ones below the fold as it
    // goes. Since the items are named here, the test proves each title and that the row exists.
    for (const auto item : {Item::accountManagement, Item::accountDataConfig, Item::appLocale, Item::appTheme,
                            Item::userAudioInputLanguage, Item::aboutCheckUpdate, Item::aboutService,
                            Item::contactUs, Item::logout}) {
        const auto cell = row(item);
        ASSERT_TRUE(cell);
        titles.push_back(cell->titleLabel()->text());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Account", "Data controls", "App language", "Appearance",
                                                "Voice input language", "Check for updates", "Service",
                                                "Help and feedback", "Log out"}));
    // The service offers speech languages: their section is there.
    EXPECT_TRUE(profile->showAudioInputLanguage());
    const auto theme = row(Item::appTheme);
    EXPECT_EQ(theme->accessibilityLabel, "Appearance Light");
    EXPECT_EQ(profile->themePicker()->configuration()->title, "Light");

    // row() has scrolled the table, so it goes back to its top before the picture. The top is
    // minus the adjusted inset and not 0: with an inset of 60 an offset of 0 would hide the first
    // 60 points under the bar.
    profile->tableView()->setContentOffset({0, -profile->tableView()->adjustedContentInset().top});
    const auto image = snapshot("light");
    ASSERT_TRUE(image);
    // 0xF8 of 255 is about 0.97, and the tolerance of 0.03 makes the sum touch plain white. The
    // card next to it is sampled too, for its own white.
    EXPECT_TRUE(near(pixel(*image, besideTheGroups()), 0xF8 / 255.0, 0xF8 / 255.0, 0xF8 / 255.0));
    const auto first = row(Item::appLocale);
    EXPECT_TRUE(
        near(pixel(*image, {windowFrame(*first->card()).minX() + 4, windowFrame(*first->card()).midY()}), 1,
             1, 1));
    EXPECT_TRUE(hasInk(*image, windowFrame(*first->titleLabel()), true)) << "the title is drawn";
    // The title sits between the icon and the secondary text, none of them cut.
    EXPECT_LE(windowFrame(*first->iconView()).maxX(), windowFrame(*first->titleLabel()).minX());
    // Together with the line above, this orders three edges from left to right: the icon ends
    // before the title starts, and the title ends before the secondary text starts.
    EXPECT_LE(windowFrame(*first->titleLabel()).maxX(), windowFrame(*first->secondaryLabel()).minX());
}

// Goes through the picker's menu as a user would, then checks the stored choice, the window's
// override and the traits of screens below it, which shows that the change travelled down and did
// not stop at the store.
TEST_F(ProfileScreen, ChoosingDarkReThemesEveryWindowAndIsKept) {
    ASSERT_NO_FATAL_FAILURE(openProfile());
    tap(*profile->themePicker());
    ASSERT_TRUE(UIKit::UIButtonMenuPresentation::presented());
    const auto actions = UIKit::UIButtonMenuPresentation::presented()->menu().flattenedActions();
    // The menu offers three looks. The third is the one marked as on, because SetUp() stored
    // light.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2]->state, UIKit::UIMenuElementState::on);
    choose("Dark");
    EXPECT_EQ(APPKVStorage::shared().appColorScheme(), VTColorTheme::dark);
    EXPECT_EQ(delegate->window->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(chat->traitCollection().userInterfaceStyle, UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(profile->traitCollection().userInterfaceStyle, UIKit::UIUserInterfaceStyle::dark);
    // Every open window of the scene follows: the toasts' and the loading overlay's too.
    ASSERT_TRUE(Toast::shared().window && Loading::shared().window);
    // These overlays are windows of their own and inherit nothing from the main one, so their
    // traits are checked separately.
    EXPECT_EQ(Toast::shared().window->traitCollection().userInterfaceStyle,
              UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(Loading::shared().window->traitCollection().userInterfaceStyle,
              UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(profile->themePicker()->configuration()->title, "Dark");
    EXPECT_EQ(row(Item::appTheme)->content().image != nullptr, true);

    const auto image = snapshot("dark");
    ASSERT_TRUE(image);
    // 0x1E of 255 is about 0.12 for the ground and 0.16 is used for the card. The gap of 0.04 is
    // wider than the tolerance of 0.03, so neither colour passes for the other.
    EXPECT_TRUE(near(pixel(*image, besideTheGroups()), 0x1E / 255.0, 0x1E / 255.0, 0x1E / 255.0));
    const auto first = row(Item::appLocale);
    EXPECT_TRUE(
        near(pixel(*image, {windowFrame(*first->card()).minX() + 4, windowFrame(*first->card()).midY()}),
             0.16, 0.16, 0.16));
    EXPECT_TRUE(hasInk(*image, windowFrame(*first->titleLabel()), false)) << "light text on the dark row";

    // The stored choice again changes nothing; system follows the device.
    tap(*profile->themePicker());
    // Choosing the system look stores it and takes the override away. Unspecified means that the
    // window has no style of its own and uses the one it inherits.
    choose("System");
    EXPECT_EQ(APPKVStorage::shared().appColorScheme(), VTColorTheme::system);
    EXPECT_EQ(delegate->window->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::unspecified);
    EXPECT_EQ(Toast::shared().window->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::unspecified);
}

// Follows one choice from the menu into the account's key-value store, then back to no choice. The
// picker's width is checked before and after, as a new title changes how much room the button
// needs.
TEST_F(ProfileScreen, TheSpeechLanguageReachesTheAccountsStore) {
    ASSERT_NO_FATAL_FAILURE(openProfile());
    ASSERT_TRUE(profile->showAudioInputLanguage());
    const auto cell = row(Item::userAudioInputLanguage);
    ASSERT_TRUE(cell);
    EXPECT_EQ(profile->audioPicker()->configuration()->title, "Same as app language");
    EXPECT_LE(windowFrame(*profile->audioPicker()).maxX(), windowFrame(*cell->card()).maxX())
        << "inside its row";
    // The button takes the width its share of the row allows: the row less its title's width, or,
    // when it needs more, a share of the row in proportion to its need.
    const auto pickerShare = [&] {
        // With a row of 300, a title of 120 and a margin of 10, 170 points are left. A button that
        // needs 150 may use those 170. One that needs 200 gets 200 / (10 + 120 + 200) * 300, about
        // 182, so the title and the button share the shortage in proportion.
        const auto& picker = *profile->audioPicker();
        const auto row = cell->contentView().bounds().size.width;
        const auto title = cell->titleLabel()->intrinsicContentSize().width;
        const auto margin = picker.directionalLayoutMargins().trailing;
        const auto need = picker.intrinsicContentSize().width;
        const auto left = row - title - margin;
        return need > left ? need / (margin + title + need) * row : left;
    };
    EXPECT_NEAR(profile->audioPicker()->maxWidth(), pickerShare(), 0.5);
    // The share is an upper limit and not a fixed width: a button that needs less than its share
    // keeps its own size.
    EXPECT_NEAR(profile->audioPicker()->bounds().size.width,
                std::min(profile->audioPicker()->intrinsicContentSize().width, pickerShare()), 0.5);
    tap(*profile->audioPicker());
    choose(languages[0].label);
    // The store gets the language's code, while the button shows its label.
    EXPECT_EQ(context->kv->audioInputPreferredLanguageId.wrappedValue(),
              std::optional<std::string>(languages[0].code));
    EXPECT_EQ(profile->audioPicker()->configuration()->title, languages[0].label);
    // The choice was entry 0 of the service's list but is entry 1 of the picker's, which has one
    // more entry ahead of the service's languages.
    EXPECT_TRUE(profile->audioPicker()->languageList()[1].selected);
    // The picker stays inside its row, sized for its share again.
    EXPECT_LE(windowFrame(*profile->audioPicker()).maxX(), windowFrame(*cell->card()).maxX());
    EXPECT_NEAR(profile->audioPicker()->bounds().size.width,
                std::min(profile->audioPicker()->intrinsicContentSize().width, pickerShare()), 0.5);
    tap(*profile->audioPicker());
    choose("Same as app language");
    // Following the app's language is stored as no value at all and not as a code, so a later
    // change of the app's language needs no update here.
    EXPECT_EQ(context->kv->audioInputPreferredLanguageId.wrappedValue(), std::nullopt);
}

// From system 17.4 on a tap on the theme row opens its picker's menu; before, the row is text and
// takes no tap, only its picker does.
class PickerRows : public ProfileScreen, public ::testing::WithParamInterface<const char*> {
  protected:
    // The version setting is process-wide and is cleared before the base tear-down, or later tests
    // would run as the version given here.
    void TearDown() override {
        Foundation::Settings::shared().set(std::string(UIKit::UIDevice::systemVersionSetting), std::nullopt);
        ProfileScreen::TearDown();
    }
};

// Runs once for each version in the suite below. The version is set before the profile is opened,
// so that the rows are built under it.
TEST_P(PickerRows, ActAsButtonsFromSystem17_4) {
    Foundation::Settings::shared().set(std::string(UIKit::UIDevice::systemVersionSetting), GetParam());
    // The expectation comes from the same version query: "17.5" is at least 17.4 and gives true,
    // "17.0" gives false.
    const bool buttons = UIKit::UIDevice::current().isSystemVersionAtLeast(17, 4);
    ASSERT_NO_FATAL_FAILURE(openProfile());
    for (const auto item : {Item::appTheme, Item::userAudioInputLanguage}) {
        const auto cell = row(item);
        ASSERT_TRUE(cell);
        // The trait tells assistive technology whether the row can be pressed, so it has to change
        // together with what the tap below really does.
        EXPECT_EQ(cell->accessibilityTraits,
                  buttons ? UIKit::UIAccessibilityTraits::button : UIKit::UIAccessibilityTraits::staticText);
    }
    // The row's title, away from the picker.
    tap(*row(Item::appTheme)->titleLabel());
    const auto menu = UIKit::UIButtonMenuPresentation::presented();
    // One line covers both versions: a menu must be up where rows act as buttons and must be
    // missing where they do not.
    EXPECT_EQ(menu != nullptr, buttons);
    if (menu) {
        // The addresses are compared: the row has to open the picker's own menu, not another one
        // with equal entries that would miss the picker's later updates.
        EXPECT_EQ(&menu->menu(), profile->themePicker()->menu().get());
        menu->dismiss();
    }
    // With or without a menu, the tap must not leave the row highlighted.
    EXPECT_FALSE(profile->tableView()->indexPathForSelectedRow());
    // The picker itself opens its menu on every system.
    tap(*profile->themePicker());
    ASSERT_TRUE(UIKit::UIButtonMenuPresentation::presented());
    UIKit::UIButtonMenuPresentation::presented()->dismiss();
}

// One version on each side of 17.4, so both branches of the test run.
INSTANTIATE_TEST_SUITE_P(Systems, PickerRows, ::testing::Values("17.5", "17.0"));

// Before system 26 the sheet has top corners of 24 points.
TEST_F(ProfileScreen, TheSheetsCornersBeforeSystem26) {
    // The radius is compared as an optional holding 24: no value would mean the system's own
    // corners and fails the check.
    ASSERT_NO_FATAL_FAILURE(openProfile());
    const auto presentation = sheet->sheetPresentationController();
    ASSERT_TRUE(presentation);
    EXPECT_EQ(presentation->preferredCornerRadius(), std::optional<UIKit::CGFloat>(24));
    EXPECT_EQ(sheet->navigationBar()->directionalLayoutMargins().leading, 12);
}

// The tap counter reads `mediaTime`, so the pauses between taps are exact and do not depend on how
// fast the test runs.
TEST_F(ProfileScreen, FiveQuickTapsOnTheStatementRevealTheIdentifiers) {
    ASSERT_NO_FATAL_FAILURE(openProfile());
    // Finds the footer anew on each call, since the table may put another view in its place after
    // a change. It scrolls to the end first: with 1000 points of content, 700 visible and a bottom
    // inset of 34 the offset is 1000 - 700 + 34 = 334. When the content is shorter than the table,
    // the larger value is the top position, so the table is not pushed past it.
    const auto footerOf = [&] {
        auto& table = *profile->tableView();
        table.layoutIfNeeded();
        // The table's end, where the footer is.
        table.setContentOffset({0, std::max(-table.adjustedContentInset().top,
                                            table.contentSize().height - table.bounds().size.height +
                                                table.adjustedContentInset().bottom)});
        settle();
        for (const auto& view : profile->tableView()->subviews()) {
            if (auto footer = std::dynamic_pointer_cast<ProfileTableFooterView>(view)) return footer;
        }
        // An empty pointer of the same type as the other return, as a lambda without a declared
        // result needs one type in all its returns. Callers assert on it.
        return std::shared_ptr<ProfileTableFooterView>();
    };
    auto footer = footerOf();
    ASSERT_TRUE(footer);
    EXPECT_FALSE(footer->uidTextView());
    // Four taps at 100.0, 100.1, 100.2 and 100.3. The wait that follows puts the next one at
    // 100.9, a gap of 0.6 seconds.
    for (int i = 0; i < 4; ++i) {
        tap(*footer->complianceTextView());
        mediaTime += 0.1;
    }
    mediaTime += 0.5;  // too slow: the count starts again
    // These count as one to four of a new run, although eight taps have been made by now. Had the
    // slow gap not reset the count, the first of them would have been the fifth and shown the
    // identifiers.
    for (int i = 0; i < 4; ++i) {
        tap(*footer->complianceTextView());
        mediaTime += 0.1;
    }
    EXPECT_FALSE(profile->showUdid());
    // The fifth tap in the new run, 0.1 seconds after the fourth.
    tap(*footer->complianceTextView());
    EXPECT_TRUE(profile->showUdid());
    // The footer is looked up again, because the one held so far was made without the identifier's
    // text.
    footer = footerOf();
    ASSERT_TRUE(footer && footer->uidTextView());
    EXPECT_EQ(footer->uidTextView()->text(), "UID:" + context->user().id);
    tap(*footer->uidTextView());
    // The identifier alone is copied, without the "UID:" that is shown before it.
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), context->user().id);
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back(), "Copied");
}

// Goes one screen deeper: the row pushes the list of policy pages, and a tap on one of them
// presents a web page over it.
TEST_F(ProfileScreen, TheAboutRowListsThePolicyPages) {
    ASSERT_NO_FATAL_FAILURE(openProfile());
    tap(*row(Item::aboutService));
    const auto about = std::dynamic_pointer_cast<AboutViewController>(sheet->topViewController());
    ASSERT_TRUE(about);
    settle();
    ASSERT_EQ(about->tableView()->numberOfRowsInSection(0), 2);
    const auto terms =
        std::dynamic_pointer_cast<ProfileInsetsGroupedCell>(about->tableView()->cellForRowAt({0, 0}));
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->titleLabel()->text(), "Terms of Use");
    tap(*terms);
    // Either the list or the navigation controller around it may hold the presentation, so both
    // are asked before the test gives up.
    auto page = std::dynamic_pointer_cast<UIKit::SFSafariViewController>(about->presentedViewController());
    if (!page)
        page = std::dynamic_pointer_cast<UIKit::SFSafariViewController>(sheet->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "https://policies.vantorel.example.com/policies/zh-CN/vantorel-terms-of-use.html");
}

// The about section's check-for-updates row asks the service through the guest client: nothing new
// is the up-to-date toast; taps during a check and for five seconds after it start nothing; an offer
// is the alert, whose update button shows the store page from the root, over the sheet it closes.
TEST_F(ProfileScreen, TheCheckForUpdatesRowAsksTheServiceAndRestsFiveSecondsAfterwards) {
    // Needs both the service's update answer and a store page for the offer to lead to. The
    // product identifier is set here and served under the same number, so the page that opens can
    // be matched by its address.
    auto& settings = Foundation::Settings::shared();
    settings.set(StoreKit::SKStoreProductViewController::productPageURLSetting,
                 server.baseUrl() + "/store/app/id");
    settings.set(AppStoreManager::productIdSetting, "6500000001");
    LocalService::installStorePages(server, {.pages = {{"6500000001", "Vantorel"}}});
    // First the service reports a version that is not newer, so the check ends without an offer.
    // The routes are installed again later in the test with a higher version.
    LocalService::installUpdateRoutes(server, {.latestVersion = "0.1.0"});
    UIKit::UIApplication::shared().connectedScenes.push_back(scene);  // as the application's start does
    ASSERT_NO_FATAL_FAILURE(openProfile());
    // Counts by the exact query, so a request to the same route for another reason does not count
    // as a tap on this row.
    const auto asked = [&] {
        std::size_t count = 0;
        for (const auto& r : server.requestsTo("/api/v0/check_client_update"))
            count += r.query == "scenario=check_update" ? 1 : 0;
        return count;
    };
    // Reads the text from the toast window itself. It is empty when there is no window, no toast
    // or a hidden one, so a non-empty result means that a toast is on the screen.
    const auto toastText = [] {
        const auto& window = Toast::shared().window;
        const auto toast =
            window ? window->toastViewController()->toastContainerView()->toastView() : nullptr;
        return toast && !toast->isHidden() ? toast->contentView()->text() : std::string();
    };
    // The clock is moved by hand from here on, which lets the test stand just before and just
    // after the five seconds without waiting for them.
    Concurrency::MainActor::setManualTime(true);
    tap(*row(Item::aboutCheckUpdate));
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return !toastText().empty(); }));
    EXPECT_EQ(toastText(), Foundation::localizedString("profileCheckForUpdatesNewest"));
    EXPECT_EQ(asked(), 1u);
    EXPECT_TRUE(AlertManager::shared().alertViewControllerStack().empty());

    // An offer now, but the row rests: a tap within five seconds of the check's end asks nothing.
    LocalService::installUpdateRoutes(server, {.latestVersion = "0.2.0"});
    // 4.9 seconds keep the tap inside the rest. The 0.2 added below make at least 5.1, past its
    // end. The margins are small on purpose, so a rest of another length fails on one side.
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(4900));
    tap(*row(Item::aboutCheckUpdate));
    EXPECT_EQ(asked(), 1u);
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(200));
    tap(*row(Item::aboutCheckUpdate));
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return !AlertManager::shared().alertViewControllerStack().empty(); }));
    // Two requests for three taps: the one in the middle was swallowed.
    EXPECT_EQ(asked(), 2u);
    settle();
    const auto alert = AlertManager::shared().alertViewControllerStack().back().vc;
    EXPECT_EQ(alert->modalView()->titleLb()->rawText(), "Version 0.2.0");
    ASSERT_EQ(eventsNamed("update_window_show").size(), 1u);

    tapAlertButton(true);
    const auto root = delegate->window->rootViewController();
    // Null until the root presents a store page. Asking the root, and not the settings sheet, is
    // the point, since the sheet is closed by then.
    const auto page = [&] {
        return std::dynamic_pointer_cast<StoreKit::SKStoreProductViewController>(
            root->presentedViewController());
    };
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return page() != nullptr; }));
    // The setting's address and the product number are joined directly: a base that ends in "id"
    // followed by 6500000001.
    EXPECT_EQ(page()->productURL(), server.baseUrl() + "/store/app/id6500000001");
    EXPECT_FALSE(presentedSheet()) << "the sheet was dismissed first";
    EXPECT_TRUE(AlertManager::shared().alertViewControllerStack().empty());
    // Manual time and the two settings are shared by the whole process and are put back before the
    // test ends.
    Concurrency::MainActor::setManualTime(false);
    settings.set(StoreKit::SKStoreProductViewController::productPageURLSetting, std::nullopt);
    settings.set(AppStoreManager::productIdSetting, std::nullopt);
}

// Follows a sign-out to each place that knows the session: the app's account, the service's token
// and the screen.
TEST_F(ProfileScreen, SigningOutEndsTheServicesSessionAndClosesTheSheet) {
    ASSERT_NO_FATAL_FAILURE(openProfile());
    tap(*row(Item::logout));
    ASSERT_EQ(AlertManager::shared().alertViewControllerStack().size(), 1u);
    // tap() sends the touch straight to the main window, so the alert's window above does not stop
    // it. The row itself has to ignore a second tap while its alert is up.
    tap(*row(Item::logout));
    EXPECT_EQ(AlertManager::shared().alertViewControllerStack().size(), 1u) << "one alert at a time";
    tapAlertButton(true);
    // The request is awaited first. settle() then lets its answer take effect before the state is
    // read.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return requestsTo("/api/v0/users/logout") == 1; }));
    settle();
    EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue());
    // The token kept from SetUp() no longer leads to an account, so the session has ended on the
    // service too and not just on the device.
    EXPECT_FALSE(service->store().accountForToken(token));
    EXPECT_FALSE(presentedSheet()) << "the sheet is dismissed";
    const auto clicks = eventsNamed("logout_click");
    ASSERT_EQ(clicks.size(), 1u) << "once, for the one alert";
    EXPECT_TRUE(clicks[0].properties.empty());
}

TEST_F(ProfileScreen, InChinese) {
    // Set before the screens are made, because they take their texts when they are built.
    // TearDown() puts the locale back.
    Foundation::Locale::setCurrent(Foundation::Locale("zh-Hans"));
    ASSERT_NO_FATAL_FAILURE(openProfile());
    const auto title = std::dynamic_pointer_cast<ProfileSharedNavigationControllerTitle>(
        profile->navigationItem().titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->label()->text(), "设置");
    const auto logout = row(Item::logout);
    EXPECT_NE(logout->titleLabel()->text(), "Log out");
    const auto image = snapshot("zh");
    ASSERT_TRUE(image);
    EXPECT_TRUE(hasInk(*image, windowFrame(*logout->titleLabel()), true));
    // Compares the width the title would like with the width it got. Half a point is allowed, as
    // frames may be rounded to pixels.
    EXPECT_LE(logout->titleLabel()->sizeThatFits({0, 0}).width,
              logout->titleLabel()->bounds().size.width + 0.5)
        << "the title is not cut";
}

// Adds the data-controls screen, with helpers for its rows, for making shared links, and for
// reading the account's database apart from the list held in memory.
class DataControls : public ProfileScreen {
  protected:
    // Returns null with a recorded failure when another screen is on top, so a test asserts on the
    // result before it uses it.
    std::shared_ptr<DataConfigViewController> open() {
        openProfile();
        tap(*row(Item::accountDataConfig));
        auto screen = std::dynamic_pointer_cast<DataConfigViewController>(sheet->topViewController());
        EXPECT_TRUE(screen);
        settle();
        return screen;
    }
    std::shared_ptr<ProfileInsetsGroupedCell> cellAt(DataConfigViewController& screen, int section) {
        // The screen has one row in each group, so a section number names a row: 0 is the training
        // switch, 1 the shared links and 2 the deletion of all chats.
        return std::dynamic_pointer_cast<ProfileInsetsGroupedCell>(
            screen.tableView()->cellForRowAt({section, 0}));
    }
    // Taps "Delete all chats", confirms in its alert and waits for the service's answer.
    void deleteAllChats(DataConfigViewController& screen) {
        tap(*cellAt(screen, 2));
        tapAlertButton(true);
        // Both conditions are needed: the flag is also false before the deletion has started, and
        // the request is counted before its answer has been handled. The count is compared with
        // exactly one, so the helper fits a single deletion in a test.
        ASSERT_TRUE(Concurrency::MainActor::runUntil(
            [&] { return !screen.deletingAllChats() && requestsTo("/api/v0/chat_session/delete_all") == 1; }));
        settle();
    }
    // Shares the question and answer of a new conversation the given number of times.
    bool shareLinks(LocalService::ConversationService& conversations, int count) {
        const auto session = conversations.addSession("Trip", false, 1740000000);
        const std::vector<std::int64_t> messageIds{conversations.addMessage(session, "USER", "Where to?"),
                                                   conversations.addMessage(session, "ASSISTANT", "Lisbon.")};
        // Each pass shares the same two messages again, and each success is a link of its own, so
        // a count of 40 gives 40 links from one conversation.
        for (int i = 0; i < count; ++i) {
            const bool created =
                run([api = context->api, id = std::string(session), messageIds]() -> Concurrency::Task<bool> {
                    // A request can arrive and still be refused, so both the transport and the
                    // business code are checked. The first failure ends the loop, and the caller
                    // asserts on the false.
                    const auto response = co_await api->shareCreate(id, messageIds);
                    co_return response.has_value() && response->bizCode == 0;
                });
            if (!created) return false;
        }
        return true;
    }
    // Reads the list from the account's database and not from the session manager, so that a test
    // can see the two differ.
    std::size_t storedCount() {
        return run([db = context->db]() -> Concurrency::Task<std::size_t> {
            co_return (co_await db->loadSessionList()).size();
        });
    }
};

// The switch shows only what the service stores; a flip is kept once the service takes it, and a
// refused one comes back.
TEST_F(DataControls, TheTrainingSwitchFollowsTheService) {
    // Stored as off before the screen opens, so the value shown must have come from the service.
    ASSERT_TRUE(service->store().setTrainingAllowed(context->user().id, false));
    const auto screen = open();
    ASSERT_TRUE(screen);
    // The value is empty until the service has answered. Reading the switch earlier would show a
    // position that means nothing yet.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return screen->trainAllowed().has_value(); }));
    settle();
    EXPECT_EQ(screen->trainAllowed(), std::optional<bool>(false));
    const auto row = cellAt(*screen, 0);
    ASSERT_TRUE(row);
    // The same object, not just a switch in the same position, so the taps below act on the one in
    // the row.
    EXPECT_EQ(row->accessoryView(), screen->trainSwitch());
    EXPECT_FALSE(screen->trainSwitch()->isOn());

    tap(*screen->trainSwitch());
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return screen->trainAllowed().has_value(); }));
    EXPECT_EQ(screen->trainAllowed(), std::optional<bool>(true));
    // Checked on the service as well, as the switch could show the new position without the write
    // having arrived.
    EXPECT_TRUE(service->store().trainingAllowed(context->user().id));
    // The first group sits just below the bar, after the 8-point header; its text starts 16 in.
    EXPECT_NEAR(windowFrame(*row->card()).minY(), windowFrame(*sheet->navigationBar()).maxY() + 8, 1);
    // The title's distance from its own card, so it does not depend on where the card is in the
    // window.
    EXPECT_NEAR(windowFrame(*row->titleLabel()).minX() - windowFrame(*row->card()).minX(), 16, 0.5);
    const auto image = snapshot("data-controls");
    ASSERT_TRUE(image);
    settle();
    EXPECT_TRUE(screen->trainSwitch()->isOn());

    // A banned account's write is refused: the stored value and the switch stay.
    ASSERT_TRUE(service->store().setBanned(context->user().id, true));
    // The screen tries to turn the setting off, and the refusal has to bring back the earlier
    // position.
    tap(*screen->trainSwitch());
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return screen->trainAllowed().has_value(); }));
    settle();
    EXPECT_EQ(screen->trainAllowed(), std::optional<bool>(true));
    EXPECT_TRUE(screen->trainSwitch()->isOn());
    EXPECT_TRUE(service->store().trainingAllowed(context->user().id));
    ASSERT_FALSE(toasts->shown.empty());
    // Each flip says where the switch was moved, refused or not.
    const auto toggles = eventsNamed("allow_training_toggle");
    // Two flips, two events: the first aims at on and reports 1. The second aims at off and
    // reports 0, though the switch ended up on again.
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0].properties, (VTEvent::PropertyMap{{"target_switch_state", std::int64_t{1}}}));
    EXPECT_EQ(toggles[1].properties, (VTEvent::PropertyMap{{"target_switch_state", std::int64_t{0}}}));
}

// Deleting all chats asks first, then empties the service's list and the account's database; the
// open conversation, one of the deleted, gives way to a new chat.
TEST_F(DataControls, DeletingAllChatsEmptiesTheServiceAndTheDatabase) {
    // The conversation service shares the fixture's server and accepts the tokens of the sign-in
    // service. Two conversations are enough to show that the deletion does not stop at the open
    // one.
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    const auto trip = conversations->addSession("Trip", false, 1740000000);
    const auto recipes = conversations->addSession("Recipes", false, 1740000100);
    // The app loads its list on its own. The wait is needed because the next step takes the first
    // entry, and an empty list has none.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return context->sessionManager->sourcedSessionGroupList().wrappedValue().data.size() > 0; }));
    const auto& changer = context->sessionManager->sessionChanger();
    context->sessionManager->selectSession(context->sessionManager->sourcedSessionList().data.front());
    // Makes sure that an existing conversation is open. Otherwise the check for the new chat at
    // the end would hold without the deletion having done anything.
    ASSERT_NE(changer.currentSession.wrappedValue(), changer.newSession);
    const auto screen = open();
    ASSERT_TRUE(screen);
    const auto row = cellAt(*screen, 2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleLabel()->text(), "Delete all chats");
    tap(*row);
    ASSERT_EQ(AlertManager::shared().alertViewControllerStack().size(), 1u);
    // The touch goes to the main window, below the alert, so this tests the row's own guard
    // against a second alert.
    tap(*row);
    EXPECT_EQ(AlertManager::shared().alertViewControllerStack().size(), 1u) << "one alert at a time";
    tapAlertButton(true);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return !screen->deletingAllChats() && requestsTo("/api/v0/chat_session/delete_all") == 1; }));
    settle();
    // The conversations are looked for in three places: on the service, in the list in memory and
    // in the database. A deletion that missed one would let them come back.
    EXPECT_FALSE(conversations->session(trip));
    EXPECT_FALSE(conversations->session(recipes));
    EXPECT_TRUE(context->sessionManager->sourcedSessionGroupList().wrappedValue().data.empty());
    const auto stored = run([db = context->db]() -> Concurrency::Task<std::size_t> {
        co_return (co_await db->loadSessionList()).size();
    });
    EXPECT_EQ(stored, 0u);
    // The page cannot stay on a deleted conversation. The current one has to be the changer's own
    // object for a new chat.
    EXPECT_EQ(changer.currentSession.wrappedValue(), changer.newSession);
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back(), "All chats deleted");
    const auto clicks = eventsNamed("delete_all_chat_history_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0].properties.empty());
}

// The conversation open on the chat page, made on this device a moment ago, goes with all the
// others: the page moves to the new chat, so the next prompt starts a conversation of its own.
TEST_F(DataControls, DeletingAllChatsClosesTheOpenConversation) {
    LocalService::PowService pow(server, LocalService::PowService::Options{.difficulty = 1000, .answer = 7});
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    LocalService::CompletionService completions(
        server, LocalService::CompletionService::Options{.accountOfToken = conversationOptions().accountOfToken});
    // The completion service answers prompts, but the conversation service keeps the messages. The
    // recorder carries each finished exchange from one to the other, so the conversation made here
    // exists where the deletion looks for it.
    completions.setRecorder([&](const LocalService::CompletionService::Exchange& exchange) {
        conversations->recordExchange(exchange);
    });
    ASSERT_NO_FATAL_FAILURE(connectChat());
    // Typed into the composer and sent, as a person does.
    auto& composer = *chat->main()->composer();
    // The tap gives the text view the focus. The text then goes in through insertText(), the way
    // typed characters do, so the composer's own reactions to input run before the send button is
    // tapped.
    tap(*composer.textInputView());
    composer.textInputView()->textView()->insertText("Plan a trip");
    settle();
    tap(*composer.actionAreaView()->primaryButtons().send->sendButton);
    const auto viewModel = chat->main()->viewModel();
    // Waits for the question and the answer on the service, two messages, and for the conversation
    // to have no stream left. A deletion during a running answer would be another case than the
    // one tested.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] {
            const auto shown = viewModel->currentSession();
            return shown && conversations->messages(shown->id).size() == 2 &&
                   shown->streams->_stream.wrappedValue().empty();
        }));
    settle();
    const auto made = viewModel->currentSession();
    // Made on this device in this run and not loaded from the service's list, which is the case
    // this test adds to the one above.
    ASSERT_TRUE(made->clientStatus.createFromCurrentClient) << "made here";

    // The scene is already connected, so the sheet alone is opened. openProfile() would connect
    // another one and replace `chat`, while `viewModel` still belonged to the first.
    ASSERT_NO_FATAL_FAILURE(openSheet());
    tap(*row(Item::accountDataConfig));
    const auto screen = std::dynamic_pointer_cast<DataConfigViewController>(sheet->topViewController());
    ASSERT_TRUE(screen);
    settle();
    ASSERT_NO_FATAL_FAILURE(deleteAllChats(*screen));
    EXPECT_FALSE(conversations->session(made->id));
    const auto shown = viewModel->currentSession();
    ASSERT_TRUE(shown);
    // Objects are compared: the page has moved to another conversation, and the next line pins it
    // to the one new chat that the changer holds.
    EXPECT_NE(shown, made) << "the deleted conversation is not open any more";
    EXPECT_EQ(shown, context->sessionManager->sessionChanger().newSession);
    EXPECT_EQ(shown->type, AppModels::SessionType::new_);
}

// The stored conversations go before the service is asked: a deletion the service does not take
// leaves the list shown (the service still has it) over an emptied store, with the request's toast.
TEST_F(DataControls, AFailedDeletionOfAllChatsHasEmptiedOnlyTheStore) {
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    conversations->addSession("Trip", false, 1740000000);
    conversations->addSession("Recipes", false, 1740000100);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return context->sessionManager->sourcedSessionGroupList().wrappedValue().data.size() > 0; }));
    // The list in memory can be there before the rows are in the database, so the stored count is
    // awaited separately. Without it the zero at the end could be that of a database that was
    // never filled.
    ASSERT_TRUE(
        Concurrency::MainActor::runUntil([&] { return storedCount() == 2; }));
    const auto screen = open();
    ASSERT_TRUE(screen);
    // The conversations' service is gone: its routes answer 404.
    conversations.reset();
    // The helper still works with the routes gone, because the server counts the request that it
    // answers with 404.
    ASSERT_NO_FATAL_FAILURE(deleteAllChats(*screen));
    EXPECT_EQ(storedCount(), 0u) << "emptied before the request";
    // The list in memory is left as it was, as the service did not delete these conversations.
    EXPECT_FALSE(context->sessionManager->sourcedSessionGroupList().wrappedValue().data.empty());
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_NE(toasts->shown.back(), "All chats deleted");
}

// A database that refuses the deletion (a trigger another connection put on the session table
// aborts it) stops there: the service is not asked, and every copy keeps the conversations.
TEST_F(DataControls, ADatabaseThatCannotDeleteKeepsTheChatsEverywhere) {
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    conversations->addSession("Trip", false, 1740000000);
    conversations->addSession("Recipes", false, 1740000100);
    ASSERT_TRUE(
        Concurrency::MainActor::runUntil([&] { return storedCount() == 2; }));
    // The second connection needs a path, which a database held in memory alone would not have.
    ASSERT_TRUE(context->db->file());
    auto other = Storage::Database::open(*context->db->file());
    ASSERT_TRUE(other);
    // A trigger belongs to the database's schema and so also acts on the app's connection. It
    // fires before a row is deleted, and RAISE(ABORT) makes the statement fail and undoes what
    // that statement changed, so both conversations stay.
    ASSERT_TRUE(other->execute("CREATE TRIGGER keep_sessions BEFORE DELETE ON chat_session_list "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    const auto screen = open();
    ASSERT_TRUE(screen);
    // The steps are written out because deleteAllChats() waits for one request to the service, and
    // in this case there must be none.
    tap(*cellAt(*screen, 2));
    tapAlertButton(true);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return !screen->deletingAllChats(); }));
    settle();
    // The database comes first in the deletion, so its failure has to end the action before the
    // service is asked.
    EXPECT_EQ(requestsTo("/api/v0/chat_session/delete_all"), 0);
    EXPECT_EQ(conversations->sessions().size(), 2u);
    EXPECT_EQ(storedCount(), 2u);
    EXPECT_FALSE(context->sessionManager->sourcedSessionGroupList().wrappedValue().data.empty());
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back(), Foundation::localizedString("commonDatabaseErrorToast"));
}

// Adds the account screen: its rows by item, the user's files on the device, and the check that
// the app has come back to the login. The WeChat and number fixtures further down build on it.
class AccountScreen : public ProfileScreen {
  protected:
    std::shared_ptr<AccountManagementViewController> open() {
        openProfile();
        tap(*row(Item::accountManagement));
        auto screen = std::dynamic_pointer_cast<AccountManagementViewController>(sheet->topViewController());
        EXPECT_TRUE(screen);
        settle();
        return screen;
    }
    // Null when the screen does not list the item for this account, which depends on how the
    // account signs in. Unlike row(), it does not scroll.
    std::shared_ptr<ProfileInsetsGroupedCell> cellFor(AccountManagementViewController& screen,
                                                      AccountManagementViewController::Item item) {
        const auto path = screen.dataSource()->indexPathForItemIdentifier(item);
        if (!path) return nullptr;
        return std::dynamic_pointer_cast<ProfileInsetsGroupedCell>(screen.tableView()->cellForRowAt(*path));
    }
    // The names of the files and folders of the user's under the documents folder.
    std::vector<std::string> userFiles() const {
        // The iterator is given an error code, so a documents folder that cannot be opened yields
        // an empty list and no exception. The names are filtered by the user's identifier, because
        // files of other users or of the app itself are not part of the question.
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::directory_iterator(LocalFiles::documentsDirectory(), ignored)) {
            const auto name = entry.path().filename().string();
            if (LocalFiles::isUserFileName(name, context->user().id)) names.push_back(name);
        }
        return names;
    }
    // The login screen has to be on top of the root's stack. Another kind of root controller
    // counts as no.
    bool onLoginScreen() const {
        const auto root =
            std::dynamic_pointer_cast<RootViewController>(delegate->window->rootViewController());
        return root && std::dynamic_pointer_cast<LoginViewController>(root->topViewController()) != nullptr;
    }
};

using AccountItem = AccountManagementViewController::Item;

// An account with an e-mail and no number, bound to Apple and Google: its first group lists the
// e-mail and the two sign-ins, none of which reacts to a tap; the other rows keep their margins.
TEST_F(AccountScreen, TheBindingSectionListsTheAccountsSignIns) {
    const auto made = service->store().create("ada@example.com", "", "correct-horse-9", false);
    ASSERT_TRUE(made);
    // The service asks this function for the sign-ins of an account. The identifier is captured by
    // copy because the function outlives the statement, and accounts other than this one get none.
    service->setIdProfilesSource([id = made->id](const std::string& account) -> std::optional<std::string> {
        if (account != id) return std::nullopt;
        return R"([{"provider":"APPLE","id":"apple-1"},{"provider":"GOOGLE","id":"google-1"}])";
    });
    // The account from SetUp() is signed out before the new one signs in, and `context` is
    // replaced. open() reads the new account's settings through it.
    AccountManager::shared().logout(nullptr);
    AppModels::User user;
    user.id = made->id;
    user.token = *service->store().openSession(made->id);
    user.email = "ada@example.com";
    context = AccountManager::shared().login(user);
    // The user passed to login() has no linked sign-ins. They arrive with the service's own copy
    // of the user, so the screen is opened after both are in.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return context->user().idProfiles.size() == 2; }))
        << "the service's user carries the two sign-ins";
    const auto screen = open();
    ASSERT_TRUE(screen);
    const auto shown = screen->dataSource()->snapshot();
    // The whole section is compared, so a phone or WeChat row for an account without a number
    // would fail here as well as a wrong order.
    EXPECT_EQ(shown.itemIdentifiersInSection(AccountManagementViewController::Section::accountBinding),
              (std::vector<AccountItem>{AccountItem::accountEmail, AccountItem::accountApple,
                                        AccountItem::accountGoogle}));
    const auto apple = cellFor(*screen, AccountItem::accountApple);
    const auto google = cellFor(*screen, AccountItem::accountGoogle);
    const auto email = cellFor(*screen, AccountItem::accountEmail);
    ASSERT_TRUE(apple && google && email);
    EXPECT_EQ(apple->titleLabel()->text(), "Apple account");
    EXPECT_EQ(google->titleLabel()->text(), "Google account");
    EXPECT_EQ(apple->secondaryLabel()->text(), "Linked");
    EXPECT_EQ(google->secondaryLabel()->text(), "Linked");
    EXPECT_EQ(email->secondaryLabel()->text(), "ada@example.com");
    const auto image = snapshot("account-sign-ins");
    ASSERT_TRUE(image);
    EXPECT_TRUE(hasInk(*image, windowFrame(*apple->iconView()), true)) << "the Apple mark is drawn";
    // The Google mark keeps its own grey, where a tinted icon would be drawn in the text colour.
    EXPECT_TRUE(hasInkDarkerThan(*image, windowFrame(*google->iconView()), 0.6)) << "the Google mark is drawn";
    // The two limits frame the mark's colours: something darker than 0.6 shows that it is drawn at
    // all, and nothing darker than 0.2 shows that it was not filled with the near-black of the
    // text.
    EXPECT_FALSE(hasInkDarkerThan(*image, windowFrame(*google->iconView()), 0.2)) << "not tinted";
    // These rows start at the rows' default 16 points.
    EXPECT_NEAR(windowFrame(*email->iconView()).minX() - windowFrame(*email->card()).minX(), 16, 0.5);
    // A row that does not react must show it in three ways: no screen is pushed, no alert comes
    // up, and no highlight is left behind.
    for (const auto& cell : {email, apple, google}) {
        tap(*cell);
        EXPECT_EQ(sheet->topViewController(), screen);
        EXPECT_TRUE(AlertManager::shared().alertViewControllerStack().empty());
        EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    }
}

// The number and WeChat rows sit at leading 14 and trailing 8; the back button is the round one of
// the settings and pops the screen.
TEST_F(AccountScreen, TheNumberRowsMarginsAndTheBackButton) {
    // Uses the account from SetUp(), which has a number and is therefore shown both the number and
    // the WeChat row.
    const auto screen = open();
    ASSERT_TRUE(screen);
    const auto mobile = cellFor(*screen, AccountItem::accountMobile);
    ASSERT_TRUE(mobile);
    const auto card = windowFrame(*mobile->card());
    // Both margins are measured against the card in window points, so the table's own inset does
    // not enter into them.
    EXPECT_NEAR(windowFrame(*mobile->iconView()).minX() - card.minX(), 14, 0.5);
    EXPECT_NEAR(card.maxX() - windowFrame(*mobile->accessoryView()).maxX(), 8, 0.5);
    const auto wechat = cellFor(*screen, AccountItem::accountWeChat);
    ASSERT_TRUE(wechat);
    EXPECT_EQ(wechat->accessoryView(), screen->wechatAccessoryView());
    EXPECT_FALSE(screen->wechatAccessoryView()->chevron()->superview()) << "WeChat is not installed here";
    // Not installed: the row does not take the tap.
    const auto refreshes = requestsTo("/api/v0/users/current");
    // The count of user refreshes is taken before the tap and compared after it. An unchanged
    // count means that the tap started no work, not even a request in the background.
    tap(*wechat);
    EXPECT_EQ(requestsTo("/api/v0/users/current"), refreshes);
    EXPECT_FALSE(screen->wechatAccessoryView()->isUpdating());

    // The bar button wraps a custom view, and the touch has to hit that view, so it is taken out
    // of the item first.
    const auto back = std::dynamic_pointer_cast<VTNavigationBarBackView>(
        screen->navigationItem().leftBarButtonItem()->customView);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->backgroundView()->backgroundColor());
    EXPECT_EQ(*back->backgroundView()->backgroundColor(), fillColor(VTNavigationBarButtonStyle::fillTertiary));
    tap(*back);
    // The account screen was pushed on the settings, so going back shows the same settings object
    // again.
    EXPECT_EQ(sheet->topViewController(), profile);
}

// Signing out everywhere ends every session of the account on the service, then here.
TEST_F(AccountScreen, SignOutEverywhereEndsEverySession) {
    // A second session of the same account stands for another device. Without it the test could
    // not tell this sign-out from the ordinary one.
    const auto other = *service->store().openSession(context->user().id);
    const auto screen = open();
    ASSERT_TRUE(screen);
    const auto mobile = cellFor(*screen, AccountItem::accountMobile);
    ASSERT_TRUE(mobile);
    // The number is masked: the first three and the last four digits stay, so 13800138000 is shown
    // as 138****8000.
    EXPECT_EQ(screen->mobileAccessoryView()->label()->text(), "138****8000");
    EXPECT_EQ(mobile->accessoryView(), screen->mobileAccessoryView());
    const auto image = snapshot("account");
    ASSERT_TRUE(image);
    const auto row = cellFor(*screen, AccountItem::logoutAllSessions);
    ASSERT_TRUE(row);
    // The picture was taken before the row is tapped, so no alert lies over the red title.
    EXPECT_TRUE(hasRedInk(*image, windowFrame(*row->titleLabel()))) << "a destructive row";
    EXPECT_EQ(row->titleLabel()->text(), "Log out of all devices");
    tap(*row);
    // The alert names its own button in its text.
    const auto& alert = AlertManager::shared().alertViewControllerStack().back();
    EXPECT_EQ(alert.vc->modalView()->titleLb()->text(), "Log out of all devices");
    EXPECT_EQ(alert.vc->modalView()->subTitleLb()->text(),
              "“Log out everywhere” signs this account out on every device, including this one.");
    // The button is a view made of parts, so its title is read as the first label with words
    // inside it. It has to be the name that the alert's text quotes.
    EXPECT_EQ(firstLabelText(*alert.vc->modalView()->okButton()), "Log out everywhere");
    tapAlertButton(true);
    // The app's account is emptied after the service has answered, so this wait also covers the
    // request.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return !AccountManager::shared().accountContext().wrappedValue(); }));
    settle();
    // Both tokens are dead: the one this device uses and the one opened at the start of the test.
    EXPECT_FALSE(service->store().accountForToken(token));
    EXPECT_FALSE(service->store().accountForToken(other));
    EXPECT_FALSE(presentedSheet());
    EXPECT_TRUE(onLoginScreen());
    const auto clicks = eventsNamed("logout_all_sessions_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0].properties.empty());
    const auto results = eventsNamed("logout_all_sessions_result");
    ASSERT_EQ(results.size(), 1u);
    // The whole property map is compared, so an additional property would fail the test as well.
    EXPECT_EQ(results[0].properties, (VTEvent::PropertyMap{{"is_success", std::int64_t{1}}}));
}

// Any answer of the service ends the sessions here, a refusal too (a banned account's): only the
// request decides, not its business code.
TEST_F(AccountScreen, AnyAnswerOfTheServiceSignsOutHere) {
    const auto other = *service->store().openSession(context->user().id);
    // A banned account makes the service refuse with a business code while the request itself
    // succeeds, which is just the difference tested here.
    ASSERT_TRUE(service->store().setBanned(context->user().id, true));
    const auto screen = open();
    ASSERT_TRUE(screen);
    tap(*cellFor(*screen, AccountItem::logoutAllSessions));
    tapAlertButton(true);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return !AccountManager::shared().accountContext().wrappedValue(); }));
    settle();
    // One request was made and no second attempt followed the refusal.
    EXPECT_EQ(requestsTo("/api/v0/users/logout_all_sessions"), 1);
    EXPECT_TRUE(service->store().accountForToken(other)) << "the service kept them; this device is out";
    EXPECT_FALSE(presentedSheet());
    EXPECT_TRUE(onLoginScreen());
    const auto results = eventsNamed("logout_all_sessions_result");
    ASSERT_EQ(results.size(), 1u);
    // Success is reported although the service refused, as the value stands for the request having
    // been answered.
    EXPECT_EQ(results[0].properties, (VTEvent::PropertyMap{{"is_success", std::int64_t{1}}}));
}

// A request that fails keeps the user signed in, says why, and gives the row back.
TEST_F(AccountScreen, AFailedSignOutEverywhereKeepsTheUserSignedIn) {
    const auto screen = open();
    ASSERT_TRUE(screen);
    // The alert is opened while the service still runs. It is taken away before the confirmation,
    // so that the sign-out request is what fails and not the opening of the screen.
    tap(*cellFor(*screen, AccountItem::logoutAllSessions));
    // The account service is gone: its routes answer 404.
    service.reset();
    tapAlertButton(true);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] {
            // The request is counted when it arrives, but the flag falls when its failure has been
            // handled. Waiting for both avoids reading the row in between.
            return requestsTo("/api/v0/users/logout_all_sessions") == 1 && !screen->loggingOutAllSession();
        }));
    settle();
    EXPECT_TRUE(AccountManager::shared().accountContext().wrappedValue());
    EXPECT_EQ(sheet->topViewController(), screen) << "the sheet stays";
    ASSERT_FALSE(toasts->shown.empty());
    const auto results = eventsNamed("logout_all_sessions_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].properties, (VTEvent::PropertyMap{{"is_success", std::int64_t{0}}}));
    // While the request runs the row is busy. After the failure its accessory has to be gone, so
    // that it can be tapped again.
    EXPECT_FALSE(cellFor(*screen, AccountItem::logoutAllSessions)->accessoryView()) << "no spinner left";
}

// Deleting the account: the page, its alert, the service's deletion, nothing of the user's left on
// the device, and the login screen.
TEST_F(AccountScreen, DeletingTheAccountLeavesNothingOfTheUser) {
    const auto screen = open();
    ASSERT_TRUE(screen);
    // A precondition: if the account had no files to begin with, finding none at the end would
    // prove nothing.
    ASSERT_FALSE(userFiles().empty()) << "the account has its database and store";
    tap(*cellFor(*screen, AccountItem::deleteAccount));
    const auto page = std::dynamic_pointer_cast<DeleteAccountConfirmationView>(sheet->topViewController());
    ASSERT_TRUE(page);
    settle();
    const auto image = snapshot("delete-account");
    ASSERT_TRUE(image);
    EXPECT_TRUE(hasInk(*image, windowFrame(*page->titleLabel()), true));
    {
        // The button: 36 points in from the sides of its bar, 8 above the bar's end on the safe area.
        const auto& root = *page->view();
        const auto button = windowFrame(*page->confirmButton());
        const auto width = root.bounds().size.width;
        // The bar is as wide as the page up to a maximum. With 36 points on both sides the button
        // is 72 narrower: a page of 390 below the maximum gives 318.
        const auto bar = std::min<UIKit::CGFloat>(DeleteAccountConfirmationView::maxWidth, width);
        EXPECT_NEAR(button.size.width, bar - 72, 0.5);
        EXPECT_NEAR(button.midX(), windowFrame(root).midX(), 0.5);
        const auto safeBottom = root.safeAreaInsets().bottom;
        // The room below the button depends on the safe area: with a bottom inset of 34 it is 34 +
        // 0 + 8 = 42 points, and without one it is 0 + 12 + 8 = 20, as a spare margin takes the
        // inset's place.
        EXPECT_NEAR(windowFrame(root).maxY() - button.maxY(), safeBottom + (safeBottom > 0 ? 0 : 12) + 8, 0.5);
        EXPECT_TRUE(hasRedInk(*image, button)) << "its label in the destructive red";
        // The explanations: 6 points between the texts of one, 28 before the next one's subtitle.
        const auto& messages = page->messages();
        ASSERT_EQ(messages.size(), 3u);
        // The pairs are subtitle and description. This is the gap inside a pair, and the next line
        // checks the wider one between two pairs.
        EXPECT_NEAR(messages[0].second->frame().minY() - messages[0].first->frame().maxY(), 6, 0.5);
        EXPECT_NEAR(messages[1].first->frame().minY() - messages[0].second->frame().maxY(), 28, 0.5);
        // A description is drawn in the muted grey #7D7F85, at 14 points.
        const auto description = windowFrame(*messages[0].second);
        // The edges of letters are blended with the background, so most text pixels are lighter
        // than the text's colour. The darkest one found is the closest to the real colour and is
        // the one compared. Steps of half a point visit each pixel once at scale 2.
        double darkest = 1;
        UIKit::CGColor ink{};
        for (double y = description.minY(); y < description.maxY(); y += 0.5)
            for (double x = description.minX(); x < description.maxX(); x += 0.5) {
                const auto c = pixel(*image, {x, y});
                const double luma = 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue;
                if (luma < darkest) darkest = luma, ink = c;
            }
        EXPECT_TRUE(near(ink, 0x7D / 255.0, 0x7F / 255.0, 0x85 / 255.0))
            << ink.red * 255 << " " << ink.green * 255 << " " << ink.blue * 255;
        const auto font = messages[0].second->attributedText().attributesAt(0).font;
        ASSERT_TRUE(font);
        EXPECT_EQ(font->pointSize(), 14);
        // All of it fits above the bar on a phone at the default size: it does not scroll.
        EXPECT_FALSE(page->scrollView()->isScrollEnabled());
        // The last description ends above the button, so with scrolling off no text is hidden
        // behind it.
        EXPECT_LE(windowFrame(*messages[2].second).maxY(), button.minY());
    }
    tap(*page->confirmButton());
    ASSERT_EQ(AlertManager::shared().alertViewControllerStack().size(), 1u);
    tapAlertButton(true);
    // The identifier is copied before the wait. The store is asked about it once the account no
    // longer exists.
    const auto id = context->user().id;
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return !AccountManager::shared().accountContext().wrappedValue(); }));
    settle();
    // Outstanding database work is waited for before the folder is read, as a file still in use or
    // being written could change the list of names.
    waitForDatabaseWrites();
    EXPECT_FALSE(service->store().byId(id));
    EXPECT_TRUE(userFiles().empty());
    EXPECT_TRUE(onLoginScreen());
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back(), "Your account has been deleted.");
    // The confirmation's tap, then the deletion's own event with nothing in it.
    std::vector<std::string> names;
    // Keeps the two kinds of event in the order they were recorded. Earlier taps may have left
    // events of the first kind, so just the last two are compared.
    for (const auto& entry : RecordedTelemetry::analyticsEvents()) {
        if (entry.name == "login_button_click" || entry.name == "account_delete_click")
            names.push_back(entry.name);
    }
    // Must hold before the lines below: the size is unsigned, and 1 - 2 would wrap to a huge
    // index.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "login_button_click");
    EXPECT_EQ(names.back(), "account_delete_click");
    // The confirmation reuses the login buttons' event, so the button and page names in it are
    // what tell it from a tap on the login screen.
    const auto confirm = eventsNamed("login_button_click").back();
    EXPECT_EQ(textOf(confirm, "login_button_name"), "confirm");
    EXPECT_EQ(textOf(confirm, "page_name"), "account_deletion");
    EXPECT_TRUE(eventsNamed("account_delete_click").back().properties.empty());
}

// In dark, the deletion page's content fades into its own dark ground under the button, not into
// the light page's white.
TEST_F(AccountScreen, InDarkTheDeletionPageFadesIntoItsDarkGround) {
    // The steps of open() are written out, because the look has to be changed on the settings
    // before the account screen is pushed.
    ASSERT_NO_FATAL_FAILURE(openProfile());
    tap(*profile->themePicker());
    choose("Dark");
    tap(*row(Item::accountManagement));
    const auto screen =
        std::dynamic_pointer_cast<AccountManagementViewController>(sheet->topViewController());
    ASSERT_TRUE(screen);
    settle();
    tap(*cellFor(*screen, AccountItem::deleteAccount));
    const auto page = std::dynamic_pointer_cast<DeleteAccountConfirmationView>(sheet->topViewController());
    ASSERT_TRUE(page);
    settle();
    const auto image = snapshot("delete-account-dark");
    ASSERT_TRUE(image);
    const auto button = windowFrame(*page->confirmButton());
    const auto title = windowFrame(*page->titleLabel());
    // The ground is sampled on the page itself, eight points left of the title and clear of its
    // letters. It then serves as the expected colour, so the test does not depend on the exact
    // dark value.
    const auto ground = pixel(*image, {title.minX() - 8, title.midY()});
    EXPECT_LT(ground.red, 0.2) << "the page's ground is dark";
    // Beside the button and below it, where the fade is at full strength.
    for (const UIKit::CGPoint point : {UIKit::CGPoint{button.minX() - 12, button.midY()},
                                       UIKit::CGPoint{button.midX(), button.maxY() + 4}}) {
        // Both points lie over the fade. If it ended in white or in another dark tone, they would
        // differ from the ground by more than the tolerance.
        const auto c = pixel(*image, point);
        EXPECT_TRUE(near(c, ground.red, ground.green, ground.blue))
            << point.x << "," << point.y << ": " << c.red * 255 << " " << c.green * 255 << " "
            << c.blue * 255;
    }
}

// A refused deletion says why and keeps the account and the page.
TEST_F(AccountScreen, ARefusedDeletionKeepsEverything) {
    // The ban is set before the screen opens and does not keep it from showing. The service
    // refuses the deletion itself.
    ASSERT_TRUE(service->store().setBanned(context->user().id, true));
    const auto screen = open();
    ASSERT_TRUE(screen);
    tap(*cellFor(*screen, AccountItem::deleteAccount));
    const auto page = std::dynamic_pointer_cast<DeleteAccountConfirmationView>(sheet->topViewController());
    ASSERT_TRUE(page);
    settle();
    tap(*page->confirmButton());
    tapAlertButton(true);
    // The request has been made and the screen has finished with its answer. The flag alone would
    // also be false before the start.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return requestsTo("/api/v0/users/unregister") == 1 && !screen->deletingAccount(); }));
    settle();
    EXPECT_TRUE(AccountManager::shared().accountContext().wrappedValue());
    EXPECT_TRUE(service->store().byId(context->user().id));
    EXPECT_FALSE(userFiles().empty());
    // The page stays open for another try: the user is not sent back to the account screen.
    EXPECT_EQ(sheet->topViewController(), page);
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back(), Foundation::localizedString("userIsBannedToast"));
}

// The shared links, page by page: a row opens the shared page, its menu copies or deletes the link.
TEST_F(DataControls, TheSharedLinksListOpensCopiesAndDeletes) {
    // The links are made through the app's own API client before the screen opens, so the list
    // finds them on its first request.
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    ASSERT_TRUE(shareLinks(*conversations, 2));
    const auto data = open();
    ASSERT_TRUE(data);
    tap(*cellAt(*data, 1));
    const auto list = std::dynamic_pointer_cast<ShareListViewController>(sheet->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return list->status() == ShareListViewController::Status::ok; }));
    settle();
    ASSERT_EQ(list->shareItems().size(), 2u);
    // Two links are less than one page of 20, so the list knows that nothing follows.
    EXPECT_FALSE(list->hasMore());
    const auto first =
        std::dynamic_pointer_cast<ShareListViewController::Cell>(list->tableView()->cellForRowAt({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->title()->text().empty());
    EXPECT_NE(first->desc()->text().find("Shared on"), std::string::npos);
    const auto image = snapshot("shared-links");
    ASSERT_TRUE(image);
    EXPECT_TRUE(hasInk(*image, windowFrame(*first->title()), true));

    // One line of the title is 24 points high, the date's 22.
    EXPECT_NEAR(first->title()->frame().size.height, 24, 0.5);
    // The heights are those of single lines, so the title used here must be short enough not to
    // wrap.
    EXPECT_NEAR(first->desc()->frame().size.height, 22, 0.5);

    // Copy from the row's menu, whose entries carry their pictures.
    tap(*first->moreView());
    // The button at the end of the row opens a menu of its own. The long press further down opens
    // another one with the same two entries.
    ASSERT_TRUE(UIKit::UIButtonMenuPresentation::presented());
    for (const auto& action : UIKit::UIButtonMenuPresentation::presented()->menu().flattenedActions())
        EXPECT_TRUE(action->image) << action->title;
    choose("Copy link");
    const auto firstId = list->shareItems()[0].share_id;
    // The copied link has no query, while the page opened inside the app below carries one. The
    // two addresses are built for different readers and must not be mixed.
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "https://share.vantorel.example.com/share/" + firstId);
    EXPECT_EQ(toasts->shown.back(), "Link copied");

    // Open the page.
    tap(*first);
    auto page = std::dynamic_pointer_cast<UIKit::SFSafariViewController>(sheet->presentedViewController());
    if (!page)
        page = std::dynamic_pointer_cast<UIKit::SFSafariViewController>(list->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "https://share.vantorel.example.com/share/" + firstId + "?inVtrlApp=true");
    // Closed again without animation, so that the later check for a presented page speaks about
    // the long press and not about this tap.
    page->dismiss(false);
    settle();

    // Delete from the row's long-press menu, after the alert.
    {
        auto& window = *delegate->window;
        // A long press by hand: the finger goes down, the window's touch time is moved on by 0.6
        // seconds with no movement, and the finger lifts at 0.7. tap() lifts after 0.05 seconds
        // and would open the page. `touchTime` then moves by 2, well past the lift.
        const auto at = first->convertPointTo({first->bounds().midX(), first->bounds().midY()}, &window);
        window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        window.advanceTouchTime(touchTime + 0.6);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.7);
        touchTime += 2;
        settle();
    }
    const auto& menu = first->menuInteraction();
    ASSERT_TRUE(menu && menu->isMenuPresented());
    EXPECT_EQ(menu->menuEntryTitles(), (std::vector<std::string>{"Copy link", "Delete"}));
    EXPECT_FALSE(sheet->presentedViewController()) << "a long press opens no page";
    // Entry 1 is "Delete", as the titles just compared show.
    tap(*menu->menuEntryViews()[1]);
    EXPECT_FALSE(menu->isMenuPresented());
    tapAlertButton(true);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return list->shareItems().size() == 1; }));
    settle();
    // The remaining entry is the other link, so the right one of the two was taken away.
    EXPECT_NE(list->shareItems()[0].share_id, firstId);
    EXPECT_EQ(toasts->shown.back(), "Link deleted");
    const auto remaining = conversations->shares();
    // The list on the screen could shrink without the service knowing, so the service's own shares
    // are searched for the deleted identifier.
    EXPECT_EQ(std::ranges::count_if(remaining, [&](const auto& share) { return share.id == firstId; }), 0);
}

// The shared-link list as the data-controls row opens it.
class SharedLinks : public DataControls {
  protected:
    // Returns once the first page has been answered, well or badly: it waits for the fetching
    // state to end, and the test checks which state followed. Null means that one of the screens
    // did not open.
    std::shared_ptr<ShareListViewController> openList() {
        const auto data = open();
        if (!data) return nullptr;
        tap(*cellAt(*data, 1));
        auto list = std::dynamic_pointer_cast<ShareListViewController>(sheet->topViewController());
        EXPECT_TRUE(list);
        if (!list) return nullptr;
        EXPECT_TRUE(Concurrency::MainActor::runUntil(
            [&] { return list->status() != ShareListViewController::Status::fetching; }));
        settle();
        return list;
    }
    // A finger drags the list up by the distance.
    void dragUp(UIKit::UIView& view, UIKit::CGFloat distance) {
        // The finger starts 200 points below the view's centre and moves up in 20 equal steps,
        // 0.01 seconds apart: a distance of 600 makes steps of 30 points. Small steps let the drag
        // be recognised and followed as one movement. A single jump would give the list one large
        // change.
        auto& window = *delegate->window;
        const auto from = view.convertPointTo({view.bounds().midX(), view.bounds().midY() + 200}, &window);
        window.sendTouch(1, UIKit::UITouchPhase::began, from, touchTime);
        constexpr int steps = 20;
        for (int i = 1; i <= steps; ++i)
            window.sendTouch(1, UIKit::UITouchPhase::moved, {from.x, from.y - distance * i / steps},
                             touchTime + 0.01 * i);
        // The last move is at 0.2 seconds and the lift at 0.3, so the finger rests briefly at its
        // end point before it lets go.
        window.sendTouch(1, UIKit::UITouchPhase::ended, {from.x, from.y - distance}, touchTime + 0.3);
        touchTime += 1;
        settle();
    }
    // The queries in the order they were asked. Their number is the number of pages requested, and
    // their text shows where each page started.
    std::vector<std::string> listQueries() {
        std::vector<std::string> queries;
        for (const auto& request : server.requestsTo("/api/v0/share/list")) queries.push_back(request.query);
        return queries;
    }
    // The placeholder's picture, its line and the gaps the page gives them.
    void expectPlaceholder(ShareListViewController& list, const std::string& key) {
        const auto& status = *list.statusView();
        // Stops the helper when no placeholder is shown, as the measurements below would then
        // describe a hidden view. Callers wrap it so that the test stops too.
        ASSERT_FALSE(status.isHidden());
        EXPECT_TRUE(list.loadingView()->isHidden());
        EXPECT_EQ(status.title()->text(), Foundation::localizedString(key));
        EXPECT_NEAR(status.title()->frame().minY() - status.iconView()->frame().maxY(), 12, 0.5);
        EXPECT_NEAR(status.bounds().size.height - status.title()->frame().maxY(), 72, 0.5);
        // Centred on the safe area of the page.
        const auto& root = *list.view();
        const auto safe = root.safeAreaInsets();
        // The middle of what the bars leave free: with a height of 800, 100 taken at the top and
        // 40 at the bottom it is 100 + 660 / 2 = 430, not 400.
        const auto middle = root.bounds().origin.y + safe.top +
                            (root.bounds().size.height - safe.top - safe.bottom) / 2;
        EXPECT_NEAR(status.frame().midY(), middle, 0.5);
    }
};

// Pages of 20 follow each other as the list is scrolled to its end: each asks from the oldest date
// it has, and drops the share that date brings again.
TEST_F(SharedLinks, PagesFollowAsTheListScrollsAndRepeatsAreDropped) {
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    // Forty links are two full pages by count. Because each later page begins with a share already
    // shown, it takes a third request to get them all.
    ASSERT_TRUE(shareLinks(*conversations, 40));
    const auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->shareItems().size(), 20u);
    EXPECT_TRUE(list->hasMore());
    // The oldest share is picked by its creation date and not by its place in the list, and is
    // kept for comparison with the date in the second request.
    const auto oldest = std::ranges::min(list->shareItems(), {}, &ShareListViewController::ShareItem::created_at);
    // The number of drags needed depends on the row heights, so the loop drags until the size
    // changes and gives up after ten. The wait inside lets a page that was started finish before
    // the next drag.
    for (int i = 0; i < 10 && list->shareItems().size() == 20; ++i) {
        dragUp(*list->tableView(), 600);
        Concurrency::MainActor::runUntil(
            [&] { return list->status() != ShareListViewController::Status::fetching; });
    }
    // 20 + 20 - 1 = 39: the second page asks for shares up to and including the oldest date, so
    // that share comes twice.
    ASSERT_EQ(list->shareItems().size(), 39u) << "the repeat of the oldest share is dropped";
    const auto queries = listQueries();
    ASSERT_GE(queries.size(), 2u);
    // The first page has no lower end to start from and therefore sends no date.
    EXPECT_EQ(queries[0].find("lte_date"), std::string::npos) << queries[0];
    EXPECT_NE(queries[1].find("lte_date=" + std::to_string(static_cast<long long>(oldest.created_at))),
              std::string::npos)
        << queries[1];
    // A set drops equal identifiers, so 39 left in it means that no share is listed twice.
    std::set<std::string> ids;
    for (const auto& item : list->shareItems()) ids.insert(item.share_id);
    EXPECT_EQ(ids.size(), 39u);
    // One share is missing. The third page brings the repeat and the fortieth, 39 + 1 = 40, and
    // ends the list.
    for (int i = 0; i < 10 && list->hasMore(); ++i) {
        dragUp(*list->tableView(), 2000);
        Concurrency::MainActor::runUntil(
            [&] { return list->status() != ShareListViewController::Status::fetching; });
    }
    EXPECT_EQ(list->shareItems().size(), 40u);
    EXPECT_FALSE(list->hasMore());
    // With nothing more to load, a further drag to the end must leave the number of requests as it
    // was.
    const auto asked = listQueries().size();
    dragUp(*list->tableView(), 2000);
    EXPECT_EQ(listQueries().size(), asked) << "no page after the last";
}

// No links: the empty placeholder, which does not retry.
TEST_F(SharedLinks, AnEmptyListShowsItsPlaceholder) {
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    const auto list = openList();
    ASSERT_TRUE(list);
    // An empty list is a success and not a failure. That is why its placeholder has another text
    // and a tap on it asks nothing.
    EXPECT_EQ(list->status(), ShareListViewController::Status::ok);
    ASSERT_NO_FATAL_FAILURE(expectPlaceholder(*list, "shareListEmpty"));
    const auto image = snapshot("shared-links-empty");
    ASSERT_TRUE(image);
    EXPECT_TRUE(hasInk(*image, windowFrame(*list->statusView()->title()), true));
    tap(*list->statusView());
    // The one request is that of the opening.
    EXPECT_EQ(listQueries().size(), 1u);
}

// A first page that fails shows the failure placeholder; a tap on it asks again.
TEST_F(SharedLinks, AFailedFirstPageRetriesOnATap) {
    // No conversations' service yet: its routes answer 404.
    const auto list = openList();
    ASSERT_TRUE(list);
    // The wait in openList() also ends on a failure, so the state is checked here before the
    // placeholder is measured.
    EXPECT_EQ(list->status(), ShareListViewController::Status::fail);
    ASSERT_NO_FATAL_FAILURE(expectPlaceholder(*list, "shareListFail"));
    EXPECT_TRUE(toasts->shown.empty()) << "no toast for a failed page";
    // The service starts now, on the same server, and a link is added, so the retry has something
    // to find that the first request could not.
    auto conversations = std::make_unique<LocalService::ConversationService>(server, conversationOptions());
    ASSERT_TRUE(shareLinks(*conversations, 1));
    tap(*list->statusView());
    // The count rises from one to two with the tap itself. The answer is awaited on the next line.
    EXPECT_EQ(listQueries().size(), 2u);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return list->shareItems().size() == 1; }));
    settle();
    // Both sides of the change: the placeholder has gone and the table has a first row.
    EXPECT_TRUE(list->statusView()->isHidden());
    EXPECT_TRUE(list->tableView()->cellForRowAt({0, 0}));
}

// The WeChat row binds through the WeChat client and the app's URL handler, and unbinds behind its
// alert, against the local service's WeChat side.
class WeChatRow : public AccountScreen {
  protected:
    // The account service must exist first, because the WeChat side is built on it. The settings
    // then name the host and say that WeChat is installed before the client is asked for and
    // registered, as the row's behaviour depends on both.
    void SetUp() override {
        AccountScreen::SetUp();
        WXAdapter::resetForTesting();
        providers = std::make_unique<LocalService::WeChatCarrierService>(server, *service);
        auto& settings = Foundation::Settings::shared();
        settings.set(Vendor::LocalWeChatClient::hostSetting, server.baseUrl());
        settings.set(Vendor::LocalWeChatClient::installedSetting, "true");
        Vendor::WeChatClient::setShared(nullptr);
        Vendor::WeChatClient::shared()->registerApp("wx0000000000000000", "");
        UIKit::UIApplication::shared().connectedScenes.push_back(scene);
    }
    // The settings and the shared client are process-wide and are cleared first. The WeChat side
    // refers to the account service, so it goes before the base tear-down, which drops that
    // service.
    void TearDown() override {
        auto& settings = Foundation::Settings::shared();
        settings.set(Vendor::LocalWeChatClient::hostSetting, std::nullopt);
        settings.set(Vendor::LocalWeChatClient::installedSetting, std::nullopt);
        Vendor::WeChatClient::setShared(nullptr);
        WXAdapter::resetForTesting();
        Concurrency::MainActor::drain();
        providers.reset();
        AccountScreen::TearDown();
    }
    // Settles the app between looks at the condition, because the way to WeChat and back runs over
    // several screens and animations that a plain wait would leave unfinished. False means that
    // the time ran out.
    bool until(const std::function<bool()>& done) {
        const bool held = Concurrency::MainActor::runUntil(
            [&] {
                settle();
                return done();
            });
        settle();
        return held;
    }
    std::unique_ptr<LocalService::WeChatCarrierService> providers;
};

// Goes through a whole round with one account: from unbound to bound and back. The text of the
// row, the view model, the service and the recorded event are compared after each half.
TEST_F(WeChatRow, BindsThroughWeChatThenUnbindsBehindTheAlert) {
    const auto screen = open();
    ASSERT_TRUE(screen);
    auto row = cellFor(*screen, AccountItem::accountWeChat);
    ASSERT_TRUE(row) << "an account with a number is offered the WeChat row";
    EXPECT_EQ(screen->wechatAccessoryView()->label()->text(), Foundation::localizedString("bindWechat"));
    EXPECT_TRUE(screen->wechatAccessoryView()->chevron()->superview()) << "installed: the row leads on";

    tap(*row);
    // The answer is applied (and toasted) after the service has linked the account.
    ASSERT_TRUE(until([&] {
        // The service links the account before the app has read the answer. The flag and the toast
        // are included so that the checks below do not come too early.
        return providers->linkedAccount("wx-user-1").has_value() && !screen->rebindingWeChat() &&
               !toasts->shown.empty();
    }));
    EXPECT_EQ(providers->linkedAccount("wx-user-1"), context->user().id);
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back(), Foundation::localizedString("bindWechatSucceed"));
    EXPECT_TRUE(screen->bindWeChatViewModel()->wechatProfile());
    EXPECT_EQ(screen->wechatAccessoryView()->label()->text(), Foundation::localizedString("wechatBound"));
    const auto bound = eventsNamed("login_request_result").back();
    EXPECT_EQ(textOf(bound, "login_request_type"), "bind_wechat");
    EXPECT_EQ(integerOf(bound, "is_success"), 1);

    // The cell is looked up again, as the table may have replaced it when the row's text changed.
    row = cellFor(*screen, AccountItem::accountWeChat);
    ASSERT_TRUE(row);
    tap(*row);
    // The same flag covers the unbinding from the moment its alert is up. tapAlertButton() needs
    // that alert.
    ASSERT_TRUE(until([&] { return screen->rebindingWeChat(); })) << "the unbind alert is up";
    tapAlertButton(true);
    // The link has gone from the service and the screen is done with the answer, the reverse of
    // the wait after binding.
    ASSERT_TRUE(until([&] { return !providers->linkedAccount("wx-user-1") && !screen->rebindingWeChat(); }));
    EXPECT_EQ(toasts->shown.back(), Foundation::localizedString("unbindWechatSucceed"));
    EXPECT_FALSE(screen->bindWeChatViewModel()->wechatProfile());
    EXPECT_EQ(screen->wechatAccessoryView()->label()->text(), Foundation::localizedString("bindWechat"));
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"), "unbind_wechat");
}

TEST_F(WeChatRow, ADeclinedAuthorizationBindsNothing) {
    // Set before the tap, as it decides how WeChat answers the next request for permission.
    providers->setNextAuthorization(LocalService::WeChatCarrierService::Authorization::decline);
    const auto screen = open();
    ASSERT_TRUE(screen);
    tap(*cellFor(*screen, AccountItem::accountWeChat));
    ASSERT_TRUE(until([&] { return !toasts->shown.empty(); }));
    EXPECT_EQ(toasts->shown.back(), Foundation::localizedString("bindWechatFailed"));
    // Without permission there is nothing to send, so the binding route must stay untouched while
    // the user still gets the failure toast.
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/wechat/bind").empty());
    EXPECT_FALSE(screen->rebindingWeChat());
}

// The mobile number change, driven through the account screen with the codes the service sent.
class Rebinding : public AccountScreen {
  protected:
    void SetUp() override {
        AccountScreen::SetUp();
        // A signed-in user agreed at the first launch: the code requests carry the device's identifier,
        // which the anti-fraud provider's host (https) gives.
        APPKVStorage::shared().setPrivacyAgree(true);
        APPKVStorage::shared().enableDataCollectionIfAgreed();
        // The device-risk host runs on a second server with TLS. Its certificate has to be trusted
        // before the app makes the first request to it.
        Net::Session::setDefaultTrustedCertificatesPem(outsideIdentity.certificatePem);
        deviceRisk = LocalService::DeviceRiskService::make(outside, {});
        Foundation::Settings::shared().set(std::string(Vendor::ServiceDeviceRiskClient::hostSetting),
                                           outside.baseUrl());
        // Tests of other things pass the captcha with the recording client's answer.
        Vendor::CaptchaClient::setShared(std::make_shared<Vendor::RecordingCaptchaClient>());
        Vendor::HCaptcha::setFactory(Vendor::RecordingHCaptcha::factory());
        Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting),
                                           "local-captcha-pass");
    }
    // Undoes SetUp() in about the reverse order. The trusted certificate is cleared after the base
    // tear-down, so requests made during it still find a host they trust.
    void TearDown() override {
        Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting),
                                           std::nullopt);
        Vendor::CaptchaClient::setShared(nullptr);
        Vendor::HCaptcha::setFactory(nullptr);
        Foundation::Settings::shared().set(std::string(Vendor::ServiceDeviceRiskClient::hostSetting),
                                           std::nullopt);
        deviceRisk.reset();
        AccountScreen::TearDown();
        Net::Session::setDefaultTrustedCertificatesPem(std::nullopt);
    }
    // The certificate the test process trusts for the API host too.
    LocalService::TlsIdentity outsideIdentity = LoopbackTls::identity();
    // Members are built in the order they are declared, so the identity above is ready when this
    // server takes it. For the same reason the service below, made on this server, is destroyed
    // before it.
    LocalService::Server outside{LocalService::Server::Options{outsideIdentity, 0}};
    std::unique_ptr<LocalService::DeviceRiskService> deviceRisk;
    // Whether the screen's send button counts down, as it does once the service's answer is in.
    static bool countsDown(PasscodeVerifyViewController& screen) {
        // The button's texts are kept in several configurations. One of them has to equal the
        // countdown's text for some second from 1 to 60, which works in every language, since the
        // expected text is made by the same formatter.
        for (const auto& config : screen.passCodeInput()->sendCodeButton()->configs())
            if (const auto title = std::dynamic_pointer_cast<VTButton::TitleConfig>(config))
                for (int left = 1; left <= 60; ++left)
                    if (title->titleLb()->text() == LocalizedFormat::resendVerificationCodeText(left)) return true;
        return false;
    }
    // The code sent to the target, once the screen that asked has the service's answer too: the
    // service makes the code before it answers.
    std::string codeFor(const std::string& target, PasscodeVerifyViewController& screen) {
        EXPECT_TRUE(Concurrency::MainActor::runUntil(
            [&] { return service->lastCode(target).has_value() && countsDown(screen); }))
            << target;
        // An empty string when no code came in time. The failure has been recorded by then, and
        // typing nothing cannot pass as a code.
        return service->lastCode(target).value_or("");
    }
    // The code screen on top of the flow's modal stack.
    std::shared_ptr<PasscodeVerifyViewController> codeScreen(AccountManagementViewController& screen) {
        // Null while the flow has no modal stack, as before the alert is confirmed or after the
        // flow has ended.
        const auto& navigation = screen.passcodeNavigationVC();
        if (!navigation) return nullptr;
        return std::dynamic_pointer_cast<PasscodeVerifyViewController>(navigation->topViewController());
    }
    // The old and the new number use the same screen class, so the caller names the usage it waits
    // for. Without that, the old number's screen would satisfy a wait for the new one.
    template <class Usage>
    std::shared_ptr<PasscodeVerifyViewController> waitForCodeScreen(AccountManagementViewController& screen) {
        EXPECT_TRUE(Concurrency::MainActor::runUntil(
            [&] {
                const auto code = codeScreen(screen);
                return code && std::holds_alternative<Usage>(code->usage());
            }));
        settle();
        return codeScreen(screen);
    }
    // Clears what an earlier try left, then types through the field's own input path. setText()
    // alone would skip the focus and what the screen does on typing.
    void typeInto(PlaceholderTextField& field, std::string_view text) {
        field.setText("");
        field.becomeFirstResponder();
        field.insertText(text);
    }
    // Taps the row and waits for the explanation alert.
    void startFlow(AccountManagementViewController& screen) {
        tap(*cellFor(screen, AccountItem::accountMobile));
        ASSERT_TRUE(Concurrency::MainActor::runUntil(
            [&] { return AlertManager::shared().alertViewControllerStack().size() == 1; }));
        settle();
    }
    // Looks through the toasts so far and not just at the last one, so it still finds one that was
    // followed by another.
    bool toastShown(const std::string& key) const {
        return std::ranges::count(toasts->shown, Foundation::localizedString(key)) > 0;
    }
};

// Old number's code, a wrong try, the new number and its code: the account moves, the row shows the
// new number masked, and the success toast comes once.
TEST_F(Rebinding, TheNumberMovesWithACodeForEachNumber) {
    const auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(cellFor(*screen, AccountItem::accountMobile)->accessibilityLabel,
              Foundation::localizedString("profileMobile") + " 138****8000");
    // Two quick taps start one flow.
    tap(*cellFor(*screen, AccountItem::accountMobile));
    // The second tap comes while the first is still waiting for its ticket or its alert. One
    // request and one alert show that it was dropped.
    tap(*cellFor(*screen, AccountItem::accountMobile));
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return AlertManager::shared().alertViewControllerStack().size() == 1; }));
    settle();
    EXPECT_EQ(requestsTo("/api/v0/users/rebind_mobile/start"), 1);
    EXPECT_TRUE(screen->rebindingMobile());
    EXPECT_FALSE(screen->mobileAccessoryView()->isUpdating()) << "the ticket is in: no spinner";
    // Confirming the explanation opens the modal stack with the old number's screen.
    tapAlertButton(true);
    auto old = waitForCodeScreen<PasscodeVerifyTypes::VerifyOldNumber>(*screen);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->currentMobileLabel()->text(), "+86 138****8000");
    EXPECT_EQ(old->region(), RegionManager::Region::CN);

    tap(*old->passCodeInput()->sendCodeButton());
    const auto oldCode = codeFor("13800138000", *old);
    ASSERT_EQ(oldCode.size(), 6u);
    // A code that is sure to be wrong: "000000", unless that happens to be the real one, in which
    // case "111111".
    const std::string wrong = oldCode == "000000" ? "111111" : "000000";
    typeInto(*old->passCodeInput()->textView(), wrong);
    tap(*old->confirmButton());
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return toastShown("authPassCodeErrorToast"); }));
    settle();
    // The same object, so the countdown and what was typed are not lost to a new screen.
    EXPECT_EQ(codeScreen(*screen), old) << "a wrong code keeps the screen for another try";
    typeInto(*old->passCodeInput()->textView(), oldCode);
    tap(*old->confirmButton());

    auto fresh = waitForCodeScreen<PasscodeVerifyTypes::VerifyNewNumber>(*screen);
    ASSERT_TRUE(fresh);
    // One controller in the stack means that going back cannot lead to the old number's screen,
    // whose code has been used.
    EXPECT_EQ(screen->passcodeNavigationVC()->viewControllers().size(), 1u) << "it replaced the old one";
    EXPECT_TRUE(fresh->passCodeInput()->sendCodeButton()->isEnabled()) << "no countdown carried over";
    typeInto(*fresh->accountInput()->textField(), "13900139000");
    tap(*fresh->passCodeInput()->sendCodeButton());
    // Codes are kept by target number, so this one belongs to the new number and not to the old.
    const auto newCode = codeFor("13900139000", *fresh);
    typeInto(*fresh->passCodeInput()->textView(), newCode);
    tap(*fresh->confirmButton());
    // The flag falls when the whole flow has ended, after which the modal stack and the view model
    // must both be gone.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return !screen->rebindingMobile(); }));
    settle();
    EXPECT_FALSE(screen->passcodeNavigationVC());
    EXPECT_FALSE(screen->rebindMobileViewModel());
    EXPECT_EQ(sheet->topViewController(), screen);
    EXPECT_EQ(std::ranges::count(toasts->shown, Foundation::localizedString("rebindMobileSucceed")), 1);
    EXPECT_EQ(screen->mobileAccessoryView()->label()->text(), "139****9000");
    // The new number has to be known to the signed-in user here and to the service's store, and
    // the old number must lead to no account any more.
    EXPECT_EQ(context->user().mobile, std::optional<std::string>("13900139000"));
    const auto moved = service->store().byId(context->user().id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->mobile, "13900139000");
    EXPECT_FALSE(service->store().byMobile("13800138000"));
    EXPECT_EQ(context->user().token, token) << "still signed in with the same session";
}

// A refused start says why and gives the row back; a cancelled alert too, and the next tap opens a
// new change.
TEST_F(Rebinding, ARefusedStartAndACancelledAlertGiveTheRowBack) {
    ASSERT_TRUE(service->store().setBanned(context->user().id, true));
    const auto screen = open();
    ASSERT_TRUE(screen);
    tap(*cellFor(*screen, AccountItem::accountMobile));
    // The ban makes the service refuse the ticket, so the toast comes and no alert follows. The
    // checks below look for anything that the attempt left behind.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return toastShown("userIsBannedToast"); }));
    settle();
    EXPECT_FALSE(screen->rebindingMobile());
    EXPECT_FALSE(screen->preparingRebindMobile());
    EXPECT_FALSE(screen->mobileAccessoryView()->isUpdating());
    EXPECT_FALSE(screen->rebindMobileViewModel());
    EXPECT_TRUE(AlertManager::shared().alertViewControllerStack().empty());

    ASSERT_TRUE(service->store().setBanned(context->user().id, false));
    ASSERT_NO_FATAL_FAILURE(startFlow(*screen));
    // A copy, because the view model it came from belongs to the flow that is cancelled next.
    const auto firstTicket = screen->rebindMobileViewModel()->currentTicket();
    tapAlertButton(false);
    EXPECT_FALSE(screen->rebindingMobile());
    EXPECT_FALSE(screen->passcodeNavigationVC());
    EXPECT_EQ(screen->mobileAccessoryView()->label()->text(), "138****8000");
    ASSERT_NO_FATAL_FAILURE(startFlow(*screen));
    // Three starts: the refused one, the cancelled one and this one. The tickets differ, so the
    // cancelled change is not picked up again.
    EXPECT_EQ(requestsTo("/api/v0/users/rebind_mobile/start"), 3);
    ASSERT_TRUE(screen->rebindMobileViewModel());
    EXPECT_NE(screen->rebindMobileViewModel()->currentTicket(), firstTicket);

    // Leaving the old number's screen ends the flow and takes the modal stack down.
    tapAlertButton(true);
    const auto old = waitForCodeScreen<PasscodeVerifyTypes::VerifyOldNumber>(*screen);
    ASSERT_TRUE(old);
    // Leaves by the screen's own way back and not by an alert. This too has to end the flow, or
    // the row would stay blocked.
    old->goBack();
    settle();
    EXPECT_FALSE(screen->rebindingMobile());
    EXPECT_FALSE(screen->passcodeNavigationVC());
    EXPECT_FALSE(screen->presentedViewController());
}

// The explanation alert and the old number's screen in light, dark and Chinese.
class RebindingLooks : public Rebinding {
  protected:
    // Opens the flow in the look and language set by the test and samples two pictures, the
    // alert's and the old number's screen. `dark` picks the expected colours, and `name` keeps the
    // pictures of the three tests apart.
    void check(const std::string& name, bool dark) {
        const auto screen = open();
        ASSERT_TRUE(screen);
        ASSERT_NO_FATAL_FAILURE(startFlow(*screen));
        const auto& alert = AlertManager::shared().alertViewControllerStack().back();
        const auto alertImage = snapshot("rebind-alert-" + name);
        ASSERT_TRUE(alertImage);
        const auto& card = *alert.vc->modalView();
        // The confirm title is drawn in the brand blue of the look.
        const auto ok = card.okButton();
        const auto okFrame = ok->convertRectTo(ok->bounds(), nullptr);
        // Red and green of the title's blue. The two looks differ by 0x67 - 0x42 = 37 steps in
        // red, about 0.145, which is more than twice the tolerance of 0.06, so the blue of one
        // look cannot pass for the other's.
        const double r = dark ? 0x67 / 255.0 : 0x42 / 255.0, g = dark ? 0x99 / 255.0 : 0x6E / 255.0;
        bool blue = false;
        for (double y = okFrame.minY(); y < okFrame.maxY() && !blue; y += 0.5)
            for (double x = okFrame.minX(); x < okFrame.maxX() && !blue; x += 0.5) {
                // The letters cover little of the button, so the scan goes on until one pixel fits
                // and both loops then stop. Blue has a lower limit and no exact value.
                const auto c = pixel(*alertImage, {x, y});
                blue = std::abs(c.red - r) < 0.06 && std::abs(c.green - g) < 0.06 && c.blue > 0.94;
            }
        EXPECT_TRUE(blue);
        tapAlertButton(true);
        const auto old = waitForCodeScreen<PasscodeVerifyTypes::VerifyOldNumber>(*screen);
        ASSERT_TRUE(old);
        const auto image = snapshot("rebind-old-number-" + name);
        ASSERT_TRUE(image);
        const auto title = windowFrame(*old->titleLb());
        EXPECT_TRUE(hasInk(*image, title, !dark)) << "the title is drawn";
        const auto number = windowFrame(*old->currentMobileLabel());
        EXPECT_TRUE(hasInk(*image, number, !dark)) << "the number";
        EXPECT_LE(old->currentMobileLabel()->sizeThatFits({0, 0}).width, number.size.width + 0.5);
        // Four points from the left edge, beside the title, where just the page's ground is drawn.
        const auto page = pixel(*image, {4, title.midY()});
        EXPECT_TRUE(dark ? page.red < 0.2 : page.red > 0.9) << "the page follows the look";
        EXPECT_EQ(old->titleLb()->text(), Foundation::localizedString("rebindMobileVerifyOldMobile"));
    }
};

TEST_F(RebindingLooks, Light) {
    check("light", false);
}

TEST_F(RebindingLooks, Dark) {
    // Stored before the scene is connected, so the app starts in the dark look and does not switch
    // to it. TearDown() stores the system look again.
    APPKVStorage::shared().setAppColorScheme(VTColorTheme::dark);
    check("dark", true);
}

TEST_F(RebindingLooks, Chinese) {
    Foundation::Locale::setCurrent(Foundation::Locale("zh-Hans"));
    check("zh", false);
    // check() compares the title with the localized text, which would also hold if the language
    // had no translation and fell back. This line rules that out.
    EXPECT_NE(Foundation::localizedString("rebindMobileVerifyOldMobile"), "Verify your current phone number");
}

// The number's label shrinks to its width rather than cut a long number.
TEST_F(Rebinding, ALongNumberShrinksToTheLabelsWidth) {
    const auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_NO_FATAL_FAILURE(startFlow(*screen));
    tapAlertButton(true);
    const auto old = waitForCodeScreen<PasscodeVerifyTypes::VerifyOldNumber>(*screen);
    ASSERT_TRUE(old);
    auto& label = *old->currentMobileLabel();
    // 64 characters with the prefix, much more than fits the label at its normal size.
    label.setText("+86 " + std::string(60, '8'));
    settle();
    EXPECT_FALSE(label.isTruncated()) << "the whole number, smaller";
    const auto image = snapshot("rebind-long-number");
    ASSERT_TRUE(image);
    EXPECT_TRUE(hasInk(*image, windowFrame(label), true));
    label.adjustsFontSizeToFitWidth = false;
    // The counter-check: with shrinking off and the same text set again, the label has to be cut.
    // This proves that the number was really too long and that the shrinking made it fit above.
    label.setText(label.text());
    EXPECT_TRUE(label.isTruncated()) << "at its own size it would be cut";
}

}  // namespace ProfileScreenTests
