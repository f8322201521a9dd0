#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/MessageLoadingView.hpp"

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/FragmentColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

MessageLoadingView::MessageLoadingView() {
    using namespace Layout;
    UIKit::ViewFlexLayout::of(*this).direction(FlexDirection::row).alignItems(FlexAlign::center).gap(6);
    for (auto& dot : dots_) {
        dot = UIKit::UIView::make();
        dot->setBackgroundColor(FragmentColors::loadingDot());
        dot->layer()->cornerRadius = 4;
        UIKit::ViewFlexLayout::of(*dot).width(8).height(8);
        addSubview(dot);
    }
    setFlexShown(*this, false);
}

void MessageLoadingView::apply() {
    setFlexShown(*this, show);
}
