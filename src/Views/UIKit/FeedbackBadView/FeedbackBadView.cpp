#include "src/Views/UIKit/FeedbackBadView/FeedbackBadView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIFont.hpp"

namespace {

UIKit::UIColor feedbackColor(std::uint32_t light, std::uint32_t dark) {
    const auto rgb = [](std::uint32_t v) {
        return UIKit::UIColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1);
    };
    return UIKit::UIColor::dynamic(rgb(light), rgb(dark));
}

const char* tagTitleKey(FeedbackBadView::FeedbackTag tag) {
    switch (tag) {
        case FeedbackBadView::FeedbackTag::harmful:
            return "messageFeedbackTagHarmful";
        case FeedbackBadView::FeedbackTag::fake:
            return "messageFeedbackTagFake";
        case FeedbackBadView::FeedbackTag::nonsense:
            return "messageFeedbackTagUseless";
        case FeedbackBadView::FeedbackTag::other:
            return "messageFeedbackTagOthers";
    }
    return "";
}

}  // namespace

std::optional<AppModels::Request::Feedback::Tag> requestTag(std::optional<FeedbackBadView::FeedbackTag> tag) {
    using T = AppModels::Request::Feedback::Tag;
    if (!tag) return std::nullopt;
    switch (*tag) {
        case FeedbackBadView::FeedbackTag::harmful:
            return T::harmful;
        case FeedbackBadView::FeedbackTag::fake:
            return T::fake;
        case FeedbackBadView::FeedbackTag::nonsense:
            return T::nonsense;
        case FeedbackBadView::FeedbackTag::other:
            return T::other;
    }
    return std::nullopt;
}

FeedbackBadView::FeedbackBadView(OnCommit onCommit, std::function<void()> onCancel)
    : onCommit_(std::move(onCommit)), onCancel_(std::move(onCancel)) {
    for (const auto tag : allCases) {
        auto button = std::make_shared<VTButton>();
        button->setTitle(Foundation::localizedString(tagTitleKey(tag)), UIKit::UIControlState::normal);
        button->setTitleColor(feedbackColor(0x0F0F0F, 0xF8F8F8), UIKit::UIControlState::normal);
        button->titleLabel()->setFont(UIKit::UIFont::systemFont(14));
        button->contentEdgeInsets = {7, 14, 7, 14};
        button->layer()->cornerRadius = 16;
        button->layer()->borderWidth = 1;
        button->setOnTap([this, tag] { selectTag(selectedTag_ == tag ? std::nullopt : std::optional(tag)); });
        addSubview(button);
        tagButtons_[static_cast<std::size_t>(tag)] = button;
    }
    textView_ = std::make_shared<UIKit::UITextView>();
    textView_->setFont(UIKit::UIFont::systemFont(14));
    textView_->setBackgroundColor(feedbackColor(0xF5F5F5, 0x3C3C3D));
    textView_->layer()->cornerRadius = 12;
    textView_->setTextContainerInset({12, 12, 12, 12});
    addSubview(textView_);
    submitButton_ = std::make_shared<VTButton>();
    submitButton_->setTitle(Foundation::localizedString("messageFeedbackCommit"),
                            UIKit::UIControlState::normal);
    submitButton_->setTitleColor(UIKit::UIColor(1, 1, 1, 1), UIKit::UIControlState::normal);
    submitButton_->titleLabel()->setFont(UIKit::UIFont::systemFont(16, UIKit::UIFontWeightMedium));
    submitButton_->setBackgroundColor(feedbackColor(0x426EFE, 0x507BF2));
    submitButton_->layer()->cornerRadius = 25;
    submitButton_->setOnTap([this] { commit(); });
    addSubview(submitButton_);
    selectTag(std::nullopt);
}

void FeedbackBadView::selectTag(std::optional<FeedbackTag> tag) {
    selectedTag_ = tag;
    for (const auto t : allCases) {
        auto& button = *tagButtons_[static_cast<std::size_t>(t)];
        const bool on = t == tag;
        button.setBackgroundColor(on ? feedbackColor(0xEDF3FE, 0x1E2A45) : feedbackColor(0xFFFFFF, 0x292929));
        button.layer()->borderColor =
            (on ? feedbackColor(0x426EFE, 0x507BF2) : feedbackColor(0xE5E5E5, 0x474849))
                .cgColor(traitCollection());
    }
}

void FeedbackBadView::commit() {
    if (onCommit_) onCommit_(requestTag(selectedTag_), textView_->text());
}

void FeedbackBadView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const auto width = bounds().size.width;
    UIKit::CGFloat x = 16, y = 8;
    for (auto& button : tagButtons_) {
        const auto size = button->intrinsicContentSize();
        if (x + size.width > width - 16 && x > 16) {
            x = 16;
            y += size.height + 8;
        }
        button->setFrame({x, y, size.width, size.height});
        x += size.width + 8;
    }
    const auto tagsBottom = y + tagButtons_.back()->frame().size.height;
    const UIKit::CGFloat submitHeight = 50;
    const auto submitY = bounds().size.height - 12 - submitHeight;
    submitButton_->setFrame({16, submitY, width - 32, submitHeight});
    const auto textY = tagsBottom + 12;
    textView_->setFrame({16, textY, width - 32, std::max<UIKit::CGFloat>(50, submitY - 24 - textY)});
}
