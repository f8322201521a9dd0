// The sign-in screens in a window against the local service: the entry screen and its consent, the
// agreement row, the code-entry and password screens, and their snapshots in light, dark and
// Chinese.
#include "platform/foundation/Bundle.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/SFSafariViewController.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewControllerPasswordInputView.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/LinkItem.hpp"
#include "src/Pages/Login/Views/LoginCheckBox.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Pages/Profile/ProfileViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "tests/Pages/Login/LoginScreensFixture.hpp"
#include "tests/support/HostEvents.hpp"
#include "tests/support/KeysAsTexts.hpp"
#include "tests/support/TestPaths.hpp"

#include <cmath>
#include <filesystem>

namespace LoginScreensTests {

// Adds desktop mouse and key input to the touch helpers of the base, and shortcuts that push a
// screen straight onto the navigation stack. The shortcuts skip the entry buttons and their terms
// check, so a test of one screen does not depend on the entry screen's choices. They push without
// animation and settle, so the screen that comes back is laid out and can be tapped.
class LoginScreens : public LoginScreensBase {
  protected:
    // The window's desktop input: clicks and keys as the window host delivers them.
    struct Keys {
        // The test that owns this struct: its window receives the events and its settle runs after
        // each of them.
        LoginScreens& test;
        // One input object serves the whole test, so what it keeps between events carries over
        // from a click to the keys that follow it.
        Render::detail::HostInput input{1};
        // Event time, moved on by 0.1 before each event, so the first one is sent at 5000.1 and no
        // two share a time. It is separate from touchTime, which the touch helpers use.
        double now = 5000;
        void send(const VtTest::HostEvent& e) {
            input.handle(e, {test.window.get()}, now += 0.1);
            // Settling after every event, not once per gesture, lets the next key or click meet
            // the layout and focus the last one left behind.
            test.settle();
        }
        void click(UIKit::UIView& view) {
            // The events are worked out once, from where the view stands before the click. If the
            // press moves the view, the release still goes to the old place.
            for (const auto& e : VtTest::hostClick(view, *test.window)) send(e);
        }
        void paste(const std::string& text) {
            // The text goes through the shared pasteboard and stays there after the paste. A test
            // that then checks for copying has to clear it first.
            UIKit::UIPasteboard::general().setString(text);
            send(VtTest::hostShortcut('v'));
        }
    };
    // Only a reference to the fixture is stored here. The window is looked up when an event is
    // sent, so it need not exist yet while the members are being built.
    Keys keys{*this};

    // The entry screen of mainland China, its terms agreed and the welcome seen.
    std::shared_ptr<LoginViewController> showAgreedLogin() {
        // The consent is stored before the screen is made. Without it, a mainland China login
        // opens under the launch alert and has no sign-in buttons until the alert is accepted.
        storeConsent();
        APPKVStorage::shared().setAppWelcomeShowed(true);
        const auto login = showLogin(RegionManager::Region::CN);
        settle();
        return login;
    }
    std::shared_ptr<PasswordLoginViewController> pushPasswordScreen(
        const std::shared_ptr<LoginViewController>& login) {
        // The screen shares the login's view model, so a test can wait on login->vm() for a
        // sign-in that was started from the pushed screen.
        auto screen = PasswordLoginViewController::make(login->vm(), RegionManager::Region::CN);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::shared_ptr<PasscodeVerifyViewController> pushCodeScreen(
        const std::shared_ptr<LoginViewController>& login, RegionManager::Region region,
        PasscodeVerifyTypes::Usage usage = PasscodeVerifyTypes::Login{}) {
        // The address of the fixture's captcha is passed, not a new owner, so the fixture has to
        // keep that object for as long as the screen uses it.
        auto screen = PasscodeVerifyViewController::make(login->vm(), usage, region, &makeCaptcha(region));
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
};


TEST_F(LoginScreens, InMainlandChinaTheLaunchConsentComesFirstAndDecliningEndsTheApp) {
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    EXPECT_TRUE(login->hasLaunchPrivacyAlert());
    // While the consent is open nothing has been loaded behind it: the region is unknown and there
    // are no buttons to tap.
    EXPECT_FALSE(login->regionInfoIsReady());
    EXPECT_TRUE(login->loginButtons().empty());
    const auto alert = topAlert();
    ASSERT_TRUE(alert);
    tapButton(alert->modalView()->cancelButton());
    settle();
    // The fixture counts the exits, so the test itself runs on after the app has asked to end.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(APPKVStorage::shared().privacyAgree());

    // A second login screen in the same process stands for the next launch. Declining stored
    // nothing, so the consent has to come up again.
    const auto again = showLogin(RegionManager::Region::CN);
    settle();
    ASSERT_TRUE(topAlert());
    tapButton(topAlert()->modalView()->okButton());
    // Accepting lets the region and the carrier request start, and the buttons appear once that
    // has been answered. This has to be a wait; a single settle of 50 ms could be too short.
    ASSERT_TRUE(optionsShown(again));
    EXPECT_TRUE(APPKVStorage::shared().privacyAgree());
    ASSERT_EQ(again->loginButtons().size(), 3u) << "the code sign-in first, then Apple and the password";
    const auto shows = eventsNamed("page_show");
    ASSERT_FALSE(shows.empty());
    // The newest page_show is compared, since showing the screen twice may have logged more than
    // one.
    EXPECT_EQ(textOf(shows.back(), "page_name"), "login_entry");
}

TEST_F(LoginScreens, NoSignInStartsBeforeTheTermsAreAccepted) {
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    EXPECT_FALSE(login->hasLaunchPrivacyAlert()) << "outside mainland China there is no launch consent";
    ASSERT_EQ(login->loginButtons().size(), 4u) << "Google, Apple, the password, then the sign-up";
    EXPECT_FALSE(login->checkBox()->checked());

    // Index 2 is the password button in the order checked above: 0 is Google, 1 is Apple and 3 is
    // the sign-up.
    tapButton(login->loginButtons()[2]);
    settle();
    // The tap is held back: the stack still has the login screen alone, and the terms alert is up
    // in place of the password screen.
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
    ASSERT_TRUE(login->hasPrivacyAlert());
    // Cancelling drops the held sign-in as well. The box stays empty and nothing is pushed.
    tapButton(topAlert()->modalView()->cancelButton());
    settle();
    EXPECT_FALSE(login->checkBox()->checked());
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));

