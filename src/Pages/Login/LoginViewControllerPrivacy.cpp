#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/URL.hpp"
#include "src/Pages/Login/AgreementMarkdown.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/foundation/PresentationHelpers.hpp"
#include "src/foundation/SafeContinuation.hpp"
#include "src/storage/APPKVStorage.hpp"

// The policy addresses, the agreement texts and the launch privacy consent of the login screen.

namespace {

// The page's language follows the region, not the app's language: mainland China reads the Chinese
// pages, every other region the English ones.
std::string policyPageURL(RegionManager::Region region, std::string_view page) {
    const std::string base = Foundation::Settings::shared().string(LoginViewController::policyBaseURLSetting, "");
    const char* language = region == RegionManager::Region::CN ? "zh-CN" : "en-US";
    return base + "/policies/" + language + "/vantorel-" + std::string(page) + ".html";
}

std::string carrierTermsName(VTCarrierLogin::PhoneChannel channel) {
    switch (channel) {
        case VTCarrierLogin::PhoneChannel::CTCC:
            return "China Telecom Esurfing Account Service Terms";
        case VTCarrierLogin::PhoneChannel::CMCC:
            return "China Mobile Authentication Service Term";
        case VTCarrierLogin::PhoneChannel::CUCC:
            return "China Unicom Certification Service Agreement";
    }
    return {};
}

}  // namespace

std::string LoginViewController::termsOfUseURL(RegionManager::Region region) {
    return policyPageURL(region, "terms-of-use");
}

std::string LoginViewController::privacyPolicyURL(RegionManager::Region region) {
    return policyPageURL(region, "privacy-policy");
}

UIKit::NSAttributedString LoginViewController::makeAgreementText(
    RegionManager::Region region, const std::optional<VTCarrierLogin::PreloginResponse>& oneTapLoginInfo,
    UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight) const {
    const std::string policy =
        AgreementMarkdown::link(Foundation::localizedString("privacyPolicy"), privacyPolicyURL(region));
    const std::string terms =
        AgreementMarkdown::link(Foundation::localizedString("termsOfUse"), termsOfUseURL(region));
    std::string markdown;
    if (!oneTapLoginInfo) {
        markdown = LocalizedFormat::checkboxTextWithoutOneClickLogin(terms, policy);
    } else {
        // The carrier's name and address come from the carrier's client: escaped into the link.
        const auto& element = oneTapLoginInfo->uiElement;
        std::string address = element.privacyUrl;
        if (oneTapLoginInfo->channel == VTCarrierLogin::PhoneChannel::CUCC) {
            const auto fixed = Foundation::Settings::shared().string(cuccTermsURLSetting);
            if (fixed && Foundation::URL::fromString(*fixed)) address = *fixed;
        }
        const std::string name = Foundation::Locale::current().identifier().starts_with("zh")
                                     ? element.privacyName
                                     : carrierTermsName(oneTapLoginInfo->channel);
        markdown = LocalizedFormat::checkboxTextWithOneClickLogin(terms, policy,
                                                                  AgreementMarkdown::link(name, address));
    }
    auto text = AgreementMarkdown::attributedString(markdown);
    const auto font = UIKit::UIFont::systemFont(fontSize);
    UIKit::NSAttributes attributes;
    attributes.foregroundColor = Palette::textSecondary();
    attributes.font = font;
    UIKit::NSParagraphStyle paragraph;
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    paragraph.alignment = UIKit::NSTextAlignment::center;
    attributes.paragraphStyle = paragraph;
    attributes.baselineOffset = (lineHeight - font->lineHeight()) / 2;
    text.addAttributes(attributes, text.fullRange());
    return text;
}

UIKit::NSAttributedString LoginViewController::launchPrivacyText(RegionManager::Region region) const {
    const std::string terms =
        AgreementMarkdown::link(Foundation::localizedString("termsOfUse"), termsOfUseURL(region));
    const std::string policy =
        AgreementMarkdown::link(Foundation::localizedString("privacyPolicy"), privacyPolicyURL(region));
    auto text = AgreementMarkdown::attributedString(LocalizedFormat::termsAgreeOnLaunch(terms, policy));
    UIKit::NSAttributes attributes;
    attributes.foregroundColor = Palette::textSecondary();
    attributes.font = UIKit::UIFont::systemFont(14);
    text.addAttributes(attributes, text.fullRange());
    std::vector<UIKit::NSRange> links;
    text.enumerateAttribute(UIKit::NSAttributedStringKey::link, text.fullRange(),
                            [&links](const UIKit::NSAttributes& run, UIKit::NSRange range) {
                                if (run.link && Foundation::URL::fromString(*run.link))
                                    links.push_back(range);
                            });
    UIKit::NSAttributes linkColour;
    linkColour.foregroundColor = Palette::textPrimary();
    for (const auto& range : links) text.addAttributes(linkColour, range);
    return text;
}

Concurrency::Task<void> LoginViewController::checkPrivacy(RegionManager::Region region) {
    if (APPKVStorage::shared().privacyAgree()) co_return;
    if (region != RegionManager::Region::CN) co_return;
    const std::weak_ptr<LoginViewController> weak =
        std::static_pointer_cast<LoginViewController>(shared_from_this());
    auto body = [weak, region](std::shared_ptr<SafeContinuation<void>> continuation) {
        const auto self = weak.lock();
        if (!self) return;
        AlertManager::AlertConfig config;
        config.title = Foundation::localizedString("launchWelcome");
        config.subtitle =
            AlertManager::AlertConfig::Subtitle::attributedString(self->launchPrivacyText(region));
        config.onLinkClick = [weak](const Foundation::URL& url) {
            const auto screen = weak.lock();
            if (!screen || !screen->chinesePrivacyAlertDismissable_) return;
            if (const auto alert = screen->chinesePrivacyAlertDismissable_->viewController.lock())
                presentSafari(*alert, url.absoluteString());
        };
        config.okButtonTitle = Foundation::localizedString("privacyAgree");
        config.cancelButtonTitle = Foundation::localizedString("privacyDisagree");
        config.tintColor = Palette::textLink();
        config.onOk = [continuation]() -> Concurrency::Task<void> {
            auto& storage = APPKVStorage::shared();
            storage.setPrivacyAgree(true);
            storage.enableDataCollectionIfAgreed();
            continuation->resume();
            co_return;
        };
        config.onCancel = [weak] {
            if (const auto screen = weak.lock(); screen && screen->environment_.exitProcess)
                screen->environment_.exitProcess();
        };
        config.dismissAfterOk = true;
        config.dismissAfterCancel = true;
        config.onDismissCompletion = [weak] {
            if (const auto screen = weak.lock()) screen->chinesePrivacyAlertDismissable_.reset();
        };
        self->chinesePrivacyAlertDismissable_ = AlertManager::shared().show(config);
    };
    co_await withSafeContinuation<void>("checkPrivacy(region:)", std::move(body));
}
