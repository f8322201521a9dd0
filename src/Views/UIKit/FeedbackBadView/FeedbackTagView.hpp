#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackTag.hpp"
#include "src/foundation/Themable.hpp"

// One reason of the negative-feedback sheet: a 36-point capsule of corner radius 12 with its
// title, tinted while it is the chosen one.
class FeedbackTagView : public UIKit::UIView, public Themable {
  public:
    FeedbackTagView(FeedbackTag tag, std::function<void()> onTap);
    std::string_view className() const override { return "FeedbackTagView"; }

    FeedbackTag feedbackTag() const { return feedbackTag_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected) { isSelected_ = selected; }
    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }

    // The title, its colour, the border and the background for the current choice.
    void updateAppearance();
    // A layer's border colour is resolved once: it is set again for the new theme.
    void updateBorder();
    void themeDidChange() override { updateBorder(); }

  private:
    FeedbackTag feedbackTag_;
    std::shared_ptr<UIKit::UILabel> label_;
    bool isSelected_ = false;
};