    tapButton(login->loginButtons()[2]);
    settle();
    // Accepting does two things at once: it ticks the box and carries on with the sign-in that was
    // held, with no second tap on the button.
    tapButton(topAlert()->modalView()->okButton());
    settle();
    EXPECT_TRUE(login->checkBox()->checked());
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController"}));
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "login_button_name"), "navigate_pwd_login");

    // Once ticked, the button goes straight on.
    navigation->popViewController(false);
    settle();
    // No alert is answered here, so the password screen can be reached only if the tick was
    // remembered across the push and the pop.
    tapButton(login->loginButtons()[2]);
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController"}));
}

TEST_F(LoginScreens, TheAgreementRowTicksOnATapAndOpensItsLinks) {
    storeConsent();
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    const auto& box = login->checkBox();
    ASSERT_FALSE(box->checked());
    // The inner box's frame is in the coordinates of the row that holds it, so its middle can be
    // used directly as a point of the row. The tap then goes through the window's hit testing.
    tapIn(*box, {box->checkBox()->frame().midX(), box->checkBox()->frame().midY()});
    EXPECT_TRUE(box->checked());
    EXPECT_TRUE(box->checkBox()->image());
    // A second tap on the same spot has to clear the tick, which leaves the row unticked for the
    // link check below.
    tapIn(*box, {box->checkBox()->frame().midX(), box->checkBox()->frame().midY()});
    EXPECT_FALSE(box->checked());

    // The box, then one item per link, each over its words.
    const auto& items = box->accessibilityElements();
    ASSERT_EQ(items.size(), 3u);
    // Item 0 is the box, item 1 the terms and item 2 the privacy policy. std::get throws if the
    // element is of another kind, which fails the test too.
    const auto link = std::get<std::shared_ptr<LinkItem>>(items[2]);
    const auto frame = link->accessibilityFrameInContainerSpace;
    // A link whose words were not measured would have an empty frame, and the tap at its middle
    // would prove nothing.
    EXPECT_GT(frame.width(), 10);
    tapIn(*box, {frame.midX(), frame.midY()});
    EXPECT_FALSE(box->checked()) << "a link does not tick";
    const auto safari =
        std::dynamic_pointer_cast<UIKit::SFSafariViewController>(navigation->presentedViewController());
    ASSERT_TRUE(safari);
    // This ties the page to the app's own address function; the next check fixes the exact text,
    // so a mistake inside that function shows as well.
    EXPECT_EQ(safari->url(), LoginViewController::privacyPolicyURL(RegionManager::Region::CN));
    // The host Settings > Service opens too (the deployment's setting); the language is the region's.
    EXPECT_EQ(safari->url(), "https://policies.vantorel.example.com/policies/zh-CN/vantorel-privacy-policy.html");
    EXPECT_EQ(safari->modalPresentationStyle, UIKit::UIModalPresentationStyle::overFullScreen)
        << "the browser covers the screen on a system before 26";
    // The page has to go before the second half, which reads presentedViewController again and
    // would otherwise find this one.
    safari->dismiss(false);
    settle();

    // The consent stored at the start is app-wide, so it is taken back before the screen for the
    // other region is made.
    APPKVStorage::shared().setPrivacyAgree(false);
    const auto abroad = showLogin(RegionManager::Region::US);
    settle();
    const auto& row = abroad->checkBox();
    const auto& links = row->accessibilityElements();
    ASSERT_EQ(links.size(), 3u);
    // Item 1 this time, the terms of use, so between them the two regions cover both links and
    // both languages.
    const auto first = std::get<std::shared_ptr<LinkItem>>(links[1])->accessibilityFrameInContainerSpace;
    tapIn(*row, {first.midX(), first.midY()});
    const auto page =
        std::dynamic_pointer_cast<UIKit::SFSafariViewController>(navigation->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "https://policies.vantorel.example.com/policies/en-US/vantorel-terms-of-use.html");
}

