/*
 * Turns the composer's file state into the strip's content and height. make() constructs the
 * wrapper and then calls bind(), which subscribes to the state, pins the strip inside the wrapper
 * and listens for polling notifications. Each state change goes through update(), which stores the
 * target height in height_, starts animateHeight() if it changed, and hands the files to the
 * strip.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerLayoutWrapperView.hpp"

#include <algorithm>

#include "platform/uikit/ConstraintBuilder.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/foundation/NotificationNames.hpp"

using namespace UIKit;

// The strip is declared before vm and so is initialised first: it gets a copy of vm_ before vm
// takes the pointer by move. Swapping the two members would hand the strip an empty pointer.
FileInputContainerLayoutWrapperView::FileInputContainerLayoutWrapperView(
    std::shared_ptr<MessageViewModel> vm_, std::function<void(std::shared_ptr<File>)> onClick)
    : fileInputContainerView(FileInputContainerView::make(vm_, std::move(onClick))), vm(std::move(vm_)) {
    addSubview(fileInputContainerView);
    fileInputContainerView->setClipsToBounds(false);
}

std::shared_ptr<FileInputContainerLayoutWrapperView> FileInputContainerLayoutWrapperView::make(
    const CurrentValuePublished<InputViewModel::InputFileState>& fileState,
    std::shared_ptr<MessageViewModel> vm, std::function<void(std::shared_ptr<File>)> onClick) {
    auto wrapper = std::make_shared<FileInputContainerLayoutWrapperView>(std::move(vm), std::move(onClick));
    wrapper->bind(fileState);
    return wrapper;
}

void FileInputContainerLayoutWrapperView::bind(
    const CurrentValuePublished<InputViewModel::InputFileState>& fileState) {
    // shared_from_this() needs an owning shared_ptr, which does not exist during construction, so
    // this work cannot move into the constructor. The weak pointer keeps the callbacks stored in
    // this view from keeping it alive.
    std::weak_ptr<FileInputContainerLayoutWrapperView> weak =
        std::static_pointer_cast<FileInputContainerLayoutWrapperView>(shared_from_this());
    cancels_.push_back(fileState.sink([weak](const InputViewModel::InputFileState& state) {
        // A hidden state counts as having no files, so the strip collapses.
        if (const auto self = weak.lock())
            self->update(state.isHidden() ? std::vector<std::shared_ptr<File>>{} : state.files());
    }));
    ConstraintBuilder::make(*fileInputContainerView, [](ConstraintBuilder& c) {
        c.left().equalToSuperview();
        c.right().equalToSuperview();
        // The margins of 6 and 8 leave 58 of the 72 points for the strip, exactly the height of a
        // tile.
        c.top().equalToSuperview().offset(6);
        c.bottom().equalToSuperview().offset(-8);
    });
    pollFileObservation_ = Foundation::NotificationCenter::defaultCenter().observe(
        NotificationName::pollFile, nullptr, [weak](const Foundation::Notification& note) {
            // Only a notification without an object reloads the whole strip.
            if (note.object) return;
            if (const auto self = weak.lock()) self->fileInputContainerView->reloadData();
        });
}

void FileInputContainerLayoutWrapperView::update(const std::vector<std::shared_ptr<File>>& files) {
    if (!files.empty()) {
        // Compared before height_ is overwritten, so going from one file to two refreshes the
        // tiles without another animation.
        const bool changed = height_ != 72;
        height_ = 72;
        if (changed) animateHeight();
        fileInputContainerView->update(files, true);
    } else {
        const bool changed = height_ != 0;
        height_ = 0;
        if (changed) animateHeight();
        fileInputContainerView->update({}, false);
    }
}

void FileInputContainerLayoutWrapperView::animateHeight() {
    std::weak_ptr<FileInputContainerLayoutWrapperView> weak =
        std::static_pointer_cast<FileInputContainerLayoutWrapperView>(shared_from_this());
    UIView::animate(0.3, 0, UIViewAnimationOptions::curveEaseOut, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        // Read from the view when the block runs, so it uses the height update() has just stored.
        const CGFloat h = self->height_;
        // The composer installs the height constraint, at height(); before that there is nothing to
        // update.
        const auto made = ConstraintBuilder::constraintsOf(*self);
        const bool installed = std::any_of(made.begin(), made.end(), [](const NSLayoutConstraintPtr& c) {
            return c->firstAttribute() == NSLayoutAttribute::height && c->isActive();
        });
        if (installed) ConstraintBuilder::update(*self, [h](ConstraintBuilder& c) { c.height().equalTo(h); });
        // Laying out the whole page inside the animation block makes the views around the strip
        // move along with it.
        if (const auto controller = self->vm->vc.lock())
            if (auto* view = controller->pageView()) view->layoutIfNeeded();
    });
}

std::shared_ptr<UIView> FileInputContainerLayoutWrapperView::hitTest(CGPoint point, const UIEvent* event) {
    auto hit = UIView::hitTest(point, event);
    // A touch on the wrapper's own empty area is reported as no hit and can reach views behind it,
    // while tiles and buttons still receive theirs.
    return hit.get() == this ? nullptr : hit;
}
