#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UICollectionViewCell.hpp"
#include "platform/uikit/UIContextMenuInteractionDelegate.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <memory>
#include <optional>
#include <string>

namespace AppModels {
class Session;
}
class SessionListOperation;
class SessionListViewModel;
class TapGesture;

// One conversation of the sidebar: its title in a rounded row that is highlighted while the
// conversation is current; a tap opens it, a long press offers rename, pin or unpin and delete.
class SessionListCell : public UIKit::UICollectionViewCell,
                        public UIKit::UIContextMenuInteractionDelegate,
                        public DynamicTextSize {
  public:
    using CurrentSession = CurrentValuePublished<std::shared_ptr<AppModels::Session>>;

    SessionListCell();
    std::string_view className() const override { return "SessionListCollectionView.Cell"; }

    std::weak_ptr<SessionListOperation> delegate;
    // The list screen's view model, whose selection a tap makes.
    std::weak_ptr<SessionListViewModel> viewModel;

    const std::shared_ptr<UIKit::UIView>& wrapper();
    const std::shared_ptr<UIKit::UILabel>& titleLabel() const { return titleLabel_; }
    std::shared_ptr<AppModels::Session> session() const { return session_.lock(); }
    bool isActive() const { return isActive_; }
    bool isInContextMenuDismissalAnimation() const { return isInContextMenuDismissalAnimation_; }

    virtual void setUpAccessibility();
    virtual void configure(const std::shared_ptr<AppModels::Session>& session,
                           const CurrentSession& currentSession);
    virtual void updateActive(const std::shared_ptr<AppModels::Session>& current);
    virtual void bindTitle(const AppModels::Session& session);
    virtual void renderTitle(const std::optional<std::string>& title, bool isActive);

    void contentSizeCategoryDidChange() override;

    std::shared_ptr<UIKit::UIContextMenuConfiguration> configurationForMenuAtLocation(
        UIKit::UIContextMenuInteraction& interaction, UIKit::CGPoint location) override;
    std::shared_ptr<UIKit::UITargetedPreview> previewForHighlightingMenu(
        UIKit::UIContextMenuInteraction& interaction,
        const UIKit::UIContextMenuConfiguration& configuration) override;
    std::shared_ptr<UIKit::UITargetedPreview> previewForDismissingMenu(
        UIKit::UIContextMenuInteraction& interaction,
        const UIKit::UIContextMenuConfiguration& configuration) override;
    void willEndForConfiguration(UIKit::UIContextMenuInteraction& interaction,
                                 const UIKit::UIContextMenuConfiguration& configuration,
                                 UIKit::UIContextMenuInteractionAnimating* animator) override;

    // The vertical inset of the title: (44 - the row title's line height at the large size) / 2.
    static constexpr UIKit::CGFloat titleVerticalInset = 9.5;

  private:
    // The list background for the width of the list the cell is in (clear outside one).
    UIKit::UIColor listBackground() const;
    void attachContextMenu();

    std::shared_ptr<UIKit::UIView> wrapper_;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::weak_ptr<AppModels::Session> session_;
    bool isActive_ = false;
    std::optional<std::string> text_;
    std::optional<Combine::AnyCancellable> titleListener_;
    std::optional<Combine::AnyCancellable> currentSessionListener_;
    bool isInContextMenuDismissalAnimation_ = false;
    bool contextMenuAttached_ = false;
};