// How far the title of a button stands from the button's middle, in the window; none when it shows
// no title.
std::optional<double> titleOffCentre(const UIKit::UIView& button) {
    // The walk goes depth first and keeps the first visible label that has text. Once a title is
    // set, later labels do not replace it.
    std::shared_ptr<UIKit::UILabel> title;
    // A std::function is used because the lambda calls itself by name, which a plain auto lambda
    // cannot do.
    const std::function<void(const UIKit::UIView&)> walk = [&](const UIKit::UIView& view) {
        for (const auto& child : view.subviews()) {
            // Skipping a hidden or fully transparent view skips everything inside it too, so a
            // label under a hidden parent is not taken for the title.
            if (child->isHidden() || child->alpha() <= 0) continue;
            if (auto label = std::dynamic_pointer_cast<UIKit::UILabel>(child); label && !label->text().empty())
                if (!title) title = label;
            walk(*child);
        }
    };
    walk(button);
    // A label with text but no width has not been laid out and shows nothing, so it counts as no
    // title.
    if (!title || title->bounds().width() <= 0) return std::nullopt;
    // A null target converts to window coordinates. Label and button can sit at different depths,
    // and this puts both in one space before they are compared.
    const auto label = title->convertRectTo(title->bounds(), nullptr);
    const auto whole = button.convertRectTo(button.bounds(), nullptr);
    // For a button from 0 to 200 the middle is 100. A label from 90 to 112 has its middle at 101,
    // so the result is 1, which the callers' limit of less than 1 rejects.
    return std::abs(label.midX() - whole.midX());
}

// A dialog and a pushed screen are laid out on their first show as on every later one: the terms
// dialog keeps its titles centred, and so does the password screen's Log in, whose eye shows.
TEST_F(LoginScreens, OnTheirFirstShowTheTermsDialogAndThePasswordScreenAreWhole) {
    const auto login = showLogin(RegionManager::Region::US);
    settle();
    ASSERT_EQ(login->loginButtons().size(), 4u);
    // This is a touch through the window, not a direct action as tapButton sends, so the button
    // must already be laid out and reachable.
    tapView(*login->loginButtons()[2]);
    const auto alert = topAlert();
    ASSERT_TRUE(alert) << "the terms come first";
    for (const auto& button : {alert->modalView()->okButton(), alert->modalView()->cancelButton()}) {
        const auto off = titleOffCentre(*button);
        // An empty result means no title is showing at all. It has to be ruled out before the
        // distance is read.
        ASSERT_TRUE(off);
        EXPECT_LT(*off, 1) << "the dialog's titles are centred in their buttons";
    }
    // The alert lives in its own window, so the tap is sent there; the main window's hit testing
    // would not find the button.
    tapAlertButton(alert->modalView()->okButton());
    ASSERT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController"}));
    const auto screen = std::dynamic_pointer_cast<PasswordLoginViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    const auto off = titleOffCentre(*screen->loginButton());
    ASSERT_TRUE(off);
    EXPECT_LT(*off, 1) << "Log in is centred";
    const auto& eye = screen->passwordInputView()->visibleChangeButton();
    // The size is checked together with the window: a button can have a frame without being in the
    // tree, or be in the tree with no size.
    EXPECT_EQ(eye->frame().size, (UIKit::CGSize{20, 20})) << "the eye shows on the first open";
    EXPECT_TRUE(eye->window());
}

// Ticked by a tap, the box stands out from the screen behind it in either style.
TEST_F(LoginScreens, ATickedAgreementBoxShowsInLightAndDark) {
    storeConsent();
    for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        // The style is set and announced before the login screen is made, so each round builds its
        // screen under the style it checks.
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        const auto login = showLogin(RegionManager::Region::CN);
        settle();
        const auto& box = login->checkBox();
        tapIn(*box, {box->checkBox()->frame().midX(), box->checkBox()->frame().midY()});
        ASSERT_TRUE(box->checked());
        snapshot(style == UIKit::UIUserInterfaceStyle::dark ? "ticked-box-dark" : "ticked-box-light");
        ASSERT_TRUE(lastImage);
        const auto area = box->checkBox()->convertRectTo(box->checkBox()->bounds(), window.get());
        // Snapshots are taken at scale 2, so points are doubled to get pixels. The sample lies 6
        // pixels, or 3 points, left of the box: with a left edge at 20 points it reads column 34,
        // clear of the box itself.
        const auto background = lastImage->pixelColor(static_cast<int>(area.minX() * 2) - 6,
                                                      static_cast<int>(area.midY() * 2));
        int marked = 0, all = 0;
        for (int y = static_cast<int>(area.minY() * 2); y < static_cast<int>(area.maxY() * 2); ++y)
            for (int x = static_cast<int>(area.minX() * 2); x < static_cast<int>(area.maxX() * 2); ++x) {
                const auto p = lastImage->pixelColor(x, y);
                // The difference is summed over the three channels and so runs from 0 to 3. On
                // white, a grey of 0.7 is 0.9 apart and counts as marked, while a faint 0.9 grey
                // is 0.3 apart and does not.
                const double apart = std::abs(p.red - background.red) + std::abs(p.green - background.green) +
                                     std::abs(p.blue - background.blue);
                marked += apart > 0.6 ? 1 : 0;
                ++all;
            }
        // More than half of the pixels must stand out. For a box of 40 by 40 pixels that is over
        // 800 of 1600, so a filled box passes and a thin outline does not.
        EXPECT_GT(marked, all / 2) << "the ticked box shows on the " << (style == UIKit::UIUserInterfaceStyle::dark ? "dark" : "light") << " screen";
    }
    // The style belongs to the shared screen object, not to this test, so it is put back to light
    // for the tests that follow.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
}

