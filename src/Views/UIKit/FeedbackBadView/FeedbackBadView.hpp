#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UITextViewDelegate.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackTagsView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"
#include "src/foundation/Typography.hpp"
#include "src/network/AppModels/Request/Feedback.hpp"

// The content of the negative-feedback sheet: four reason tags, a comment field and the submit
// button. It sends nothing itself: submit hands the chosen tag (or none) and the comment on, and a
// comment field that ends editing cancels.
class FeedbackBadView : public UIKit::UIView, public UIKit::UITextViewDelegate {
  public:
    using OnCommit =
        std::function<void(std::optional<AppModels::Request::Feedback::Tag>, const std::string&)>;
    using FeedbackTag = ::FeedbackTag;

    static std::shared_ptr<FeedbackBadView> make(OnCommit onCommit, std::function<void()> onCancel);
    std::string_view className() const override { return "FeedbackBadView"; }

    // The comment's type style: its size and line height follow the text-size setting.
    static const Typography::FontStyle& textStyle();

    const std::string& text() const { return text_; }
    VTFixedLineHeightTextView& textView() const { return *textView_; }
    FeedbackTagsView& tagsView() const { return *tagsView_; }
    VTButton& submitButton() const { return *submitButton_; }
    void commit();

    // The constraints of the parts: with `stickyButton` the button rides on the keyboard (or the
    // bottom safe area), otherwise it sits 12 points above the view's bottom.
    void applyLayout(bool stickyButton);

    void textViewDidChange(UIKit::UITextView& textView) override;
    void textViewDidEndEditing(UIKit::UITextView& textView) override;

  private:
    FeedbackBadView(OnCommit onCommit, std::function<void()> onCancel);
    void build();
    void applySubmitTitle();

    OnCommit onCommit_;
    std::function<void()> onCancel_;
    std::string text_;
    std::shared_ptr<VTFixedLineHeightTextView> textView_;
    std::shared_ptr<FeedbackTagsView> tagsView_;
    std::shared_ptr<VTButton> submitButton_;
};
