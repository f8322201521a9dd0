/*
 * Runs a button whose title names the chosen speech language and whose menu changes it. The
 * account's key-value store is the source: the list is read from it, the menu is built from the
 * list, and select writes the new choice back before it rebuilds both. Width follows a separate
 * path, in which layoutSubviews derives a limit from the parent view and sizeThatFits applies it.
 * Instances need make, because the menu's callbacks take a weak reference that exists only once a
 * shared pointer owns the button.
 */
#include "src/Pages/Profile/ProfileAudioInputLanguagePicker.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Pages/Profile/ProfileThemePicker.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/storage/SingleUserKV.hpp"

#include <algorithm>

namespace {

// No entry is selected when the store holds an id that the offered list does not contain; the
// marker text then becomes the title.
std::string selectedLabel(const std::vector<ProfileAudioInputLanguagePicker::AudioInputLanguage>& list) {
    const auto found = std::ranges::find_if(list, [](const auto& entry) { return entry.selected; });
    return found == list.end() ? std::string("__missing") : found->label;
}

}  // namespace

std::shared_ptr<ProfileAudioInputLanguagePicker> ProfileAudioInputLanguagePicker::make(
    std::shared_ptr<AccountContext> context, std::function<void()> onLanguageChange) {
    auto picker =
        std::make_shared<ProfileAudioInputLanguagePicker>(std::move(context), std::move(onLanguageChange));
    // The button owns its actions, so a strong capture here would make a cycle and keep the button
    // alive for good.
    const std::weak_ptr<ProfileAudioInputLanguagePicker> weak = picker;
    picker->addAction(
        [weak](UIKit::UIControl&) {
            if (const auto self = weak.lock()) self->performPrimaryAction();
        },
        UIKit::UIControlEvents::touchUpInside);
    // Not possible in the constructor, where weak_from_this() is still empty and the menu's
    // actions would lock to nothing.
    picker->updateMenu();
    return picker;
}

ProfileAudioInputLanguagePicker::ProfileAudioInputLanguagePicker(std::shared_ptr<AccountContext> context,
                                                                 std::function<void()> onLanguageChange)
    : context_(std::move(context)), onLanguageChange_(std::move(onLanguageChange)) {
    // The list comes first because the title is taken from its selected entry, and the title in
    // turn decides the intrinsic size used for the frame.
    languageList_ = makeLanguageList();
    setConfiguration(profilePickerConfiguration(selectedLabel(languageList_)));
    setFrame({{0, 0}, intrinsicContentSize()});
}

// Without a context or a store the result is the app-language entry alone, selected. With "fr"
// stored and "de" and "fr" offered, it is three entries: app language off, "de" off, "fr" on.
std::vector<ProfileAudioInputLanguagePicker::AudioInputLanguage>
ProfileAudioInputLanguagePicker::makeLanguageList() const {
    std::optional<std::string> preferred;
    std::vector<AccountContext::AudioInputLanguage> stored;
    if (context_ && context_->kv) {
        preferred = context_->kv->audioInputPreferredLanguageId.wrappedValue();
        stored = AccountStoredValues(*context_->kv)
                     .audioInputLanguageList()
                     .value_or(std::vector<AccountContext::AudioInputLanguage>{});
    }
    std::vector<AudioInputLanguage> list;
    list.push_back(
        {std::nullopt, Foundation::localizedString("accountAudioInputLanguageUseAppLang"), !preferred});
    for (const auto& language : stored) {
        list.push_back({language.code, language.label, preferred && *preferred == language.code});
    }
    return list;
}

void ProfileAudioInputLanguagePicker::updateMenu() {
    const std::weak_ptr<ProfileAudioInputLanguagePicker> weak =
        std::static_pointer_cast<ProfileAudioInputLanguagePicker>(weak_from_this().lock());
    std::vector<std::shared_ptr<UIKit::UIMenuElement>> actions;
    for (const auto& entry : languageList_) {
        // The entry is captured by value, since select replaces languageList_ while a reference
        // into it would still be in use.
        auto action = UIKit::UIAction::make(entry.label, nullptr, [weak, entry](UIKit::UIAction&) {
            if (const auto self = weak.lock()) self->select(entry);
        });
        action->state = entry.selected ? UIKit::UIMenuElementState::on : UIKit::UIMenuElementState::off;
        actions.push_back(std::move(action));
    }
    menu_ = UIKit::UIMenu::make("", std::move(actions));
}

void ProfileAudioInputLanguagePicker::performPrimaryAction() {
    UIKit::UIButtonMenuPresentation::present(menu_, *this);
}

void ProfileAudioInputLanguagePicker::select(const AudioInputLanguage& language) {
    if (auto configuration = this->configuration()) {
        configuration->title = language.label;
        setConfiguration(configuration);
    }
    // The new title has another natural width, so the bounds are fitted again under the limit from
    // the last layout.
    fitToMaxWidth();
    if (onLanguageChange_) onLanguageChange_();
    // The app's language is no stored value at all, never an empty text.
    if (context_ && context_->kv) context_->kv->audioInputPreferredLanguageId = language.id;
    // Read back after the write, so the check mark follows the store. The menu is replaced last
    // because language may refer to an entry captured by an action of the old menu; do not read it
    // after that.
    languageList_ = makeLanguageList();
    updateMenu();
}

void ProfileAudioInputLanguagePicker::fitToMaxWidth() {
    setBounds({{0, 0}, sizeThatFits({maxWidth_, 0})});
}

// The proposed size is ignored; the limit is maxWidth_, where 0 means none is known yet. A natural
// width of 180 under a limit of 150 gives 150, with the height unchanged.
UIKit::CGSize ProfileAudioInputLanguagePicker::sizeThatFits(UIKit::CGSize) const {
    const auto natural = intrinsicContentSize();
    return {maxWidth_ > 0 ? std::min(natural.width, maxWidth_) : natural.width, natural.height};
}

void ProfileAudioInputLanguagePicker::layoutSubviews() {
    UIKit::UIButton::layoutSubviews();
    const auto* parent = superviewPointer();
    if (!parent) return;
    const auto total = parent->bounds().size.width;
    if (parent->subviews().empty()) {
        maxWidth_ = total / 2;
    } else {
        // Counts on the row's title being the parent's first subview, as ProfileInsetsGroupedCell
        // arranges. A view without an intrinsic width may report a negative one, which is taken as
        // 0.
        const auto first = parent->subviews().front()->intrinsicContentSize().width;
        const auto c = std::max<UIKit::CGFloat>(0, first);
        const auto m = directionalLayoutMargins().trailing;
        const auto b = intrinsicContentSize().width;
        maxWidth_ = total - c - m;
        // Too wide for what is left: a share of the row in proportion to the button's need.
        if (b > maxWidth_) maxWidth_ = b / (m + c + b) * total;
    }
    // The row places the button by its trailing edge, which stays where it is.
    const auto fitted = sizeThatFits({maxWidth_, 0});
    const auto current = frame();
    // Setting a frame of a new size can bring another layout pass; stopping when the size already
    // fits ends that loop.
    if (fitted.width == current.size.width && fitted.height == current.size.height) return;
    // The vertical centre is kept too. A button from 200 to 320 that shrinks to 100 wide moves its
    // left edge to 220.
    setFrame({current.maxX() - fitted.width, current.midY() - fitted.height / 2, fitted.width, fitted.height});
}