// The style changes while the screen shows (the system's light and dark): an unticked box draws its
// ring again in the new grey, a ticked one keeps its tick and no ring.
TEST_F(LoginScreens, TheAgreementBoxFollowsAStyleChangeWhileItShows) {
    UIKitMethodExchanges::install();
    storeConsent();
    // Setting the value alone tells nobody. The second call announces the change, and views
    // already on screen can redraw from it.
    const auto setStyle = [](UIKit::UIUserInterfaceStyle style) {
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
    };
    setStyle(UIKit::UIUserInterfaceStyle::light);
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    const auto& box = login->checkBox();
    // The ring's left edge, half way down, in the 2x picture.
    const auto ringAt = [&](const std::string& name) {
        // The snapshot settles first and leaves its picture in lastImage, so the pixel read below
        // belongs to the style set last.
        snapshot(name);
        const auto area = box->checkBox()->convertRectTo(box->checkBox()->bounds(), window.get());
        // One pixel in from the edge is half a point at scale 2, which lands on the ring's line
        // and not on the background beside it.
        return lastImage->pixelColor(static_cast<int>(area.minX() * 2) + 1, static_cast<int>(area.midY() * 2));
    };
    // Each channel may be off by 0.04, about 10 steps of 255, which leaves room for blending at
    // the edge. The two greys compared below, 212 and 72, are 140 steps apart, so one cannot pass
    // for the other.
    const auto near = [](const UIKit::CGColor& c, double grey) {
        return std::abs(c.red - grey) < 0.04 && std::abs(c.green - grey) < 0.04 && std::abs(c.blue - grey) < 0.04;
    };
    const auto light = ringAt("box-unticked-light");
    EXPECT_TRUE(near(light, 212 / 255.0)) << light.red << " " << light.green << " " << light.blue;
    // The same screen stays up through this change. A login made anew would pick up the dark grey
    // anyway and would not test the redraw.
    setStyle(UIKit::UIUserInterfaceStyle::dark);
    settle();
    const auto dark = ringAt("box-unticked-dark");
    EXPECT_TRUE(near(dark, 72 / 255.0)) << "the dark grey, not the light one kept from before: " << dark.red;

    // The tick is made in dark and the style then goes back to light, so a redraw meant for an
    // unticked box would bring the ring back here.
    tapIn(*box, {box->checkBox()->frame().midX(), box->checkBox()->frame().midY()});
    ASSERT_TRUE(box->checked());
    setStyle(UIKit::UIUserInterfaceStyle::light);
    settle();
    EXPECT_TRUE(box->checkBox()->image()) << "the tick stays";
    EXPECT_EQ(box->checkBox()->layer()->borderWidth, 0) << "and no ring comes back";
    const auto ticked = ringAt("box-ticked-light");
    // The same pixel that held the light ring must now hold something else, which confirms in the
    // picture what the border width says.
    EXPECT_FALSE(near(ticked, 212 / 255.0));
    setStyle(UIKit::UIUserInterfaceStyle::light);
}

TEST_F(LoginScreens, AgreementLinksEscapeWhatTheCarrierGives) {
    storeConsent();
    const auto login = showLogin(RegionManager::Region::CN);
    VTCarrierLogin::PreloginResponse carrier;
    carrier.channel = VTCarrierLogin::PhoneChannel::CMCC;
    // In Markdown these characters would close a link's label and mark emphasis. Taken as markup
    // they would split the name or change where it leads.
    carrier.uiElement.privacyName = "Terms](https://evil.example) *now*";
    // The address has a closing parenthesis, an angle bracket, a space and square brackets, any of
    // which could cut it short if it were read as Markdown.
    carrier.uiElement.privacyUrl = "https://carrier.example/terms?a=1&b=(2)> [x]";
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    const auto text = login->makeAgreementText(RegionManager::Region::CN, carrier, 13, 20);
    std::vector<std::string> links;
    // Each run that carries a link adds one entry, so the list follows the order of the text. The
    // carrier's link comes last, after the app's own two.
    text.enumerateAttribute(UIKit::NSAttributedStringKey::link, text.fullRange(),
                            [&](const UIKit::NSAttributes& run, UIKit::NSRange) {
                                if (run.link) links.push_back(*run.link);
                            });
    // Exactly three: a name that broke into markup could add a link, and an address that was not
    // accepted could lose one.
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[2], "https://carrier.example/terms?a=1&b=(2)> [x]") << "the whole address, as given";
    EXPECT_NE(text.string().find("Terms](https://evil.example) *now*"), std::string::npos)
        << "the name shows as given, with no markup of its own";
}

