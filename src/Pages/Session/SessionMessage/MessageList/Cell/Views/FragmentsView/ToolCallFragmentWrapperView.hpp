#pragma once

#include <memory>

#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallIconView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallType.hpp"

// The place of one row of a fragment group on the group's timeline, at the leading edge: a short
// bar, the step icon, and a bar down to the next row, beside the row's content. The first row has
// no bar above its icon; the last row (other than a thinking text) none below.
class ToolCallTimelineFrame : public UIKit::UIView {
  public:
    using ToolCallType = ::ToolCallType;

    std::string_view className() const override { return "ToolCallFragmentWrapperView"; }

    // Places the row in its group and shows the icon of its step.
    void update(const ToolCallType& type, bool isFirstChild, bool isLastChild);

    const std::shared_ptr<UIKit::UIView>& topLeadingBar() const { return topLeadingBar_; }
    const std::shared_ptr<UIKit::UIView>& bottomLeadingBar() const { return bottomLeadingBar_; }
    const std::shared_ptr<ToolCallIconView>& icon() const { return icon_; }
    const std::shared_ptr<UIKit::UIView>& wrapper() const { return wrapper_; }

  protected:
    // Builds the frame around the content view.
    explicit ToolCallTimelineFrame(const std::shared_ptr<UIKit::UIView>& content);

  private:
    std::shared_ptr<UIKit::UIView> topLeadingBar_;
    std::shared_ptr<UIKit::UIView> bottomLeadingBar_;
    std::shared_ptr<ToolCallIconView> icon_;
    std::shared_ptr<UIKit::UIView> wrapper_;
};

// The timeline frame around a content view of type T.
template <class T>
class ToolCallFragmentWrapperView : public ToolCallTimelineFrame {
  public:
    explicit ToolCallFragmentWrapperView(std::shared_ptr<T> wrapped)
        : ToolCallTimelineFrame(wrapped), wrapped_(std::move(wrapped)) {}

    const std::shared_ptr<T>& wrapped() const { return wrapped_; }

  private:
    std::shared_ptr<T> wrapped_;
};
