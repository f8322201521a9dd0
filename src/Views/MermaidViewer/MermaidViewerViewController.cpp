/*
 * Builds the viewer's root view on first use and hands the save button's work to the web view
 * inside it, after recording the click.
 */
#include "src/Views/MermaidViewer/MermaidViewerViewController.hpp"

#include "src/events/VTEvent.hpp"

MermaidViewerViewController::MermaidViewerViewController(std::int64_t messageId, std::int64_t mermaidId,
                                                         bool isInline)
    : messageId_(messageId), mermaidId_(mermaidId), isInline_(isInline) {}

// The view is made once, on first request, so a caller may use it before loadView() has run.
MermaidViewerView& MermaidViewerViewController::mermaidViewerView() {
    if (!mermaidViewerView_) mermaidViewerView_ = MermaidViewerView::make();
    return *mermaidViewerView_;
}

void MermaidViewerViewController::loadView() {
    mermaidViewerView();
    setView(mermaidViewerView_);
}

Concurrency::Task<void> MermaidViewerViewController::saveImage(
    std::shared_ptr<UIKit::UIViewController> presenter, bool isInline) {
    auto self = std::static_pointer_cast<MermaidViewerViewController>(shared_from_this());
    auto& view = self->mermaidViewerView();
    // The message id is the view's, set by its last render. The click is tracked first, so it
    // counts even when the web view ignores the save.
    VTEvent::trackMermaidSaveClick(VTEvent::currentChatSessionId(), view.messageId, self->mermaidId_,
                                   isInline);
    auto saving = view.mermaidWebviewWrapperView().saveImage(std::move(presenter), view.displayedMermaid(),
                                                             self->mermaidId_, isInline);
    co_await std::move(saving);
}