// The title is the usage's own key, not one whose text happens to read the same.
TEST_F(LoginScreens, TheCodeScreenTitleIsTheKeyOfItsUsage) {
    const auto login = showAgreedLogin();
    // While this object lives, a text lookup gives back its key. It has to exist before the code
    // screens are made, because they read their titles then.
    const VtTest::KeysAsTexts keys;
    const std::pair<PasscodeVerifyTypes::Usage, const char*> rows[] = {
        {PasscodeVerifyTypes::Login{}, "verificationCodeLoginTitle"},
        {PasscodeVerifyTypes::ForgotPassword{}, "forgotPasswordTitle"},
    };
    for (const auto& [usage, title] : rows) {
        const auto screen = pushCodeScreen(login, RegionManager::Region::CN, usage);
        EXPECT_EQ(screen->titleLb()->text(), title);
        // Each screen is popped before the next, so every usage is pushed onto the same login
        // screen.
        navigation->popViewController(false);
        settle();
    }
}

TEST_F(LoginScreens, TheCodeScreenChecksItsFieldsThenSignsIn) {
    const auto login = showAgreedLogin();
    const auto screen = pushCodeScreen(login, RegionManager::Region::CN);
    EXPECT_EQ(screen->titleLb()->text(), Foundation::localizedString("verificationCodeLoginTitle"));
    auto& account = *screen->accountInput()->textField();
    auto& code = *screen->passCodeInput()->textView();
    EXPECT_EQ(screen->passCodeInput()->frame().height(), 50) << "the send button spans the row";
    EXPECT_EQ(screen->passCodeInput()->sendCodeButton()->frame().height(), 50);

    // The checks run in a fixed order: number missing, number wrong, code missing, code wrong.
    // Each tap below repairs one fault and expects the message for the next.
    tapView(*screen->confirmButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnMobileEmpty"));
    // Ten digits, against the eleven of the number accepted further down.
    type(account, "2380013800");
    tapView(*screen->confirmButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnMobileInvalid"));
    // The field is emptied first because type inserts at the cursor and would add to the number
    // already there.
    account.setText("");
    type(account, "+86 138 0013 8000");
    // The country code and the spaces are dropped as the text goes in, so the field itself holds
    // the plain eleven digits.
    EXPECT_EQ(account.text(), "13800138000");
    tapView(*screen->confirmButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnPassCodeEmpty"));
    // Five digits, one short of a full code.
    type(code, "12345");
    tapView(*screen->confirmButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnPassCodeInvalid"));
    // All four refusals happened on the device; no sign-in request was sent for any of them.
    EXPECT_EQ(requestsTo("/api/v0/users/login_by_mobile_sms"), 0u);

    // The failed checks above have already left toasts, so the wait looks for the count to grow,
    // not for a toast to exist.
    const auto toastsBefore = toasts->toasts().size();
    tapButton(screen->passCodeInput()->sendCodeButton());
    settle();
    // The service makes the code before it answers: the screen's toast tells the answer came back.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return service->lastCode(mobile).has_value() && toasts->toasts().size() > toastsBefore; }));
    settle();
    EXPECT_EQ(lastToast(), Foundation::localizedString("sendCodeOkToast"));
    EXPECT_FALSE(screen->passCodeInput()->sendCodeButton()->isEnabled()) << "cooling down";
    EXPECT_EQ(textOf(eventsNamed("sms_code_button_click").back(), "page_name"), "sms_login");
    snapshot("code-entry-sent");

    const auto sent = *service->lastCode(mobile);
    // A wrong code must still have the right length, or the local check would stop it before the
    // service. If the real code happens to be all zeros, ones are used.
    code.setText(sent == "000000" ? "111111" : "000000");
    tapView(*screen->confirmButton());
    finishFlow(*login->vm());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authPassCodeErrorToast"));
    // One wrong try does not use up the code: the same one still signs in.
    code.setText(sent);
    tapView(*screen->confirmButton());
    finishFlow(*login->vm());
    settle();
    // Signing in replaces the whole stack, so there is no way back to the login or code screen.
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    snapshot("chat-placeholder");

    // The profile, opened from the sidebar's footer, signs out through the service once its alert
    // is confirmed, and the login screen comes back.
    const auto token = AccountManager::shared().accountContext().wrappedValue()->user().token;
    const auto chatScreen = std::dynamic_pointer_cast<SessionViewController>(navigation->topViewController());
    ASSERT_TRUE(chatScreen);
    chatScreen->toggleSidebar();
    settle();
    tapView(*chatScreen->side()->footer());
    settle();
    std::shared_ptr<ProfileViewControllerRoot> profile;
    // The sheet may be presented by the sidebar or by a controller that contains it, so the search
    // climbs the parents until one of them has the profile.
    for (UIKit::UIViewController* c = chatScreen->side().get(); c && !profile; c = c->parent())
        profile = std::dynamic_pointer_cast<ProfileViewControllerRoot>(c->presentedViewController());
    if (!profile)
        profile = std::dynamic_pointer_cast<ProfileViewControllerRoot>(navigation->presentedViewController());
    ASSERT_TRUE(profile);
    const auto settings = std::dynamic_pointer_cast<ProfileViewController>(profile->viewControllers().front());
    ASSERT_TRUE(settings);
    // The row is found by its identifier, so adding or moving settings rows does not break the
    // test.
    const auto logoutPath =
        settings->dataSource()->indexPathForItemIdentifier(ProfileViewController::ItemIdentifierType::logout);
    ASSERT_TRUE(logoutPath);
    // A table makes cells for the rows near the screen, so the row is scrolled into view before
    // its cell is asked for and tapped.
    settings->tableView()->scrollToRow(*logoutPath, UIKit::UITableViewScrollPosition::middle, false);
    settle();
    const auto logoutRow = settings->cellFor(ProfileViewController::ItemIdentifierType::logout);
    ASSERT_TRUE(logoutRow);
    tapView(*logoutRow);
    ASSERT_TRUE(topAlert());
    tapButton(topAlert()->modalView()->okButton());
    // The account goes away after the service has been asked, so this has to be waited for. The
    // next checks would otherwise run too early.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return !AccountManager::shared().accountContext().wrappedValue(); }));
    settle();
    EXPECT_EQ(requestsTo("/api/v0/users/logout"), 1u);
    // The token was read while the account was still there. The service must no longer link it to
    // anyone, so the sign-out is real on both sides.
    EXPECT_FALSE(service->store().accountForToken(token));
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
}

// The send button's title as the person reads it.
std::string sendTitle(const VTButton& button) {
    // A button holds a list of parts, and the first title among them is read. With no title the
    // result is empty, which also differs from the idle text, so the tests check the exact words
    // after waiting for a change.
    for (const auto& config : button.configs())
        if (const auto title = std::dynamic_pointer_cast<VTButton::TitleConfig>(config))
            return title->titleLb()->text();
    return {};
}

// The resend countdown is the number's its code went to: an empty field or another number may ask at
// once, and a later code screen for the same number still counts down.
TEST_F(LoginScreens, TheResendCountdownBelongsToTheNumberItsCodeWentTo) {
    const auto login = showAgreedLogin();
    const auto screen = pushCodeScreen(login, RegionManager::Region::CN);
    auto& account = *screen->accountInput()->textField();
    const auto& send = screen->passCodeInput()->sendCodeButton();
    // The title with no countdown running, which the checks below compare against.
    const auto idle = Foundation::localizedString("signInSendCodeButton");
    type(account, mobile);
    tapView(*send);
    // The countdown starts with the service's answer, which comes after its code.
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return service->lastCode(mobile).has_value() && sendTitle(*send) != idle; }));
    settle();
    // A new countdown starts at 60 and stands still until tick is called, so exact numbers can be
    // compared however slow the machine is.
    EXPECT_EQ(sendTitle(*send), LocalizedFormat::resendVerificationCodeText(60));
    EXPECT_FALSE(send->isEnabled());
    tick();
    EXPECT_EQ(sendTitle(*send), LocalizedFormat::resendVerificationCodeText(59));

    // The field emptied key by key: no countdown, and the button takes taps.
    keys.click(account);
    // One backspace for each digit, eleven in all, sent as real keys to the field the click has
    // focused.
    for (std::size_t i = 0; i < std::string_view(mobile).size(); ++i) keys.send(VtTest::hostKey(VtTest::HostKey::backspace));
    ASSERT_EQ(account.text(), "");
    EXPECT_EQ(sendTitle(*send), idle);
    EXPECT_TRUE(send->isEnabled());
    // Another number has its code at once, and its own countdown.
    const std::string other = "13900139000";
    type(account, other);
    // The first number's countdown is still at 59, but it must not hold back a number that has had
    // no code.
    EXPECT_EQ(sendTitle(*send), idle);
    ASSERT_TRUE(send->isEnabled());
    tapView(*send);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return service->lastCode(other).has_value() && sendTitle(*send) != idle; }));
    settle();
    EXPECT_EQ(sendTitle(*send), LocalizedFormat::resendVerificationCodeText(60));
    EXPECT_FALSE(send->isEnabled());

    // The next code screen, with the same code sender, counts down for that number only.
    navigation->popViewController(false);
    settle();
    // Built by hand, not with pushCodeScreen, so that it gets the captcha already in use. The
    // countdowns are expected to carry over with it.
    const auto next = PasscodeVerifyViewController::make(login->vm(), PasscodeVerifyTypes::Login{},
                                                         RegionManager::Region::CN, captcha.get());
    navigation->pushViewController(next, false);
    settle();
    const auto& nextSend = next->passCodeInput()->sendCodeButton();
    EXPECT_EQ(sendTitle(*nextSend), idle) << "nothing typed yet";
    type(*next->accountInput()->textField(), other);
    // Still 60: no tick has passed since the code was sent, and opening a new screen neither
    // restarts nor ends the countdown.
    EXPECT_EQ(sendTitle(*nextSend), LocalizedFormat::resendVerificationCodeText(60));
    EXPECT_FALSE(nextSend->isEnabled());
    // Sixty ticks take the countdown from 60 to its end, where the title and the button both have
    // to come back.
    for (int second = 0; second < 60; ++second) tick();
    EXPECT_EQ(sendTitle(*nextSend), idle);
    EXPECT_TRUE(nextSend->isEnabled());
}

