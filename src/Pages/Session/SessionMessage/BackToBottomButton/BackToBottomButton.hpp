#pragma once

#include <any>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/combine/Publisher.hpp"
#include "src/Views/UIKit/VTButton.hpp"

// The round button over the composer's trailing end that brings the list back to its newest
// message. It is shown while the list wants it and nothing hides it (editing a message does),
// fading and scaling in and out.
class BackToBottomButton : public VTButton {
  public:
    // The list's wish: show, and whether to animate the change.
    using ShowState = std::pair<bool, bool>;
    static constexpr const char* editingHideReason = "editing";

    BackToBottomButton();
    static std::shared_ptr<BackToBottomButton> make();
    std::string_view className() const override { return "BackToBottomButton"; }

    // Follows the list's wish and whether a message is being edited (subscriptions in `cancels`).
    void bind(Combine::Publisher<ShowState> showBackToBottomButton, Combine::Publisher<bool> isEditing);

    virtual void applyStyle();
    virtual void updateVisibility(bool animated);
    void themeDidChange() override;
    void layoutSubviews() override;

    bool show = false;
    std::set<std::string> hideReasons;
    bool isVisible() const { return show && hideReasons.empty(); }
    const std::shared_ptr<UIKit::UIView>& shape() const { return shape_; }

  private:
    std::shared_ptr<UIKit::UIView> shape_;
};
