/*
 * Shows or hides the branch chooser according to the message last bound to the bar's view model.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageOperationBar.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"

UserMessageOperationBar::UserMessageOperationBar() {
    // A virtual call made in a constructor runs this class's version, not a subclass's.
    setupLayout();
}

void UserMessageOperationBar::setupLayout() {
    using namespace Layout;
    const bool rtl = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                     UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    // The reversed row puts the chooser at the right in left-to-right layout, the plain row at the
    // left in right-to-left.
    UIKit::ViewFlexLayout::of(*this).height(26).direction(rtl ? FlexDirection::row
                                                              : FlexDirection::rowReverse);
    addSubview(branchView().shared_from_this());
    setFlexShown(*this, false);
}

void UserMessageOperationBar::update(const std::shared_ptr<AppModels::Message>& message) {
    // Must come first: hasBranches and the chooser's refresh read the view model, which would
    // otherwise still describe the previous message.
    bindMessage(message);
    if (vm->hasBranches()) {
        setFlexShown(*this, true);
        branchView().refresh();
    } else {
        setFlexShown(*this, false);
    }
}