TEST_F(LoginScreens, ThePasswordScreenChecksThenSignsInAndOffersTheCodeForAForgottenOne) {
    const auto login = showAgreedLogin();
    const auto screen = pushPasswordScreen(login);
    EXPECT_EQ(screen->accountInput()->mode(), AccountInputView::Mode::phone);
    auto& account = *screen->accountInput()->textField();
    auto& secret = *screen->passwordInputView()->passwordInput();
    EXPECT_TRUE(secret.traits.isSecureTextEntry);
    tapButton(screen->passwordInputView()->visibleChangeButton());
    EXPECT_FALSE(secret.traits.isSecureTextEntry);
    // The second tap hides the password again, so the rest of the test and its snapshot run with
    // the field as a person first finds it.
    tapButton(screen->passwordInputView()->visibleChangeButton());

    type(account, "13800138000");
    type(secret, "short");
    tapView(*screen->loginButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnPasswordInvalid"));
    // Too short a password is refused on the device, with no request sent.
    EXPECT_EQ(requestsTo("/api/v0/users/login"), 0u);
    // Long enough to pass the local check but not the account's password, so this time the refusal
    // comes from the service.
    secret.setText("wrong-horse-1");
    snapshot("password-filled");
    tapView(*screen->loginButton());
    finishFlow(*login->vm());
    EXPECT_EQ(lastToast(), Foundation::localizedString("signInPasswordEmailErrorToast"));

    // Forgotten: the code screen with the account, and the typed password back on return.
    tapView(*screen->forgotButton());
    settle();
    ASSERT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController",
                                                 "PasscodeVerifyViewController"}));
    const auto forgot =
        std::dynamic_pointer_cast<PasscodeVerifyViewController>(navigation->topViewController());
    EXPECT_TRUE(std::holds_alternative<PasscodeVerifyTypes::ForgotPassword>(forgot->usage()));
    EXPECT_EQ(forgot->accountInput()->textField()->text(), "13800138000");
    // The password field is empty while the code screen is on top; the typed text comes back on
    // return, as checked after the pop.
    EXPECT_EQ(secret.text(), "");
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(secret.text(), "wrong-horse-1");

    secret.setText(password);
    tapView(*screen->loginButton());
    finishFlow(*login->vm());
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
}

