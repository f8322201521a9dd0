#pragma once

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIMenu.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AccountContext;

// The speech-language row's pop-up button: "use the app's language" and the languages the account
// is offered, with a check mark at the stored choice; the choice goes to the account's store, where
// the next recording reads it. Main thread.
class ProfileAudioInputLanguagePicker : public UIKit::UIButton {
  public:
    struct AudioInputLanguage {
        // None for the app's language.
        std::optional<std::string> id;
        std::string label;
        bool selected = false;
        friend bool operator==(const AudioInputLanguage&, const AudioInputLanguage&) = default;
    };

    static std::shared_ptr<ProfileAudioInputLanguagePicker> make(std::shared_ptr<AccountContext> context,
                                                                 std::function<void()> onLanguageChange);
    ProfileAudioInputLanguagePicker(std::shared_ptr<AccountContext> context,
                                    std::function<void()> onLanguageChange);
    std::string_view className() const override { return "ProfileViewController.AudioInputLanguagePicker"; }

    const std::vector<AudioInputLanguage>& languageList() const { return languageList_; }
    UIKit::CGFloat maxWidth() const { return maxWidth_; }
    const std::shared_ptr<UIKit::UIMenu>& menu() const { return menu_; }

    std::vector<AudioInputLanguage> makeLanguageList() const;
    void updateMenu();
    void performPrimaryAction();
    void select(const AudioInputLanguage& language);

    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    void fitToMaxWidth();

    std::shared_ptr<AccountContext> context_;
    std::function<void()> onLanguageChange_;
    std::vector<AudioInputLanguage> languageList_;
    UIKit::CGFloat maxWidth_ = 0;
    std::shared_ptr<UIKit::UIMenu> menu_;
};
