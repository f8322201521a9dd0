/*
 * Keeps an icon view and two labels as fixed public members, so owners restyle them in place but
 * cannot swap them. The setters and update() are virtual for subclasses that show their texts
 * differently.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileIconView.hpp"
#include "src/models/AppModels/File.hpp"

// An attachment tile: the type icon, then the file name over a state line, laid out by flexbox.
class FileView : public UIKit::UIView {
  public:
    FileView();
    std::string_view className() const override { return "VTFileView"; }

    const std::shared_ptr<FileIconView> iconView = std::make_shared<FileIconView>();
    const std::shared_ptr<UIKit::UILabel> fileNameLabel = UIKit::UILabel::make();
    const std::shared_ptr<UIKit::UILabel> fileStateLabel = UIKit::UILabel::make();

    const std::string& fileNameText() const { return fileNameText_; }
    virtual void setFileNameText(const std::string& text);
    const std::string& fileStateText() const { return fileStateText_; }
    virtual void setFileStateText(const std::string& text);
    virtual void update(const AppModels::MessageParts::File& file);

  private:
    // The getters return these copies, so text set straight on a label, as UnpreviewableFileView
    // does, does not show up here.
    std::string fileNameText_;
    std::string fileStateText_;
};
