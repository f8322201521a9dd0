#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackTagView.hpp"

// The reasons of the negative-feedback sheet in a wrapping row (from the right edge when the app
// lays out right to left), at most one chosen. Once chosen, a reason stays chosen until another is.
class FeedbackTagsView : public UIKit::UIView {
  public:
    static std::shared_ptr<FeedbackTagsView> make();
    std::string_view className() const override { return "FeedbackTagsView"; }

    std::optional<FeedbackTag> selectedTag() const { return selectedTag_; }
    void select(FeedbackTag tag);
    const std::vector<std::shared_ptr<FeedbackTagView>>& tagViews() const { return tagViews_; }
    FeedbackTagView& tagView(FeedbackTag tag) const { return *tagViews_[static_cast<std::size_t>(tag)]; }
    const std::shared_ptr<UIKit::UIView>& wrapperView() const { return wrapperView_; }

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override;

  private:
    FeedbackTagsView();
    void build();

    std::optional<FeedbackTag> selectedTag_;
    std::shared_ptr<UIKit::UIView> wrapperView_;
    std::optional<UIKit::CGFloat> boundsWidth_;
    std::vector<std::shared_ptr<FeedbackTagView>> tagViews_;
};
