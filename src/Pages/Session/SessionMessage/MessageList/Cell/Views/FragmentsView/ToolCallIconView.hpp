#pragma once

#include <optional>

#include "platform/uikit/UIImageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallType.hpp"

// The step icon of a timeline row: a 15-point step image, or the dot of a thinking or loading row.
// The same type again changes nothing, so a pulsing dot goes on through a streaming answer.
class ToolCallIconView : public UIKit::UIImageView {
  public:
    ToolCallIconView();
    std::string_view className() const override { return "ToolCallIconView"; }

    void update(const ToolCallType& type);
    const std::optional<ToolCallType>& currentType() const { return currentType_; }

  private:
    std::optional<ToolCallType> currentType_;
};
