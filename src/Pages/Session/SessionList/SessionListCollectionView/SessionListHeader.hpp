#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/uikit/UICollectionReusableView.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <memory>
#include <optional>
#include <string>

// The title of a group of the sidebar list, opaque because it stays pinned over the rows. The
// pinned group's header with more than ten sessions also shows an arrow, and a tap collapses or
// expands the group.
class SessionListHeader : public UIKit::UICollectionReusableView, public DynamicTextSize {
  public:
    SessionListHeader();
    std::string_view className() const override { return "SessionListCollectionView.Header"; }

    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }
    const std::shared_ptr<UIKit::UIImageView>& arrowIcon() const { return arrowIcon_; }
    const SessionManager::SectionRef& section() const { return section_; }

    virtual void configure(const SessionManager::SectionRef& section,
                           const Combine::CurrentValueSubject<UIKit::CGFloat>& horizontalSizePublisher);
    virtual void togglePinnedCollapse();
    virtual void renderTitle(const std::string& title);
    void contentSizeCategoryDidChange() override;

    // The title of a section kind.
    static std::string title(const SessionManager::SectionType& type);

  private:
    std::shared_ptr<UIKit::UILabel> label_;
    std::shared_ptr<UIKit::UIImageView> arrowIcon_;
    std::optional<Combine::AnyCancellable> horizontalSizeCancellable_;
    std::optional<Combine::AnyCancellable> sectionCancellable_;
    SessionManager::SectionRef section_;
};
