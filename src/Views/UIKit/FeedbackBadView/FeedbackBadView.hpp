#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UITextView.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/network/AppModels/Request/Feedback.hpp"

// The content of the negative-feedback sheet: four reason tags, a comment field and the submit
// button. It sends nothing itself: submit hands the chosen tag (or none) and the comment on.
class FeedbackBadView : public UIKit::UIView {
  public:
    using OnCommit =
        std::function<void(std::optional<AppModels::Request::Feedback::Tag>, const std::string&)>;
    enum class FeedbackTag { harmful, fake, nonsense, other };
    static constexpr std::array<FeedbackTag, 4> allCases{FeedbackTag::harmful, FeedbackTag::fake,
                                                         FeedbackTag::nonsense, FeedbackTag::other};

    FeedbackBadView(OnCommit onCommit, std::function<void()> onCancel);
    std::string_view className() const override { return "FeedbackBadView"; }

    std::optional<FeedbackTag> selectedTag() const { return selectedTag_; }
    void selectTag(std::optional<FeedbackTag> tag);
    UIKit::UITextView& textView() { return *textView_; }
    VTButton& submitButton() { return *submitButton_; }
    VTButton& tagButton(FeedbackTag tag) { return *tagButtons_[static_cast<std::size_t>(tag)]; }
    void commit();

    void layoutSubviews() override;

  private:
    OnCommit onCommit_;
    std::function<void()> onCancel_;
    std::optional<FeedbackTag> selectedTag_;
    std::array<std::shared_ptr<VTButton>, 4> tagButtons_;
    std::shared_ptr<UIKit::UITextView> textView_;
    std::shared_ptr<VTButton> submitButton_;
};

std::optional<AppModels::Request::Feedback::Tag> requestTag(std::optional<FeedbackBadView::FeedbackTag> tag);
