#pragma once

#include "src/Pages/Session/SessionMessage/FileContainer/FileCell.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"
#include "src/foundation/Themable.hpp"

// The composer's tile: a bordered tile with a close button over its top-right corner, drawn for
// the file's state (normal or error).
class InputFileCell : public FileCell, public Themable {
  public:
    explicit InputFileCell(const UIKit::CGRect& frame = {});
    std::string_view className() const override { return "VTInputFileCell"; }

    const std::shared_ptr<VTImageButton> closeIcon;
    const File::Status& fileState() const { return fileState_; }
    void setFileState(const File::Status& state);

    void setupViews() override;
    void update(const std::shared_ptr<File>& file) override;
    void layoutSubviews() override;
    void themeDidChange() override;

  private:
    void refreshCloseBackground();

    bool isFirstSet_ = true;
    File::Status fileState_{File::Status::Case::uploading};
};
