/*
 * Lays out one row of a fragment group: a timeline column of bar, icon and bar, with the content
 * beside it. The constructor builds the fixed structure, and update then adjusts heights, paddings
 * and opacities for the row's place in the group.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ToolCallFragmentWrapperView.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

using namespace UIKit;
using Layout::FlexAlign;
using Layout::FlexDirection;

ToolCallTimelineFrame::ToolCallTimelineFrame(const std::shared_ptr<UIView>& content)
    : topLeadingBar_(UIView::make()),
      bottomLeadingBar_(UIView::make()),
      icon_(std::make_shared<ToolCallIconView>()),
      wrapper_(UIView::make()) {
    topLeadingBar_->setBackgroundColor(FragmentColors::timeline());
    bottomLeadingBar_->setBackgroundColor(FragmentColors::timeline());

    ViewFlexLayout::of(*this).direction(flexRowDirection()).alignItems(FlexAlign::stretch).gap(8);
    auto timeline = UIView::make();
    ViewFlexLayout::of(*timeline).direction(FlexDirection::column).alignItems(FlexAlign::center);
    ViewFlexLayout::of(*topLeadingBar_).width(1).height(3);
    ViewFlexLayout::of(*icon_).width(15).height(15).margin(7.5, 0.5, 7.5, 0.5);
    // The row stretches the column to the content's height, and this bar takes what the icon
    // leaves over, so it reaches the next row.
    ViewFlexLayout::of(*bottomLeadingBar_).width(1).grow(1);
    timeline->addSubview(topLeadingBar_);
    timeline->addSubview(icon_);
    timeline->addSubview(bottomLeadingBar_);
    addSubview(timeline);

    // The content takes the row's width beside the timeline without being measured for it.
    ViewFlexLayout::of(*wrapper_).basis(0).grow(1).shrink(1).paddingTop(6).paddingBottom(6);
    ViewFlexLayout::of(*content);
    wrapper_->addSubview(content);
    addSubview(wrapper_);
}

void ToolCallTimelineFrame::update(const ToolCallType& type, bool isFirstChild, bool isLastChild) {
    const bool closesChain = isLastChild && !type.isThinking();
    topLeadingBar_->layer()->opacity = isFirstChild ? 0 : 1;
    // Bar and top padding grow together to keep the icon level with a 24-point first line: 3 + 7.5
    // + 7.5 = 18 = 6 + 12 in the first row, 19 on both sides in later ones.
    ViewFlexLayout::of(*topLeadingBar_).height(isFirstChild ? 3 : 4);
    bottomLeadingBar_->layer()->opacity = closesChain ? 0 : 1;
    ViewFlexLayout::of(*wrapper_).paddingTop(isFirstChild ? 6 : 7).paddingBottom(isLastChild ? 0 : 7);
    // With the margin kept, a closing one-line row would need 4 + 7.5 + 15 + 7.5 = 34 points, more
    // than its content's 7 + 24 = 31.
    ViewFlexLayout::of(*icon_).marginBottom(closesChain ? 0 : 7.5);
    icon_->update(type);
}
