#include "tools/app/AccountScript.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "platform/webkit/WKWebView.hpp"

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIPickerView.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Login/Views/LoginCheckBox.hpp"
#include "src/Pages/Profile/ShareListViewController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareButtomView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageOperationBar.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/network/SharePageURL.hpp"
#include "tools/app/ChatScript.hpp"
#include "tools/app/ScriptSteps.hpp"

namespace AccountScript {

namespace {

using namespace std::chrono_literals;
using ChatScript::Failure;
using ChatScript::lacksText;
using ChatScript::showsText;

constexpr UIKit::CGFloat pictureScale = 2;
// The slider puzzle's gap, as its page draws it.
constexpr UIKit::CGColor gapColour{0x9f / 255.0, 0xb6 / 255.0, 0xc0 / 255.0, 1};
// The check-box captcha's box border, as its page draws it.
constexpr UIKit::CGColor boxBorderColour{0x70 / 255.0, 0x70 / 255.0, 0x70 / 255.0, 1};

double distance(const UIKit::CGColor& a, const UIKit::CGColor& b) {
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Where a person sees the slider's handle and the gap its piece must fill, in screen points.
struct Slider {
    UIKit::CGPoint handle;
    UIKit::CGFloat gapMiddle = 0;
};

// The captcha's page, while one shows.
std::shared_ptr<WebKit::WKWebView> captchaPage(const UIKit::UIWindowScene& windows) {
    std::shared_ptr<WebKit::WKWebView> page;
    for (auto* window : windows.windowsByLevel())
        for (const auto& view : ChatScript::shownViews<WebKit::WKWebView>(*window)) page = view;
    return page;
}

// The slider as the picture shows it in the page's place: the gap by its colour; the piece in the
// gap's row and the handle below it by theirs.
std::optional<Slider> seeSlider(const UIKit::UIImage& image, const UIKit::CGRect& page) {
    const int x0 = static_cast<int>(page.minX() * pictureScale),
              x1 = static_cast<int>(page.maxX() * pictureScale);
    const int y0 = static_cast<int>(page.minY() * pictureScale),
              y1 = static_cast<int>(page.maxY() * pictureScale);
    int gapLeft = x1, gapRight = -1, gapTop = y1, gapBottom = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (distance(image.pixelColor(x, y), gapColour) < 0.03) {
                gapLeft = std::min(gapLeft, x), gapRight = std::max(gapRight, x);
                gapTop = std::min(gapTop, y), gapBottom = std::max(gapBottom, y);
            }
    if (gapRight - gapLeft < 30 || gapBottom - gapTop < 30) return std::nullopt;
    const int row = (gapTop + gapBottom) / 2;
    const auto ground = image.pixelColor(x0 + (x1 - x0) / 2, gapTop - 8);
    std::optional<UIKit::CGColor> piece;
    for (int x = x0; x < x1 && !piece; ++x) {
        const auto c = image.pixelColor(x, row);
        if (distance(c, ground) > 0.2 && distance(c, gapColour) > 0.2) piece = c;
    }
    if (!piece) return std::nullopt;
    for (int y = gapBottom + 1; y < y1; ++y) {
        int left = -1, right = -1;
        for (int x = x0; x < x1; ++x)
            if (distance(image.pixelColor(x, y), *piece) < 0.05) {
                if (left < 0) left = x;
                right = x;
            }
        // The handle's first row as wide as the piece, give or take, is near its middle.
        if (left >= 0 && right - left > (gapRight - gapLeft) * 0.9 &&
            right - left < (gapRight - gapLeft) * 1.4) {
            Slider slider;
            slider.handle = {(left + right) / 2.0 / pictureScale, (y + 6.0 * pictureScale) / pictureScale};
            slider.gapMiddle = (gapLeft + gapRight) / 2.0 / pictureScale;
            return slider;
        }
    }
    return std::nullopt;
}

// The check-box captcha's box as the picture shows it in the page's place: the leftmost of the
// pixels in its border's colour, and the rows they span there.
std::optional<UIKit::CGPoint> seeCheckBox(const UIKit::UIImage& image, const UIKit::CGRect& page) {
    const int x0 = static_cast<int>(page.minX() * pictureScale),
              x1 = static_cast<int>(page.maxX() * pictureScale);
    const int y0 = static_cast<int>(page.minY() * pictureScale),
              y1 = static_cast<int>(page.maxY() * pictureScale);
    const auto near = [&](int x, int y) { return distance(image.pixelColor(x, y), boxBorderColour) < 0.03; };
    for (int x = x0; x < x1; ++x) {
        // The box's left edge: an unbroken run of its border as tall as the box.
        for (int y = y0, run = 0; y < y1; ++y) {
            run = near(x, y) ? run + 1 : 0;
            if (run > 24 * pictureScale && (y + 1 == y1 || !near(x, y + 1)))
                return UIKit::CGPoint{(x + run / 2.0) / pictureScale, (y - run / 2.0) / pictureScale};
        }
    }
    return std::nullopt;
}

// The slider once its page has drawn.
std::optional<Slider> seeSlider(const UIKit::UIWindowScene& windows) {
    const auto page = captchaPage(windows);
    if (!page || page->isUpdatingDisplay()) return std::nullopt;
    const auto image = Render::Snapshot::ofScene(windows, pictureScale);
    return image ? seeSlider(*image, ChatScript::onScreen(*page)) : std::nullopt;
}

std::optional<UIKit::CGPoint> seeCheckBox(const UIKit::UIWindowScene& windows) {
    const auto page = captchaPage(windows);
    if (!page || page->isUpdatingDisplay()) return std::nullopt;
    const auto image = Render::Snapshot::ofScene(windows, pictureScale);
    return image ? seeCheckBox(*image, ChatScript::onScreen(*page)) : std::nullopt;
}

// The captcha's page shows what `see` finds in the step's picture.
template <typename Found>
ChatScript::Check captchaShows(const UIKit::UIWindowScene& windows, std::string what,
                               Found (*see)(const UIKit::UIImage&, const UIKit::CGRect&)) {
    return [&windows, what = std::move(what), see](const ChatScript::Picture& picture) -> Failure {
        const auto page = captchaPage(windows);
        if (!page || !see(picture.image(), ChatScript::onScreen(*page))) return what + " does not show";
        return std::nullopt;
    };
}

std::string currentYear() {
    const auto now = std::chrono::system_clock::now();
    return std::to_string(
        static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year()));
}

// The year a wheel's band shows: the label of four digits whose middle is in it.
std::optional<int> yearInBand(const UIKit::UIWindowScene& windows, const UIKit::CGRect& band) {
    for (const auto& label : ChatScript::shownViews<UIKit::UILabel>(*windows.windowsByLevel().front())) {
        const auto& text = label->text();
        const auto place = ChatScript::onScreen(*label);
        if (text.size() == 4 && std::all_of(text.begin(), text.end(), ::isdigit) &&
            std::abs(place.midY() - band.midY()) < band.size.height / 2 &&
            std::abs(place.midX() - band.midX()) < 10)
            return std::stoi(text);
    }
    return std::nullopt;
}

// A number as the screens mask it: the first three digits and the last four.
std::string masked(const std::string& mobile) {
    return mobile.size() < 7 ? mobile : mobile.substr(0, 3) + "****" + mobile.substr(mobile.size() - 4);
}

// The codes the service has sent to the target, oldest first, as its output prints them.
std::vector<std::string> codesSent(const std::filesystem::path& output, const std::string& target) {
    std::vector<std::string> codes;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) {
        const std::string head = "code " + target + " ";
        if (line.rfind(head, 0) == 0) codes.push_back(line.substr(head.size()));
    }
    return codes;
}

// Numbers with no account yet, for the accounts of the outside sign-ins.
const std::string linkedMobile = "13700137000";
const std::string appleMobile = "13600136000";
// The number the test account changes to.
const std::string changedMobile = "13500135000";
const std::string newEmail = "ada.walker@example.org";
const std::string newPassword = "river-walk-2026";

// What the account steps do on the screen: a person's hand and eyes.
class Road {
  public:
    Road(const UIKit::UIWindowScene& windows, std::chrono::seconds sendWindow)
        : windows_(windows), sendWindow_(sendWindow), hand(windows) {}