// Contact support from a focused field: a tap just under the button still reaches it, the keyboard
// goes down while the help pages show (the sheet starts on the screen, not lifted off its top), and
// the field takes the keyboard back when they close.
TEST_F(LoginScreens, TheHelpPagesShowOverAFocusedFieldAndGiveItBackItsKeyboard) {
    const auto login = showAgreedLogin();
    const auto screen = pushPasswordScreen(login);
    auto& account = *screen->accountInput()->textField();
    ASSERT_TRUE(account.isFirstResponder()) << "focused as the screen appears";
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    const auto& help = screen->helpButton();
    ASSERT_TRUE(help);
    // The point is 12 points below the button's lower edge and so outside its bounds. It works
    // only if the button accepts touches beyond its frame.
    tapIn(*help, {help->bounds().midX(), help->bounds().maxY() + 12});
    const auto safari =
        std::dynamic_pointer_cast<UIKit::SFSafariViewController>(navigation->presentedViewController());
    ASSERT_TRUE(safari) << "12 points under the button is still the button";
    EXPECT_FALSE(account.isFirstResponder());
    EXPECT_FALSE(UIKit::UIKeyboard::isVisible());
    const auto& sheet = *safari->view();
    // The top edge is measured in the window. A negative value would mean the sheet had been
    // pushed up past the screen, as lifting it for the keyboard would do.
    EXPECT_GE(sheet.convertRectTo(sheet.bounds(), nullptr).minY(), 0);
    tapView(*safari->doneButton());
    EXPECT_FALSE(navigation->presentedViewController());
    // Nothing taps the field again, so the focus must have been remembered when the pages opened
    // and given back when they closed.
    EXPECT_TRUE(account.isFirstResponder());
    EXPECT_TRUE(UIKit::UIKeyboard::isVisible());
}

// A person pastes the number and the password with Ctrl+V, as the window delivers the keys: the
// number is normalised, letters typed on the number pad are not taken, and the pasted password
// signs in, though it cannot be copied out again.
TEST_F(LoginScreens, ANumberAndAPasswordArePastedWithTheKeys) {
    const auto login = showAgreedLogin();
    const auto screen = pushPasswordScreen(login);
    auto& account = *screen->accountInput()->textField();
    auto& secret = *screen->passwordInputView()->passwordInput();
    keys.click(account);
    ASSERT_TRUE(account.isEditing());
    // The pasted text has a country code and spaces, so this shows that a paste is normalised in
    // the same way as typing.
    keys.paste("+86 138 0013 8000");
    EXPECT_EQ(account.text(), mobile);
    keys.send(VtTest::hostText("x"));
    EXPECT_EQ(account.text(), mobile) << "the number pad has no letters";
    keys.click(secret);
    ASSERT_TRUE(secret.isEditing());
    keys.paste(password);
    EXPECT_EQ(secret.text(), password);
    // The pasteboard still holds the password from the paste above. Without clearing it, a copy
    // that worked and one that was refused would look the same.
    UIKit::UIPasteboard::general().setString("");
    // Everything is selected first; with no selection, a copy would have nothing to take and the
    // check would pass for the wrong reason.
    keys.send(VtTest::hostShortcut('a'));
    keys.send(VtTest::hostShortcut('c'));
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "") << "a password is not copied";
    keys.click(*screen->loginButton());
    finishFlow(*login->vm());
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
}

