/*
 * Declares the wrapper that sizes the file strip and keeps it in step with the published file
 * state. Create it through make(), since the constructor alone does not subscribe to anything.
 */
#pragma once

#include <memory>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"

// Hosts the composer's strip above the prompt field: 0 points high without files, 72 with them,
// animating between the two.
class FileInputContainerLayoutWrapperView : public UIKit::UIView {
  public:
    using File = AppModels::MessageParts::File;

    FileInputContainerLayoutWrapperView(std::shared_ptr<MessageViewModel> vm,
                                        std::function<void(std::shared_ptr<File>)> onClick);
    static std::shared_ptr<FileInputContainerLayoutWrapperView> make(
        const CurrentValuePublished<InputViewModel::InputFileState>& fileState,
        std::shared_ptr<MessageViewModel> vm, std::function<void(std::shared_ptr<File>)> onClick);
    std::string_view className() const override { return "VTFileInputContainerLayoutWrapperView"; }

    // Must stay declared before vm, because the constructor copies the model pointer for the strip
    // before moving it into vm.
    const std::shared_ptr<FileInputContainerView> fileInputContainerView;
    const std::shared_ptr<MessageViewModel> vm;
    UIKit::CGFloat height() const { return height_; }

    void update(const std::vector<std::shared_ptr<File>>& files);
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

  private:
    void bind(const CurrentValuePublished<InputViewModel::InputFileState>& fileState);
    void animateHeight();

    // Holds the file state subscription for as long as the wrapper lives.
    Combine::Cancellables cancels_;
    Foundation::NotificationCenter::Observation pollFileObservation_;
    // The target height rather than the animated one; starting at 0 makes the first file trigger
    // the opening animation.
    UIKit::CGFloat height_ = 0;
};
