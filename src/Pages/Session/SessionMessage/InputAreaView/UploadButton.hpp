#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIMenu.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/FileInputType.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"

// The attachment button: a tap opens the menu of sources (file, photo library, camera) and the
// choice goes to onUploadChoose. Follows the composer's upload-button state: hidden, disabled,
// enabled, or shown but refusing with a toast.
class UploadButton : public VTImageButton {
  public:
    UploadButton(std::function<void(FileInputType)> onUploadChoose);
    static std::shared_ptr<UploadButton> make(const std::shared_ptr<InputViewModel>& inputViewModel,
                                              std::function<void(FileInputType)> onUploadChoose);
    std::string_view className() const override { return "VTUploadButton"; }

    // The menu item's icon for the current text size (template).
    static UIKit::UIImagePtr menuIcon(FileInputType type);
    static const char* menuTitleKey(FileInputType type);

    bool isDisabled() const { return isDisabled_; }
    // A fresh menu: local file, photo library, camera.
    virtual UIKit::UIMenu menu();
    // The menu a tap opens; none while refusing.
    const std::optional<UIKit::UIMenu>& attachedMenu() const { return attachedMenu_; }
    bool showsMenuAsPrimaryAction() const { return showsMenuAsPrimaryAction_; }
    const std::string& accessibilityHint() const { return accessibilityHint_; }
    bool accessibilityNotEnabled() const { return accessibilityNotEnabled_; }

    virtual void updateAccessibility(bool disabled, std::optional<std::string> hint);
    virtual void bind(const std::shared_ptr<InputViewModel>& model);
    virtual void apply(const InputViewModel::UploadBtnState& state);

    void updateImage();
    UIKit::CGSize intrinsicContentSize() const override { return {36, 36}; }
    void contentSizeCategoryDidChange() override;

    // Menu display callbacks.
    void contextMenuWillDisplay();
    void contextMenuWillEnd();

  protected:
    void onTapAction() override;

  private:
    void setMenu(std::optional<UIKit::UIMenu> menu, bool primary);
    // The alpha of the current state: refusing 0.25, pressed 0.6, disabled 0.4, else 1.
    UIKit::CGFloat stateAlpha() const;

    bool isDisabled_ = false;
    Combine::Cancellables cancels_;
    std::function<void(FileInputType)> onUploadChoose_;
    std::optional<UIKit::UIMenu> attachedMenu_;
    bool showsMenuAsPrimaryAction_ = false;
    std::string accessibilityHint_;
    bool accessibilityNotEnabled_ = false;
};