    Failure waitToShow(const std::string& text, std::chrono::milliseconds limit = 15s) const {
        return ChatScript::waitFor(
            "\"" + text + "\" to show", [&] { return ChatScript::shownText(windows_, text) != nullptr; },
            limit);
    }
    // Past the welcome page to the chat screen.
    Failure startChatting(SceneDelegate& scene) {
        if (auto failed = hand.tapText("Start chatting")) return failed;
        return ChatScript::waitFor("the chat screen",
                                   [&] { return ChatScript::chatScreen(scene) != nullptr; });
    }
    // The chat screen's sidebar opened with its button.
    Failure openSidebar(SceneDelegate& scene) {
        auto* bar = dynamic_cast<SessionMessageTopBarUIKitView*>(
            ChatScript::chatScreen(scene)->main()->topBarView().get());
        if (!bar) return "the chat screen has no top bar";
        if (auto failed = hand.tap(*bar->leftButton(), "the sidebar button")) return failed;
        return ChatScript::waitFor("the sidebar",
                                   [&] { return ChatScript::chatScreen(scene)->isSiderOpen(); });
    }
    // A tap on a text, then what it brings up.
    Failure tapThenSee(const std::string& text, const std::string& next) {
        if (auto failed = hand.tapText(text)) return failed;
        return waitToShow(next);
    }
    // A number's code came: the next one may be asked for once the service's send window passed.
    void sawCode(const std::string& target) { codeSeen_[target] = std::chrono::steady_clock::now(); }
    void waitOutSendWindow(const std::string& target) const {
        const auto seen = codeSeen_.find(target);
        if (seen == codeSeen_.end()) return;
        const auto left = seen->second + sendWindow_ + 500ms - std::chrono::steady_clock::now();
        if (left > std::chrono::nanoseconds::zero())
            ChatScript::settle(std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }
    // Until a label reads the text and nothing more (a value beside a row, say).
    Failure waitToRead(const std::string& text, std::chrono::milliseconds limit = 15s) const {
        return ChatScript::waitFor(
            "\"" + text + "\" to show alone",
            [&] { return ChatScript::shownText(windows_, text, true) != nullptr; }, limit);
    }
    // A tap on the row that reads the text, where a section's heading reads the same.
    Failure tapRow(const std::string& text) {
        for (const auto& view : ChatScript::shownTexts(windows_, text, true))
            for (const UIKit::UIView* v = view.get(); v; v = v->superviewPointer())
                if (dynamic_cast<const UIKit::UITableViewCell*>(v))
                    return hand.tap(*view, "the row \"" + text + "\"");
        return "no row reads \"" + text + "\"";
    }

  private:
    const UIKit::UIWindowScene& windows_;
    // How long the service makes a number wait for its next code.
    std::chrono::seconds sendWindow_;
    std::map<std::string, std::chrono::steady_clock::time_point> codeSeen_;

  public:
    ChatScript::Hand hand;
};

// A phone number typed, the code asked for with the slider captcha dragged into place, and the code
// the service sent typed; the steps' names end in the suffix.
bool codeSent(ChatScript::StepRunner& run, Road& road, const UIKit::UIWindowScene& windows,
              const std::filesystem::path& serviceOutput, const std::string& mobile,
              const std::string& suffix) {
    std::optional<Slider> slider;
    return run.step("captcha" + suffix,
                    [&]() -> Failure {
                        if (auto failed = road.hand.typeInto("Phone number", mobile)) return failed;
                        if (auto failed = road.hand.tapText("Send code")) return failed;
                        return ChatScript::waitFor(
                            "the slider puzzle", [&] { return (slider = seeSlider(windows)).has_value(); },
                            60s);
                    },
                    {captchaShows(windows, "the slider puzzle", seeSlider)}) &&
           run.step("captcha-solved" + suffix,
                    [&]() -> Failure {
                        const auto before = codesSent(serviceOutput, mobile).size();
                        road.hand.drag(slider->handle, {slider->gapMiddle, slider->handle.y});
                        if (auto failed = ChatScript::waitFor("the code to be sent", [&] {
                                return codesSent(serviceOutput, mobile).size() > before;
                            }))
                            return failed;
                        road.sawCode(mobile);
                        return road.waitToShow("Code sent");
                    },
                    {showsText("Resend in"), showsText(mobile)}) &&
           run.step("code-typed" + suffix,
                    [&]() -> Failure {
                        return road.hand.typeInto("Verification code",
                                                  codesSent(serviceOutput, mobile).back());
                    },
                    {lacksText("Verification code")});
}

// The birthday page's year wheel turned back to an adult's year; the step's name ends in the suffix.
bool birthdayPicked(ChatScript::StepRunner& run, Road& road, const UIKit::UIWindowScene& windows,
                    const std::string& suffix) {
    const std::string thisYear = currentYear();
    const int adultYear = std::stoi(thisYear) - 19;
    std::optional<int> pickedYear;
    return run.step(
        "birthday-picked" + suffix,
        [&]() -> Failure {
            if (auto failed = road.waitToShow(thisYear)) return failed;
            const auto year = ChatScript::shownText(windows, thisYear, true);
            const auto wheel = ChatScript::shownViews<UIKit::UIPickerView>(*year->window());
            if (wheel.empty()) return "no wheel shows";
            const auto band = ChatScript::onScreen(*year);
            // Back five rows at a time, as a thumb turns a wheel, until the band holds an adult's year.
            for (int turn = 0; turn < 8 && (!pickedYear || *pickedYear > adultYear); ++turn) {
                if (auto failed = road.hand.dragOn(*wheel.front(), {band.midX(), band.midY() - 80},
                                                   {band.midX(), band.midY() + 90}, "the year wheel"))
                    return failed;
                ChatScript::settle(300ms);
                pickedYear = yearInBand(windows, band);
            }
            if (!pickedYear || *pickedYear > adultYear)
                return "the year wheel went back to " +
                       (pickedYear ? std::to_string(*pickedYear) : "nothing");
            return std::nullopt;
        },
        {[&](const ChatScript::Picture& picture) { return picture.showsText(std::to_string(*pickedYear)); },
         showsText("When is your birthday?")});
}

// From the chat screen through the sidebar's account row to the settings' log out, ending on the
// login screen; the steps' names end in the suffix.
bool logOut(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene, const std::string& account,
            const std::string& suffix) {
    return run.step("sidebar" + suffix,
                    [&]() -> Failure {
                        if (auto failed = road.openSidebar(scene)) return failed;
                        if (auto failed = road.waitToShow(account)) return failed;
                        return road.waitToShow("New chat");
                    },
                    {showsText("No chats yet")}) &&
           run.step("settings" + suffix, [&]() -> Failure { return road.tapThenSee(account, "Log out"); },
                    {showsText("Settings"), showsText("Appearance")}) &&
           run.step(
               "log-out-asked" + suffix,
               [&]() -> Failure { return road.tapThenSee("Log out", "Are you sure you want to log out?"); },
               {showsText("Cancel")}) &&
           run.step("logged-out" + suffix,
                    [&]() -> Failure { return road.tapThenSee("Log out", "Log in with password"); },
                    {lacksText("Log out"), lacksText("Settings")});
}

// A tap on the text brings up the check-box captcha, whose box is then seen in the picture.
bool checkBoxShown(ChatScript::StepRunner& run, Road& road, const UIKit::UIWindowScene& windows,
                   const std::string& name, const std::string& text, std::optional<UIKit::CGPoint>& box) {
    return run.step(name,
                    [&]() -> Failure {
                        if (auto failed = road.hand.tapText(text)) return failed;
                        return ChatScript::waitFor(
                            "the captcha's box", [&] { return (box = seeCheckBox(windows)).has_value(); },
                            60s);
                    },
                    {captchaShows(windows, "the captcha's box", seeCheckBox)});
}

// A birthday picked on its page, then Next to the chat screen (the welcome page was seen before).
bool birthdayThenChat(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene,
                      const std::string& suffix) {
    return birthdayPicked(run, road, *scene.window->windowScene(), suffix) &&
           run.step("signed-in" + suffix,
                    [&]() -> Failure {
                        if (auto failed = road.hand.tapText("Next")) return failed;
                        return ChatScript::waitFor("the chat screen",
                                                   [&] { return ChatScript::chatScreen(scene) != nullptr; });
                    },
                    {showsText("Hi, I'm Vantorel."), lacksText("When is your birthday?")});
}

// From the chat screen through the sidebar's account row to the settings.
bool settingsOpened(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene, const std::string& account,
                    const std::string& suffix) {
    return run.step("profile" + suffix,
                    [&]() -> Failure {
                        if (auto failed = road.openSidebar(scene)) return failed;
                        if (auto failed = road.waitToShow(account)) return failed;
                        return road.tapThenSee(account, "Appearance");
                    },
                    {showsText("Settings")});
}

// From the settings to their Account page.
bool accountRowTapped(ChatScript::StepRunner& run, Road& road, const std::string& suffix) {
    return run.step(
        "account" + suffix,
        [&]() -> Failure {
            if (auto failed = road.tapRow("Account")) return failed;
            return road.waitToShow("Phone number");
        },
        {showsText("WeChat account"), showsText("Log out of all devices"), showsText("Delete account")});
}

// From the chat screen through the sidebar's account row to the settings, then its Account page.
bool accountPage(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene, const std::string& account,
                 const std::string& suffix) {
    return settingsOpened(run, road, scene, account, suffix) && accountRowTapped(run, road, suffix);
}

// From the settings, the account's number changed to a new one, a code to each number (the current
// one behind the slider captcha); WeChat linked and unlinked again; then the log out of every device,
// ending on the login screen.
bool profileRoad(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene,
                 const std::filesystem::path& serviceOutput, const std::string& mobile,
                 const std::string& newMobile) {
    const auto& windows = *scene.window->windowScene();
    std::optional<Slider> slider;
    return accountRowTapped(run, road, "") &&
           run.step("number-change-asked",
                    [&]() -> Failure { return road.tapThenSee("Phone number", "Change number"); },
                    {showsText("Change phone number")}) &&
           run.step("number-current",
                    [&]() -> Failure {
                        return road.tapThenSee("Change number", "Verify your current phone number");
                    },
                    {showsText("+86 " + masked(mobile)), showsText("Send code")}) &&
           run.step("number-current-captcha",
                    [&]() -> Failure {
                        // The code of the sign-in went to this number a moment ago.
                        road.waitOutSendWindow(mobile);
                        if (auto failed = road.hand.tapText("Send code")) return failed;
                        return ChatScript::waitFor(
                            "the slider puzzle", [&] { return (slider = seeSlider(windows)).has_value(); },
                            60s);
                    },
                    {captchaShows(windows, "the slider puzzle", seeSlider)}) &&
           run.step("number-current-code",
                    [&]() -> Failure {
                        const auto before = codesSent(serviceOutput, mobile).size();
                        road.hand.drag(slider->handle, {slider->gapMiddle, slider->handle.y});
                        if (auto failed = ChatScript::waitFor("the code to the current number", [&] {
                                return codesSent(serviceOutput, mobile).size() > before;
                            }))
                            return failed;
                        if (auto failed = road.waitToShow("Resend in")) return failed;
                        return road.hand.typeInto("Verification code",
                                                  codesSent(serviceOutput, mobile).back());
                    }) &&
           run.step("number-new",
                    [&]() -> Failure { return road.tapThenSee("Next", "Enter your new phone number"); },
                    {showsText("Confirm")}) &&
           run.step("number-new-code",
                    [&]() -> Failure {
                        if (auto failed = road.hand.typeInto("Phone number", newMobile)) return failed;
                        const auto before = codesSent(serviceOutput, newMobile).size();
                        if (auto failed = road.hand.tapText("Send code")) return failed;
                        if (auto failed = ChatScript::waitFor("the code to the new number", [&] {
                                return codesSent(serviceOutput, newMobile).size() > before;
                            }))
                            return failed;
                        return road.hand.typeInto("Verification code",
                                                  codesSent(serviceOutput, newMobile).back());
                    },
                    {showsText("Resend in")}) &&
           run.step("number-changed",
                    [&]() -> Failure {
                        if (auto failed = road.hand.tapText("Confirm")) return failed;
                        return road.waitToRead(masked(newMobile));
                    },
                    {showsText("Phone number"), lacksText(masked(mobile))}) &&
           run.step("wechat-linked",
                    [&]() -> Failure {
                        if (auto failed = road.tapRow("WeChat account")) return failed;
                        return road.waitToRead("Linked");
                    }) &&
           run.step("wechat-unlink-asked",
                    [&]() -> Failure { return road.tapThenSee("WeChat account", "Unlink WeChat"); },
                    {showsText("Unlink"), showsText("Cancel")}) &&
           run.step("wechat-unlinked",
                    [&]() -> Failure {
                        if (auto failed = road.hand.tapText("Unlink")) return failed;
                        return road.waitToRead("Link");
                    },
                    {lacksText("Unlink WeChat")}) &&
           run.step("log-out-everywhere-asked",
                    [&]() -> Failure {
                        return road.tapThenSee("Log out of all devices", "Log out everywhere");
                    },
                    {showsText("Cancel")}) &&
           run.step("logged-out-everywhere",
                    [&]() -> Failure {
                        return road.tapThenSee("Log out everywhere", "Log in with password");
                    },
                    {lacksText("Log out of all devices"), lacksText("Settings")});
}

// From the chat screen to the account's deletion, confirmed, ending on the login screen.
bool accountDeleted(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene, const std::string& account,
                    const std::string& suffix) {
    return accountPage(run, road, scene, account, suffix) &&
           run.step("deletion" + suffix,
                    [&]() -> Failure { return road.tapThenSee("Delete account", "Delete your account?"); },
                    {showsText("Service termination"), showsText("Data loss"),
                     showsText("No re-registration")}) &&
           run.step("deletion-asked" + suffix,
                    [&]() -> Failure {
                        if (auto failed = road.hand.tapText("Delete account")) return failed;
                        return road.waitToShow("Cancel");
                    },
                    {showsText("Delete your account?")}) &&
           run.step("deleted" + suffix,
                    [&]() -> Failure { return road.tapThenSee("Delete account", "Log in with password"); },
                    {lacksText("Delete your account?"), lacksText("Settings")});
}

// After an outside sign-in, a new account: its phone number linked by a code, its birthday picked,
// then the chat screen, from which it logs out; the account row of the sidebar reads `account`.
bool phoneLinked(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene,
                 const std::filesystem::path& serviceOutput, const std::string& mobile,
                 const std::string& account, const std::string& suffix, bool deleteAtEnd = false) {
    const auto& windows = *scene.window->windowScene();
    return codeSent(run, road, windows, serviceOutput, mobile, suffix) &&
           run.step(
               "birthday" + suffix,
               [&]() -> Failure { return road.tapThenSee("Link phone number", "When is your birthday?"); },
               {lacksText("Link your phone number")}) &&
           birthdayThenChat(run, road, scene, suffix) &&
           (deleteAtEnd ? accountDeleted(run, road, scene, account, suffix)
                        : logOut(run, road, scene, account, suffix));
}

// The prompt of the chat that is shared.
const std::string sharedPrompt = "Which way is quickest to the station?";
// Filled primary buttons, in the light appearance the road plays in.
constexpr UIKit::CGColor primaryButtonColour{0x42 / 255.0, 0x6e / 255.0, 0xfe / 255.0, 1};

MessageViewController& chatPage(SceneDelegate& scene) {
    return *ChatScript::chatScreen(scene)->main();
}

// The row of the last answer the list shows, when it shows.
std::shared_ptr<AgentMessageView> lastAnswerRow(SceneDelegate& scene) {
    const auto messages = chatPage(scene).messageListView()->displayedMessages();
    const auto answer = std::find_if(messages.rbegin(), messages.rend(), [](const auto& message) {
        return message->role == AppModels::MessageRole::assistant;
    });
    if (answer == messages.rend()) return nullptr;
    scene.window->layoutIfNeeded();
    for (const auto& row : ChatScript::shownViews<AgentMessageView>(*scene.window))
        if (row->operationBar().vm->message.lock() == *answer) return row;
    return nullptr;
}

// The answer streamed to its end: no stream of the chat runs and its last row is a finished answer.
bool answerSettled(SceneDelegate& scene) {
    auto& page = chatPage(scene);
    const auto session = page.viewModel()->currentSession();
    if (!session || session->type == AppModels::SessionType::new_ ||
        page.viewModel()->sessionBinding.hasStoppableStream.wrappedValue())
        return false;
    const auto messages = page.messageListView()->displayedMessages();
    return !messages.empty() && messages.back()->role == AppModels::MessageRole::assistant &&
           messages.back()->status == AppModels::MessageStatus::finished;
}

// The pasteboard holds a link to a shared page of the service.
bool holdsShareLink(std::string& link) {
    link = UIKit::UIPasteboard::general().string().value_or("");
    const auto page = SharePageURL::baseURL() + "/share/";
    return link.size() > page.size() && link.rfind(page, 0) == 0;
}

// The one row of the shared-links list, when it shows.
std::shared_ptr<ShareListViewController::Cell> sharedLinkRow(const UIKit::UIWindowScene& windows) {
    const auto rows =
        ChatScript::shownViews<ShareListViewController::Cell>(*windows.windowsByLevel().front());
    return rows.size() == 1 ? rows.front() : nullptr;
}

// The back button a touch reaches, from the frontmost window down (one going out of sight with its
// page is not reached).
std::shared_ptr<VTNavigationBarBackView> backButton(const UIKit::UIWindowScene& windows) {
    const auto all = windows.windowsByLevel();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        for (const auto& back : ChatScript::shownViews<VTNavigationBarBackView>(**it))
            if (!ChatScript::untouchable(**it, *back)) return back;
    return nullptr;
}

// On the chat screen: a prompt typed and sent, its answer streamed; the answer's share button, then
// "Share link" and "Create link": the link on the pasteboard and in the share sheet, copied from it.
// Then in the settings' Data controls, the Shared links list: the link listed, copied from its menu
// and deleted, the list empty; back to the settings.
bool linkShared(ChatScript::StepRunner& run, Road& road, SceneDelegate& scene, const std::string& account) {
    const auto& windows = *scene.window->windowScene();
    std::optional<std::string> title;
    std::string link;
    std::shared_ptr<ShareListViewController::Cell> row;
    // The chat's title, on its top bar and on its shared link's row.
    const auto showsTitle = [&](const ChatScript::Picture& picture) -> Failure {
        if (!title) return "the chat has no title";
        return picture.showsText(*title);
    };
    return run.step("prompt-typed",
                    [&]() -> Failure {
                        auto* composer = chatPage(scene).composer();
                        if (!composer) return "the chat screen has no composer";
                        const auto& field = *composer->textInputView()->textView();
                        if (auto failed = road.hand.tap(*composer->textInputView(), "the prompt field"))
                            return failed;
                        if (auto failed = ChatScript::waitFor("the prompt field to take the keys",
                                                              [&] { return field.isFirstResponder(); }))
                            return failed;
                        road.hand.type(sharedPrompt);
                        if (field.text() != sharedPrompt)
                            return "the prompt field holds \"" + field.text() + "\"";
                        // The sign-in's toast may still pass over the composer.
                        return road.waitToShow(sharedPrompt);
                    },
                    {showsText(sharedPrompt)}) &&
           run.step("answered",
                    [&]() -> Failure {
                        auto* composer = chatPage(scene).composer();
                        if (auto failed = road.hand.tap(*composer->actionAreaView()->primaryButtons().send,
                                                        "the send button"))
                            return failed;
                        if (auto failed = ChatScript::waitFor(
                                "the answer to stream to its end", [&] { return answerSettled(scene); }, 60s))
                            return failed;
                        const auto& binding = chatPage(scene).viewModel()->sessionBinding;
                        return ChatScript::waitFor("the chat's title", [&] {
                            title = binding.sessionTitle.wrappedValue();
                            return title && !title->empty() && lastAnswerRow(scene) != nullptr;
                        });
                    },
                    // The answer's end: its list, its quote and its sources.
                    {showsText("Start early"), showsText("the common ground."), showsText("3 sources"),
                     lacksText("Hi, I'm Vantorel.")}) &&
           run.step("share-picking",
                    [&]() -> Failure {
                        const auto answer = lastAnswerRow(scene);
                        if (!answer) return "the answer's row does not show";
                        if (auto failed = road.hand.tap(answer->operationBar().buttonsGroup().shareBtn(),
                                                        "the answer's share button"))
                            return failed;
                        return road.waitToShow("Share link");
                    },
                    // The answer and its prompt are picked: one pair.
                    {showsText("1 message selected"), showsText("Share image"),
                     [&](const ChatScript::Picture& picture) -> Failure {
                         const auto buttons = chatPage(scene).inputAreaAndMuteView()->shareButtomView();
                         if (!buttons) return "the share buttons do not show";
                         return picture.regionIs(ChatScript::onScreen(*buttons->shareImageButton),
                                                 primaryButtonColour, "the share image button");
                     }}) &&
           run.step(
               "share-link-asked", [&]() -> Failure { return road.tapThenSee("Share link", "Create link"); },
               {showsText("Share chat"), showsText("Anyone with the link can view the selected messages."),
                [&](const ChatScript::Picture& picture) -> Failure {
                    const auto button = ChatScript::shownText(windows, "Create link", true);
                    if (!button) return "\"Create link\" does not show";
                    auto place = ChatScript::onScreen(*button);
                    // The capsule around the title.
                    place = {place.minX() - 12, place.minY(), place.size.width + 24, place.size.height};
                    return picture.regionIs(place, primaryButtonColour, "the create button");
                }}) &&
           run.step("link-created",
                    [&]() -> Failure {
                        UIKit::UIPasteboard::general().setString("");
                        if (auto failed = road.hand.tapText("Create link")) return failed;
                        if (auto failed = ChatScript::waitFor("the link on the pasteboard",
                                                              [&] { return holdsShareLink(link); }))
                            return failed;
                        if (auto failed = road.waitToShow(link)) return failed;
                        // Made, the share leaves the picking: the top bar offers the sidebar again.
                        auto* bar =
                            dynamic_cast<SessionMessageTopBarUIKitView*>(chatPage(scene).topBarView().get());
                        if (!bar) return "the chat screen has no top bar";
                        const auto& picking = chatPage(scene).viewModel()->sessionBinding.isInShareMode;
                        return ChatScript::waitFor("the top bar to leave the picking", [&] {
                            return !picking.wrappedValue() &&
                                   bar->leftButton()->accessibilityLabel == "open_sidebar";
                        });
                    },
                    {showsText("Copy"), showsText("Open in Browser"), lacksText("Create link"),
                     lacksText("Share image")}) &&
           run.step("link-copied",
                    [&]() -> Failure {
                        const auto made = link;
                        UIKit::UIPasteboard::general().setString("");
                        if (auto failed = road.hand.tapText("Copy")) return failed;
                        if (auto failed = ChatScript::waitFor("the sheet to close", [&] {
                                return ChatScript::shownText(windows, "Open in Browser") == nullptr;
                            }))
                            return failed;
                        if (!holdsShareLink(link) || link != made)
                            return "the pasteboard holds \"" + link + "\", not " + made;
                        return std::nullopt;
                    },
                    {lacksText("Open in Browser"), showsTitle}) &&
           settingsOpened(run, road, scene, account, "") &&
           run.step("data-controls",
                    [&]() -> Failure {
                        if (auto failed = road.tapRow("Data controls")) return failed;
                        return road.waitToShow("Shared links");
                    },
                    {showsText("Delete all chats")}) &&
           run.step("shared-links",
                    [&]() -> Failure {
                        if (auto failed = road.tapRow("Shared links")) return failed;
                        return ChatScript::waitFor("the shared link's row",
                                                   [&] { return (row = sharedLinkRow(windows)) != nullptr; });
                    },
                    {showsTitle, showsText("Shared on "), lacksText("No shared links")}) &&
           run.step("shared-link-menu",
                    [&]() -> Failure {
                        if (auto failed = road.hand.tap(*row->moreView(), "the row's more button"))
                            return failed;
                        return road.waitToShow("Copy link");
                    },
                    {showsText("Delete")}) &&
           run.step("shared-link-copied",
                    [&]() -> Failure {
                        const auto made = link;
                        UIKit::UIPasteboard::general().setString("");
                        if (auto failed = road.tapThenSee("Copy link", "Link copied")) return failed;
                        if (!holdsShareLink(link) || link != made)
                            return "the pasteboard holds \"" + link + "\", not " + made;
                        return std::nullopt;
                    },
                    {lacksText("Copy link"), showsTitle}) &&
           run.step("shared-link-delete-asked",
                    [&]() -> Failure {
                        if (auto failed = road.hand.tap(*row->moreView(), "the row's more button"))
                            return failed;
                        if (auto failed = road.waitToShow("Copy link")) return failed;
                        return road.tapThenSee("Delete", "Delete share link?");
                    },
                    {showsText("People with this link will no longer be able to view it."),
                     showsText("Cancel")}) &&
           run.step(
               "shared-link-deleted",
               [&]() -> Failure {
                   if (auto failed = road.hand.tapText("Delete")) return failed;
                   // The toast comes as the row goes; it may pass before the row is gone.
                   bool told = false;
                   return ChatScript::waitFor("\"Link deleted\" and the list empty", [&] {
                       told = told || ChatScript::shownText(windows, "Link deleted") != nullptr;
                       return told && ChatScript::shownText(windows, "No shared links") != nullptr &&
                              ChatScript::shownViews<ShareListViewController::Cell>(
                                  *windows.windowsByLevel().front())
                                  .empty();
                   });
               },
               {lacksText("Delete share link?"), showsText("No shared links"), showsText("Shared links")}) &&
           run.step("shared-links-left",
                    [&]() -> Failure {
                        for (const std::string next : {"Delete all chats", "Appearance"}) {
                            std::shared_ptr<VTNavigationBarBackView> back;
                            if (auto failed = ChatScript::waitFor(
                                    "a back button", [&] { return (back = backButton(windows)) != nullptr; }))
                                return failed;
                            if (auto failed = road.hand.tap(*back, "the back button")) return failed;
                            if (auto failed = road.waitToShow(next)) return failed;
                        }
                        return std::nullopt;
                    },
                    {showsText("Settings"), lacksText("Shared links")});
}

}  // namespace

int runAccount(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options) {
    ChatScript::StepRunner run(windows, options.folder, options.firstStep);
    Road road(windows, options.sendWindow);
    const auto waitToShow = [&](const std::string& text) { return road.waitToShow(text); };
    const auto tapThenSee = [&](const std::string& text, const std::string& next) {
        return road.tapThenSee(text, next);
    };
    const bool passed =
        run.step("terms", [&]() -> Failure { return waitToShow("Agree"); },
                 {showsText("Welcome to Vantorel"), showsText("Disagree")}) &&
        run.step("login", [&]() -> Failure { return tapThenSee("Agree", "Use another number"); },
                 {lacksText("Welcome to Vantorel")}) &&
        run.step("another-number",
                 [&]() -> Failure { return tapThenSee("Use another number", "Agree and continue"); },
                 {showsText("Terms of Use and Privacy Policy")}) &&
        run.step("code-login", [&]() -> Failure { return tapThenSee("Agree and continue", "Send code"); },
                 {showsText("Log in with code")}) &&
        codeSent(run, road, windows, options.serviceOutput, options.mobile, "") &&
        run.step("signed-in", [&]() -> Failure { return tapThenSee("Log in", "Start chatting"); },
                 {showsText("How can I help you today?"), lacksText("Log in with code")}) &&
        run.step("chat", [&]() -> Failure { return road.startChatting(scene); },
                 {lacksText("Start chatting")}) &&
        linkShared(run, road, scene, masked(options.mobile)) &&
        profileRoad(run, road, scene, options.serviceOutput, options.mobile, changedMobile) &&
        run.step("wechat",
                 [&]() -> Failure { return tapThenSee("Continue with WeChat", "Agree and continue"); },
                 {showsText("Terms of Use and Privacy Policy")}) &&
        run.step("wechat-link-phone",
                 [&]() -> Failure { return tapThenSee("Agree and continue", "Link your phone number"); },
                 {showsText("Link a phone number to keep your account secure.")}) &&
        phoneLinked(run, road, scene, options.serviceOutput, linkedMobile, "Local Tester", "-wechat") &&
        run.step("apple",
                 [&]() -> Failure { return tapThenSee("Continue with Apple", "Agree and continue"); },
                 {showsText("Terms of Use and Privacy Policy")}) &&
        run.step("apple-accounts",
                 [&]() -> Failure { return tapThenSee("Agree and continue", "ada@apple.example"); },
                 {showsText("Sign in with Apple"), showsText("bo@apple.example")}) &&
        run.step("apple-link-phone",
                 [&]() -> Failure { return tapThenSee("ada@apple.example", "Link your phone number"); },
                 {lacksText("Sign in with Apple")}) &&
        phoneLinked(run, road, scene, options.serviceOutput, appleMobile, masked(appleMobile), "-apple",
                    true);
    return passed ? 0 : 1;
}

int runSignUp(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options) {
    ChatScript::StepRunner run(windows, options.folder, options.firstStep);
    Road road(windows, options.sendWindow);
    auto& hand = road.hand;
    std::shared_ptr<UIKit::UIImageView> box;
    std::optional<UIKit::CGPoint> checkBox;
    const std::string thisYear = currentYear();
    const bool passed =
        run.step("abroad", [&]() -> Failure { return road.waitToShow("Sign up"); },
                 {showsText("Continue with Google")}) &&
        run.step("agreed",
                 [&]() -> Failure {
                     const auto boxes =
                         ChatScript::shownViews<LoginCheckBox>(*windows.windowsByLevel().front());
                     if (boxes.empty()) return "no agreement box shows";
                     box = boxes.front()->checkBox();
                     if (auto failed = hand.tap(*box, "the agreement box")) return failed;
                     ChatScript::settle(300ms);
                     return std::nullopt;
                 },
                 {[&](const ChatScript::Picture& picture) -> Failure {
                     // Ticked, the box is a filled disc; unticked, a thin ring on the screen's ground.
                     const auto place = ChatScript::onScreen(*box);
                     const auto ground =
                         picture.image().pixelColor(static_cast<int>(place.minX() * pictureScale) + 1,
                                                    static_cast<int>(place.minY() * pictureScale) + 1);
                     const double all = place.size.width * place.size.height * pictureScale * pictureScale;
                     if (all - picture.pixelsNear(place, ground, 0.1) < all / 2)
                         return "the agreement box is not ticked";
                     return std::nullopt;
                 }}) &&
        run.step("sign-up", [&]() -> Failure { return road.tapThenSee("Sign up", "Confirm password"); },
                 {showsText("Email address"), showsText("Send code")}) &&
        run.step("sign-up-typed",
                 [&]() -> Failure {
                     for (const auto& [field, text] : {std::pair{"Email address", newEmail},
                                                       {"Password", newPassword},
                                                       {"Confirm password", newPassword}})
                         if (auto failed = hand.typeInto(field, text)) return failed;
                     return std::nullopt;
                 },
                 {showsText(newEmail), lacksText(newPassword)}) &&
        checkBoxShown(run, road, windows, "sign-up-captcha", "Send code", checkBox) &&
        run.step("sign-up-code-sent",
                 [&]() -> Failure {
                     const auto before = codesSent(options.serviceOutput, newEmail).size();
                     if (auto failed = hand.tapAt(*checkBox)) return failed;
                     if (auto failed = ChatScript::waitFor("the code to be sent", [&] {
                             return codesSent(options.serviceOutput, newEmail).size() > before;
                         }))
                         return failed;
                     return road.waitToShow("Code sent");
                 },
                 {showsText("Resend in"), lacksText("I am a person")}) &&
        run.step("sign-up-code-typed",
                 [&]() -> Failure {
                     return hand.typeInto("Verification code",
                                          codesSent(options.serviceOutput, newEmail).back());
                 }) &&
        run.step("birthday",
                 [&]() -> Failure {
                     // The keyboard leaves the form too little room for its button: a finger drags
                     // the form up to it.
                     const auto address = ChatScript::shownText(windows, newEmail, true);
                     if (!address) return "the address field does not show";
                     const UIKit::UIView* form = address.get();
                     while (form && !dynamic_cast<const UIKit::UIScrollView*>(form)) form = form->superviewPointer();
                     if (!form) return "the sign-up form does not scroll";
                     const auto area = ChatScript::onScreen(*form);
                     if (auto failed = hand.dragOn(*form, {area.midX(), area.maxY() - 20},
                                                   {area.midX(), area.minY() + 20}, "the sign-up form"))
                         return failed;
                     if (auto failed = road.tapThenSee("Sign up", "When is your birthday?")) return failed;
                     return road.waitToShow(thisYear);
                 },
                 {showsText("Your date of birth can't be changed later.")}) &&
        birthdayPicked(run, road, windows, "") &&
        run.step("welcome", [&]() -> Failure { return road.tapThenSee("Next", "Start chatting"); },
                 {showsText("How can I help you today?"), lacksText("When is your birthday?")}) &&
        run.step("signed-up", [&]() -> Failure { return road.startChatting(scene); },
                 {lacksText("Start chatting"), showsText("Hi, I'm Vantorel.")}) &&
        logOut(run, road, scene, newEmail, "") &&
        run.step("google",
                 [&]() -> Failure { return road.tapThenSee("Continue with Google", "Agree and continue"); },
                 {showsText("Terms of Use and Privacy Policy")}) &&
        checkBoxShown(run, road, windows, "google-captcha", "Agree and continue", checkBox) &&
        run.step("google-accounts",
                 [&]() -> Failure {
                     if (auto failed = hand.tapAt(*checkBox)) return failed;
                     return road.waitToShow("cy@gmail.example");
                 },
                 {showsText("di@gmail.example")}) &&
        run.step("google-birthday",
                 [&]() -> Failure { return road.tapThenSee("cy@gmail.example", "When is your birthday?"); },
                 {lacksText("Sign in with Google")}) &&
        birthdayThenChat(run, road, scene, "-google");
    return passed ? 0 : 1;
}

}  // namespace AccountScript
