#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallFragmentWrapperView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/models/AppModels/Message.hpp"

// A run of finds inside opened pages: a fixed text, or its failure. No tap, icons or carousel.
class ToolFindFragmentContentView : public UIKit::UIView {
  public:
    ToolFindFragmentContentView();
    std::string_view className() const override { return "ToolFindFragmentContentView"; }

    void configure(const AppModels::Message::MergedFindFragment& fragment);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& text);
    const std::shared_ptr<UIKit::UILabel>& labelView() const { return labelView_; }

  private:
    std::shared_ptr<VTButton> labelButton_;
    std::shared_ptr<UIKit::UILabel> labelView_;
    std::string labelText_;
};

// A find row on the group's timeline.
class ToolFindFragmentView final : public ToolCallFragmentWrapperView<ToolFindFragmentContentView> {
  public:
    explicit ToolFindFragmentView(std::shared_ptr<ToolFindFragmentContentView> wrapped)
        : ToolCallFragmentWrapperView(std::move(wrapped)) {}

    // Hidden for an empty run.
    void configure(bool isFirstChild, bool isLastChild,
                   const std::vector<std::shared_ptr<AppModels::Message::ToolFindFragment>>& finds);
};

// The group's loading row: the pulsing dot ending the timeline while the answer works.
class ToolLoadingFragmentView final : public ToolCallFragmentWrapperView<UIKit::UIView> {
  public:
    ToolLoadingFragmentView() : ToolCallFragmentWrapperView(UIKit::UIView::make()) {}
};