// The code that came by text message is pasted into the code field with Ctrl+V and signs in.
TEST_F(LoginScreens, ACodeIsPastedWithTheKeys) {
    const auto login = showAgreedLogin();
    const auto screen = pushCodeScreen(login, RegionManager::Region::CN);
    auto& code = *screen->passCodeInput()->textView();
    keys.click(*screen->accountInput()->textField());
    keys.paste(mobile);
    tapButton(screen->passCodeInput()->sendCodeButton());
    settle();
    // The code is made on the service's side and is read from there, in place of the text message
    // a person would get.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return service->lastCode(mobile).has_value(); }));
    settle();
    keys.click(code);
    ASSERT_TRUE(code.isEditing());
    keys.paste(*service->lastCode(mobile));
    EXPECT_EQ(code.text(), *service->lastCode(mobile));
    keys.click(*screen->confirmButton());
    finishFlow(*login->vm());
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
}

TEST_F(LoginScreens, OutsideMainlandChinaThePasswordScreenTakesAnAddressOrANumber) {
    const auto login = showLogin(RegionManager::Region::US);
    settle();
    // Made by hand because pushPasswordScreen builds the screen for mainland China, which takes
    // phone numbers only.
    const auto screen = PasswordLoginViewController::make(login->vm(), RegionManager::Region::US);
    navigation->pushViewController(screen, false);
    settle();
    EXPECT_EQ(screen->accountInput()->mode(), AccountInputView::Mode::emailOrPhone);
    // An address with nothing after the sign is neither an email nor a number. The password is
    // long enough, so the account is the one thing left to refuse.
    type(*screen->accountInput()->textField(), "ada@");
    type(*screen->passwordInputView()->passwordInput(), "long-enough-1");
    tapView(*screen->loginButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnAccountInvalid"));
}

// The screens as the user sees them: written under the build's snapshots folder and looked at.
class LoginSnapshots : public LoginScreens {
  protected:
    // Needs the consent to be unset when it starts, since the first picture shows the launch alert
    // and the next step taps its button. The last picture taken is the entry screen outside
    // mainland China, and that is the one darkShare measures afterwards.
    void shoot(const std::string& suffix) {
        const auto login = showLogin(RegionManager::Region::CN);
        settle();
        snapshot("entry-cn-consent-" + suffix);
        tapButton(topAlert()->modalView()->okButton());
        settle();
        snapshot("entry-cn-" + suffix);
        const auto code = pushCodeScreen(login, RegionManager::Region::CN);
        snapshot("code-entry-" + suffix);
        // This goes on top of the code screen, which stays below it in the stack. The snapshot
        // does the settling.
        navigation->pushViewController(
            PasswordLoginViewController::make(login->vm(), RegionManager::Region::CN), false);
        snapshot("password-" + suffix);
        // Accepting the alert above stored the consent, so it is cleared before the next entry
        // screen is made.
        APPKVStorage::shared().setPrivacyAgree(false);
        showLogin(RegionManager::Region::US);
        snapshot("entry-us-" + suffix);
    }
    // Dark pixels of the snapshot's middle column, out of a hundred.
    int darkShare() const {
        int dark = 0;
        // A hundred samples at even steps down the picture, so the count is already a percentage.
        // With a height of 1600 pixels, i = 50 reads row 800.
        for (int i = 0; i < 100; ++i) {
            const auto colour =
                lastImage->pixelColor(20, static_cast<int>(lastImage->pixelHeight() * i / 100));
            // The red channel stands for brightness, which is enough for the near-black and
            // near-white backgrounds told apart here. A value of 0.2 is 51 of 255.
            dark += colour.red < 0.2 ? 1 : 0;
        }
        return dark;
    }
};

TEST_F(LoginSnapshots, LightDarkAndChinese) {
    shoot("light");
    // The two limits lie far apart, under 10 here and over 90 in dark. Text and buttons that cross
    // the sampled column do not upset the result, but a screen left in the wrong style does.
    EXPECT_LT(darkShare(), 10);
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    // The dark round starts from the launch alert again, so the consent must not be stored when
    // shoot begins.
    APPKVStorage::shared().setPrivacyAgree(false);
    shoot("dark");
    EXPECT_GT(darkShare(), 90);
    // Back to light before the last round, so the Chinese pictures differ from the first set in
    // language alone and later tests start from light.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    // The language is changed before the screens are made, so their texts are looked up in Chinese
    // from the start. This round checks no colours; its pictures are there to be looked at.
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    APPKVStorage::shared().setPrivacyAgree(false);
    shoot("chinese");
}

}  // namespace LoginScreensTests
