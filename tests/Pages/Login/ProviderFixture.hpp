/*
 * Puts Apple and Google sign-in around the login screen on local servers and gives tests the steps
 * to drive them. SetUp makes one identity provider for each, hands both to the service's provider
 * sign-in and points the sheet clients at them through the shared settings; TearDown clears those
 * settings and the shared clients before the base goes. A test taps a provider button, waits for
 * the sheet, chooses an action and waits for the outcome. The waiting helpers pump the main actor
 * and then settle, so assertions come after the follow-up work.
 */
#pragma once

#include "platform/net/Session.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/vendor/SheetAppleSignInClient.hpp"
#include "platform/vendor/SheetGoogleSignInClient.hpp"
#include "src/Pages/Login/Views/LoginCheckBox.hpp"
#include "tests/Pages/Login/LoginScreensFixture.hpp"
#include "tools/local-service/IdentityProvider.hpp"
#include "tools/local-service/ProviderSignInService.hpp"

#include <memory>
#include <string>

// LoginScreensBase with the outside sign-in providers: the outside https host with two test
// identities each, the sheet stand-ins pointed at it, and the service's provider sign-ins over the
// test accounts. The captcha stand-in's pass is the answer the service takes.
class ProviderFixture : public LoginScreensBase {
  protected:
    void SetUp() override {
        LoginScreensBase::SetUp();
        auto apple =
            LocalService::IdentityProvider::make(outside, {"/oauth/apple",
                                                           "https://appleid.local",
                                                           "com.vantorel.chat",
                                                           {{"apple-001", "Ada Apple", "ada@apple.example"},
                                                            {"apple-002", "Bo Apple", "bo@apple.example"}}});
        auto google = LocalService::IdentityProvider::make(
            outside, {"/oauth/google",
                      "https://accounts.local",
                      "000000000000-vantorel.apps.example.com",
                      {{"google-001", "Cy Google", "cy@gmail.example"},
                       {"google-002", "Di Google", "di@gmail.example"}}});
        ASSERT_TRUE(apple && google);
        appleProvider = std::move(*apple);
        googleProvider = std::move(*google);
        LocalService::ProviderSignInService::Options options;
        // The pass counts in either place because the two captchas deliver it differently: the
        // international one as the token, the domestic one as the rid.
        options.captchaPassed = [](const std::string& token, const std::string& rid) {
            return token == "local-captcha-pass" || rid == "local-captcha-pass";
        };
        providerSignIn = LocalService::ProviderSignInService::make(server, *service, *appleProvider,
                                                                   *googleProvider, options);
        auto& settings = Foundation::Settings::shared();
        // The path has to be the one given to the identity provider above, or the sheet asks at an
        // address where nothing answers.
        settings.set(std::string(Vendor::SheetAppleSignInClient::providerURLSetting),
                     outside.baseUrl() + "/oauth/apple");
        settings.set(std::string(Vendor::SheetGoogleSignInClient::providerURLSetting),
                     outside.baseUrl() + "/oauth/google");
    }
    void TearDown() override {
        auto& settings = Foundation::Settings::shared();
        settings.set(std::string(Vendor::SheetAppleSignInClient::providerURLSetting), std::nullopt);
        settings.set(std::string(Vendor::SheetGoogleSignInClient::providerURLSetting), std::nullopt);
        // A test may have installed a scripted client. Clients are shared by the whole process, so
        // without this the next test would inherit it.
        Vendor::AppleSignInClient::setShared(nullptr);
        Vendor::GoogleSignInClient::setShared(nullptr);
        LoginScreensBase::TearDown();
    }

    // The action sheet of a provider, once it shows over the login screen.
    std::shared_ptr<UIKit::UIAlertController> waitForSheet(
        const std::shared_ptr<LoginViewController>& login) {
        std::shared_ptr<UIKit::UIAlertController> sheet;
        // Walks up from the navigation controller through whatever each controller presents, until
        // it meets a sheet or the chain ends. After that the login screen is asked directly. The
        // result is null if no sheet came, so callers assert on it.
        Concurrency::MainActor::runUntil([&] {
            for (auto* c = static_cast<UIKit::UIViewController*>(navigation.get()); c;) {
                const auto presented = c->presentedViewController();
                if (!presented) break;
                if ((sheet = std::dynamic_pointer_cast<UIKit::UIAlertController>(presented))) return true;
                c = presented.get();
            }
            if (const auto presented = login->presentedViewController())
                sheet = std::dynamic_pointer_cast<UIKit::UIAlertController>(presented);
            return sheet != nullptr;
        });
        settle();
        return sheet;
    }
    // Taps the sheet's action of that title through the sheet's window.
    void choose(const std::shared_ptr<UIKit::UIAlertController>& sheet, const std::string& title) {
        // Takes the first action with exactly this title and taps it in the button's own window,
        // which need not be the fixture's. A title that is not there is a test failure and not a
        // silent skip.
        for (const auto& action : sheet->actions()) {
            if (action->title() != title) continue;
            const auto button = sheet->buttonFor(*action);
            ASSERT_TRUE(button);
            auto* sheetWindow = button->window();
            ASSERT_TRUE(sheetWindow);
            tapInWindow(*sheetWindow, *button, {button->bounds().midX(), button->bounds().midY()}, touchTime);
            settle();
            return;
        }
        ADD_FAILURE() << "no action " << title;
    }
    std::vector<std::string> actionTitles(const UIKit::UIAlertController& sheet) const {
        std::vector<std::string> titles;
        // An action without a title becomes an empty string, so positions and count stay true to
        // the sheet.
        for (const auto& action : sheet.actions()) titles.push_back(action->title().value_or(""));
        return titles;
    }
    bool waitFor(const std::function<bool()>& done) {
        const bool held = Concurrency::MainActor::runUntil(done);
        settle();
        return held;
    }
    template <class T>
    std::shared_ptr<T> top() {
        // Null when the top screen is of another type, so it also answers whether that screen is
        // showing.
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    void tickAgreement(const std::shared_ptr<LoginViewController>& login) {
        const auto& box = login->checkBox();
        // Aims at the middle of the small box inside the view, not at the middle of the view
        // itself.
        tapIn(*box, {box->checkBox()->frame().midX(), box->checkBox()->frame().midY()});
        ASSERT_TRUE(box->checked());
    }

    // Members are destroyed in reverse order, so providerSignIn goes before the two providers it
    // was made from.
    std::unique_ptr<LocalService::IdentityProvider> appleProvider;
    std::unique_ptr<LocalService::IdentityProvider> googleProvider;
    std::unique_ptr<LocalService::ProviderSignInService> providerSignIn;
};
