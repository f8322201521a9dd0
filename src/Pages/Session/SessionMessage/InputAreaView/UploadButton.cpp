/*
 * Turns the composer's upload state into the button's look and tap behaviour. make() builds the
 * button and binds it; from then on apply() sets visibility, menu, tap closure, alpha and
 * accessibility together for each state. A tap opens the attached menu, if there is one, and then
 * runs the tap closure, which is empty while the menu is offered and shows a toast while the
 * button refuses. Menu choices return through onUploadChoose_.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/UploadButton.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Pages/Session/SessionMessage/InfoToast.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/BottomBarIcon.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/ImageAssets.hpp"

#include <map>
#include <utility>

using namespace UIKit;

UploadButton::UploadButton(std::function<void(FileInputType)> onUploadChoose)
    : VTImageButton(nullptr), onUploadChoose_(std::move(onUploadChoose)) {
    updateImage();
    // No shared pointer owns the button yet, so the actions of this first menu hold an empty weak
    // pointer and do nothing; bind() replaces it.
    setMenu(menu(), true);
    setAlpha(1);
    setOnTap([] {});
    updateAccessibility(false, std::nullopt);
    stateChangeConfig =
        std::make_pair(StateChangeHandler([](VTButton& button) {
                           auto& self = static_cast<UploadButton&>(button);
                           // Pressing and refusing change the alpha at once; other changes, such
                           // as letting go, fade over 0.2 seconds.
                           if (self.isDisabled_ || self.isHighlighted()) {
                               self.setAlpha(self.stateAlpha());
                               return;
                           }
                           UIView::animate(0.2, [&self] { self.setAlpha(self.stateAlpha()); });
                       }),
                       StateChangeConfig::normal);
}

std::shared_ptr<UploadButton> UploadButton::make(const std::shared_ptr<InputViewModel>& inputViewModel,
                                                 std::function<void(FileInputType)> onUploadChoose) {
    auto button = std::make_shared<UploadButton>(std::move(onUploadChoose));
    button->bind(inputViewModel);
    return button;
}

CGFloat UploadButton::stateAlpha() const {
    // Has to be checked first: a refusing button is still enabled and would otherwise get 1.
    if (isDisabled_) return 0.25;
    if (isHighlighted()) return 0.6;
    return isEnabled() ? 1 : 0.4;
}

const char* UploadButton::menuTitleKey(FileInputType type) {
    switch (type) {
        case FileInputType::camera:
            return "fileFromCamera";
        case FileInputType::photo:
            return "fileFromPhoto";
        case FileInputType::localFile:
            return "fileFromFile";
    }
    // Reached only by a value outside the enum, which is treated like localFile.
    return "fileFromFile";
}

UIImagePtr UploadButton::menuIcon(FileInputType type) {
    const auto& style = TextInputView::fontStyle();
    // Scales the icon as the input text scales: a font size of 20 against 16 at Large gives 1.25,
    // so a 24 point image becomes 30.
    const CGFloat ratio = style.fontSize(Typography::shared().contentSizeCategory.wrappedValue()) /
                          style.fontSize(UIContentSizeCategory::large);
    // The menu is made again at every state change of the button: its icons are drawn once a size.
    static std::map<std::pair<FileInputType, CGFloat>, UIImagePtr> drawn;
    if (const auto found = drawn.find({type, ratio}); found != drawn.end()) return found->second;
    const auto& asset = type == FileInputType::camera  ? Asset::ChatFileUploadMenu::camera()
                        : type == FileInputType::photo ? Asset::ChatFileUploadMenu::photo()
                                                       : Asset::ChatFileUploadMenu::paperclip();
    const auto image = asset.image();
    // A missing image is not stored in the map, so the next call looks for it again.
    if (!image) return nullptr;
    const CGSize size = image->size();
    auto icon = image->resized({size.width * ratio, size.height * ratio})
                    ->withRenderingMode(UIImageRenderingMode::alwaysTemplate);
    drawn.emplace(std::pair{type, ratio}, icon);
    return icon;
}

std::shared_ptr<UIMenu> UploadButton::menu() {
    auto menu = UIMenu::make("", {});
    std::weak_ptr<UploadButton> weak =
        std::static_pointer_cast<UploadButton>(weak_from_this().expired() ? nullptr : shared_from_this());
    // The order here is the order of the menu's items.
    for (const auto type : {FileInputType::localFile, FileInputType::photo, FileInputType::camera}) {
        menu->children.push_back(
            UIAction::make(Foundation::localizedString(menuTitleKey(type)), menuIcon(type), [weak, type](UIAction&) {
                if (const auto self = weak.lock(); self && self->onUploadChoose_) self->onUploadChoose_(type);
            }));
    }
    return menu;
}

void UploadButton::setMenu(std::shared_ptr<UIMenu> menu, bool primary) {
    attachedMenu_ = std::move(menu);
    showsMenuAsPrimaryAction_ = primary;
}

// Kept apart from isEnabled(), since a refusing button stays enabled for taps yet is reported as
// not enabled. No hint clears the earlier one.
void UploadButton::updateAccessibility(bool disabled, std::optional<std::string> hint) {
    accessibilityLabel = Foundation::localizedString("attach_files");
    accessibilityNotEnabled_ = disabled;
    accessibilityHint_ = hint.value_or("");
}

// The button must already be owned by a shared pointer. Each call adds a subscription and keeps
// the earlier ones, so bind once.
void UploadButton::bind(const std::shared_ptr<InputViewModel>& model) {
    // The menu's actions hold the button weakly, which needs it owned: rebuild it now.
    setMenu(menu(), showsMenuAsPrimaryAction_);
    std::weak_ptr<UploadButton> weak = std::static_pointer_cast<UploadButton>(shared_from_this());
    cancels_.push_back(model->uploadBtnState.sink([weak](const InputViewModel::UploadBtnState& state) {
        if (const auto self = weak.lock()) self->apply(state);
    }));
}

void UploadButton::apply(const InputViewModel::UploadBtnState& state) {
    using Case = InputViewModel::UploadBtnState::Case;
    if (state.kind() == Case::hide) {
        // Menu, tap closure and isDisabled_ stay as they were; the next visible state sets them
        // all again.
        setHidden(true);
        return;
    }
    setHidden(false);
    if (state.kind() == Case::enableButCannotClick) {
        // The button has to stay enabled here, or the tap that shows the reason would not arrive.
        setEnabled(true);
        isDisabled_ = true;
        setMenu(nullptr, false);
        // isDisabled_ is a plain field whose change runs no state handler, so the alpha is set
        // directly.
        setAlpha(0.25);
        // Copied so that the tap closure still has the text after the state object is gone.
        const std::string reason = state.toastReason();
        setOnTap([reason] { showInfoToast(reason); });
        updateAccessibility(true, reason);
        return;
    }
    // Undoes all that the refusing state set, since it may have been the previous one.
    isDisabled_ = false;
    setMenu(menu(), true);
    setAlpha(1);
    setOnTap([] {});
    // Any kind other than enable that gets this far leaves the button disabled, at alpha 0.4 when
    // not pressed.
    setEnabled(state.kind() == Case::enable);
    // A button that was already disabled hears of no state change: dim it here.
    setAlpha(stateAlpha());
    updateAccessibility(false, std::nullopt);
}

void UploadButton::onTapAction() {
    if (showsMenuAsPrimaryAction_ && attachedMenu_) {
        // The callbacks may run after the button is gone, so they hold it weakly.
        std::weak_ptr<UploadButton> weak = std::static_pointer_cast<UploadButton>(shared_from_this());
        UIButtonMenuPresentation::present(attachedMenu_, *this,
                                          {[weak] {
                                               if (const auto self = weak.lock())
                                                   self->contextMenuWillDisplay();
                                           },
                                           [weak] {
                                               if (const auto self = weak.lock()) self->contextMenuWillEnd();
                                           }});
    }
    // Runs in both cases: without a menu, this is the step that leads to the refusing toast.
    VTImageButton::onTapAction();
}

void UploadButton::contextMenuWillDisplay() {
    // Opening and closing report the same event, told apart by the flag: true here, false in
    // contextMenuWillEnd().
    VTEvent::trackFileUploadClick(VTEvent::currentChatSessionId(), true);
}

void UploadButton::contextMenuWillEnd() {
    VTEvent::trackFileUploadClick(VTEvent::currentChatSessionId(), false);
}

void UploadButton::updateImage() {
    setTintColor(TextInputView::primaryTextColor());
    setImage(BottomBarIcon::templateImage(Asset::ChatBottomBar::add().image()), UIControlState::normal);
}

void UploadButton::contentSizeCategoryDidChange() {
    VTImageButton::contentSizeCategoryDidChange();
    // The icon is made anew for the new text size; the menu's icons follow when menu() is next
    // called.
    updateImage();
}
