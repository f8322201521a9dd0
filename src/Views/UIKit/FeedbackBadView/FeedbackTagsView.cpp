/*
 * Arranges the reason tags in wrapping rows and holds the single choice among them. A tap on a tag
 * arrives in select, which stores it and redraws the tags. Layout fits the wrapper's height to the
 * current width, and that result becomes the intrinsic size.
 */
#include "src/Views/UIKit/FeedbackBadView/FeedbackTagsView.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"

std::shared_ptr<FeedbackTagsView> FeedbackTagsView::make() {
    auto view = std::shared_ptr<FeedbackTagsView>(new FeedbackTagsView());
    // Building needs shared_from_this, which works only once a shared pointer owns the view, so it
    // cannot run in the constructor.
    view->build();
    return view;
}

FeedbackTagsView::FeedbackTagsView() : wrapperView_(UIKit::UIView::make()) {}

void FeedbackTagsView::build() {
    addSubview(wrapperView_);
    const bool rightToLeft = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                             UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    UIKit::ViewFlexLayout::of(*wrapperView_)
        .direction(rightToLeft ? Layout::FlexDirection::rowReverse : Layout::FlexDirection::row)
        .gap(8)
        .wrap(Layout::FlexWrap::wrap);
    const std::weak_ptr<FeedbackTagsView> weak =
        std::static_pointer_cast<FeedbackTagsView>(shared_from_this());
    // Views are appended in the enumerators' order, which tagView relies on when it uses the tag's
    // value as an index.
    for (const auto tag : allFeedbackTags) {
        auto view = std::make_shared<FeedbackTagView>(tag, [weak, tag] {
            if (const auto self = weak.lock()) self->select(tag);
        });
        wrapperView_->addSubview(view);
        tagViews_.push_back(std::move(view));
    }
}

void FeedbackTagsView::select(FeedbackTag tag) {
    selectedTag_ = tag;
    for (const auto& view : tagViews_) {
        view->setSelected(view->feedbackTag() == tag);
        view->updateAppearance();
    }
    setNeedsLayout();
}

void FeedbackTagsView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    const auto width = bounds().size.width;
    wrapperView_->setFrame({0, 0, width, wrapperView_->frame().size.height});
    UIKit::ViewFlexLayout::layout(*wrapperView_, Layout::FlexLayoutMode::adjustHeight);
    // The wrapped height depends on the width, so the intrinsic size is invalidated just when the
    // width changes and not on each layout pass.
    if (!boundsWidth_ || *boundsWidth_ != width) {
        boundsWidth_ = width;
        invalidateIntrinsicContentSize();
    }
}

UIKit::CGSize FeedbackTagsView::intrinsicContentSize() const {
    if (!boundsWidth_) return {0, 0};
    return wrapperView_->frame().size;
}
