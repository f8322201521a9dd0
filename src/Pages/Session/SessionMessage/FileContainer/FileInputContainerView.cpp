/*
 * Sets up the horizontal insets of the composer's file strip and ties removal of a tile to the
 * conversation's model. make() calls finishSetup() once a shared_ptr owns the strip, so creating
 * it by the constructor alone skips that step.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerView.hpp"

#include "src/Pages/Session/SessionMessage/FileContainer/FilesCollectionViewLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

using namespace UIKit;

FileInputContainerView::FileInputContainerView(std::shared_ptr<MessageViewModel> vm_,
                                               std::function<void(std::shared_ptr<File>)> onClick)
    : FilesCollectionView(std::make_shared<FilesCollectionViewLayout>(), std::move(onClick)),
      vm(std::move(vm_)) {
    const bool rightToLeft =
        UIApplication::shared().userInterfaceLayoutDirection == UIUserInterfaceLayoutDirection::rightToLeft;
    // The 10 point inset on the right is dropped in right-to-left layouts.
    setContentInset({0, 10, 0, rightToLeft ? 0.0 : 10.0});
    // At rest the first tile sits at the leading inset, not under the strip's edge.
    setContentOffset(minimumContentOffset(), false);
    horizontalScrollIndicatorInsets = {0, 12, -4, 12};
    verticalScrollIndicatorInsets = {0, 12, -4, 12};
}

std::shared_ptr<FileInputContainerView> FileInputContainerView::make(
    std::shared_ptr<MessageViewModel> vm, std::function<void(std::shared_ptr<File>)> onClick) {
    auto strip = std::make_shared<FileInputContainerView>(std::move(vm), std::move(onClick));
    strip->finishSetup();
    return strip;
}

void FileInputContainerView::remove(const std::shared_ptr<File>& file) {
    // The base class handles the removal first, then the model drops the same file from its
    // uploading files.
    FilesCollectionView::remove(file);
    vm->removeUploadingFile(file);
}

std::shared_ptr<UIView> FileInputContainerView::hitTest(CGPoint point, const UIEvent* event) {
    auto hit = FilesCollectionView::hitTest(point, event);
    // Gaps between tiles do not catch touches; the strip answers only through its subviews.
    return hit.get() == this ? nullptr : hit;
}
