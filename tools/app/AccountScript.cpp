#include "tools/app/AccountScript.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "platform/webkit/WKWebView.hpp"

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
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

// The slider once its page has drawn.
std::optional<Slider> seeSlider(const UIKit::UIWindowScene& windows) {
    const auto page = captchaPage(windows);
    if (!page || page->isUpdatingDisplay()) return std::nullopt;
    const auto image = Render::Snapshot::ofScene(windows, pictureScale);
    return image ? seeSlider(*image, ChatScript::onScreen(*page)) : std::nullopt;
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

}  // namespace

int runAccount(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options) {
    ChatScript::StepRunner run(windows, options.folder);
    ChatScript::Hand hand(windows);
    const auto shows = [&](const std::string& text) {
        return ChatScript::shownText(windows, text) != nullptr;
    };
    const auto waitToShow = [&](const std::string& text, std::chrono::milliseconds limit = 15s) {
        return ChatScript::waitFor(
            "\"" + text + "\" to show", [&] { return shows(text); }, limit);
    };
    // A tap on a text, then what it brings up.
    const auto tapThenSee = [&](const std::string& text, const std::string& next) -> Failure {
        if (auto failed = hand.tapText(text)) return failed;
        return waitToShow(next);
    };
    std::optional<Slider> slider;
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
        run.step("captcha",
                 [&]() -> Failure {
                     if (auto failed = hand.typeInto("Phone number", options.mobile)) return failed;
                     if (auto failed = hand.tapText("Send code")) return failed;
                     return ChatScript::waitFor(
                         "the slider puzzle", [&] { return (slider = seeSlider(windows)).has_value(); }, 60s);
                 },
                 {[&](const ChatScript::Picture& picture) -> Failure {
                     const auto page = captchaPage(windows);
                     if (!page || !seeSlider(picture.image(), ChatScript::onScreen(*page)))
                         return "no slider puzzle shows";
                     return std::nullopt;
                 }}) &&
        run.step("captcha-solved",
                 [&]() -> Failure {
                     const auto before = codesSent(options.serviceOutput, options.mobile).size();
                     hand.drag(slider->handle, {slider->gapMiddle, slider->handle.y});
                     if (auto failed = ChatScript::waitFor("the code to be sent", [&] {
                             return codesSent(options.serviceOutput, options.mobile).size() > before;
                         }))
                         return failed;
                     return waitToShow("Code sent");
                 },
                 {showsText("Resend in"), showsText(options.mobile)}) &&
        run.step("code-typed",
                 [&]() -> Failure {
                     return hand.typeInto("Verification code",
                                          codesSent(options.serviceOutput, options.mobile).back());
                 },
                 {lacksText("Verification code")}) &&
        run.step("signed-in", [&]() -> Failure { return tapThenSee("Log in", "Start chatting"); },
                 {showsText("How can I help you today?"), lacksText("Log in with code")}) &&
        run.step("chat",
                 [&]() -> Failure {
                     if (auto failed = hand.tapText("Start chatting")) return failed;
                     return ChatScript::waitFor("the chat screen",
                                                [&] { return ChatScript::chatScreen(scene) != nullptr; });
                 },
                 {lacksText("Start chatting")}) &&
        run.step("sidebar",
                 [&]() -> Failure {
                     auto* bar = dynamic_cast<SessionMessageTopBarUIKitView*>(
                         ChatScript::chatScreen(scene)->main()->topBarView().get());
                     if (!bar) return "the chat screen has no top bar";
                     if (auto failed = hand.tap(*bar->leftButton(), "the sidebar button")) return failed;
                     if (auto failed = ChatScript::waitFor(
                             "the sidebar", [&] { return ChatScript::chatScreen(scene)->isSiderOpen(); }))
                         return failed;
                     if (auto failed = waitToShow(masked(options.mobile))) return failed;
                     return waitToShow("New chat");
                 },
                 {showsText("No chats yet")}) &&
        run.step("settings", [&]() -> Failure { return tapThenSee(masked(options.mobile), "Log out"); },
                 {showsText("Settings"), showsText("Appearance")}) &&
        run.step("log-out-asked",
                 [&]() -> Failure { return tapThenSee("Log out", "Are you sure you want to log out?"); },
                 {showsText("Cancel")}) &&
        run.step("logged-out", [&]() -> Failure { return tapThenSee("Log out", "One-tap login"); },
                 {showsText("Use another number"), lacksText("Log out"), lacksText("Settings")});
    return passed ? 0 : 1;
}

}  // namespace AccountScript
