#pragma once

#include "src/Pages/Session/SessionMessage/FileContainer/FilesCollectionView.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/InputFileCell.hpp"

class MessageViewModel;

// The composer's strip of files for the next prompt; a close button also drops the file from the
// conversation's uploading files.
class FileInputContainerView : public FilesCollectionView<InputFileCell> {
  public:
    FileInputContainerView(std::shared_ptr<MessageViewModel> vm,
                           std::function<void(std::shared_ptr<File>)> onClick);
    static std::shared_ptr<FileInputContainerView> make(std::shared_ptr<MessageViewModel> vm,
                                                        std::function<void(std::shared_ptr<File>)> onClick);
    std::string_view className() const override { return "VTFileInputContainerView"; }

    const std::shared_ptr<MessageViewModel> vm;

    void remove(const std::shared_ptr<File>& file) override;
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;
};
