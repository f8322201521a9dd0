/*
 * Ties a message's bar to the message, its parent and the list through one shared coordinator, and
 * creates the branch chooser on first use. The list has to be set in vm before bindMessage, or no
 * parent is looked up.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseMessageOperationBar.hpp"

#include <algorithm>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListViewModel.hpp"

bool BaseMessageOperationBar::Coordinator::hasBranches() const {
    const auto m = message.lock();
    const auto parent = parentMessage.lock();
    if (!m || !parent) return false;
    const auto& piled = parent->child.pileUpIds;
    // A piled-up message has no branches to choose from, even when its parent's branchIds holds
    // two or more.
    if (std::find(piled.begin(), piled.end(), m->id) != piled.end()) return false;
    return parent->child.branchIds.size() > 1;
}

BaseMessageOperationBar::BaseMessageOperationBar() = default;
BaseMessageOperationBar::~BaseMessageOperationBar() = default;

BranchChooseView& BaseMessageOperationBar::branchView() {
    if (!branchView_) branchView_ = std::make_shared<BranchChooseView>(vm);
    return *branchView_;
}

void BaseMessageOperationBar::bindMessage(const std::shared_ptr<AppModels::Message>& message) {
    vm->message = message;
    const auto delegate = vm->delegate.lock();
    if (!delegate || !message) return;
    const auto model = delegate->listViewModel();
    const auto session = model ? model->currentSession() : nullptr;
    // Cleared before the lookup, so a reused bar does not keep the former message's parent when
    // the new one is not found.
    vm->parentMessage.reset();
    if (!session) return;
    if (auto it = session->messageStore.find(message->parentId); it != session->messageStore.end()) {
        vm->parentMessage = it->second;
    }
}

bool BaseMessageOperationBar::pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const {
    if (HotareaExtendableView::pointInside(point, event)) return true;
    // Lets the chooser take touches beyond the bar's own area, and reads the field directly so
    // that a hit test never creates it.
    if (!branchView_ || branchView_->isHidden()) return false;
    return branchView_->pointInside(convertPointTo(point, branchView_.get()), event);
}
