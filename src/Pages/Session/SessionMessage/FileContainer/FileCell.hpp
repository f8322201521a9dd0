#pragma once

#include <memory>

#include "platform/uikit/UICollectionViewCell.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileView.hpp"

// A collection cell that hosts one attachment tile. Subclasses call setupViews() at the end of
// their constructor, and their overrides call the base versions first.
class FileCell : public UIKit::UICollectionViewCell {
  public:
    using File = AppModels::MessageParts::File;

    class Delegate {
      public:
        virtual ~Delegate() = default;
        virtual void didClickClose(const std::shared_ptr<File>& file) = 0;
        virtual void didClick(const std::shared_ptr<File>& file) = 0;
    };

    explicit FileCell(const UIKit::CGRect& frame = {},
                      std::shared_ptr<FileView> fileView = std::make_shared<FileView>());
    std::string_view className() const override { return "VTFileCell"; }

    const std::shared_ptr<FileView> fileView;
    std::weak_ptr<Delegate> delegate;
    const std::shared_ptr<File>& file() const { return file_; }

    virtual void setupViews();
    virtual void update(const std::shared_ptr<File>& file);

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    std::shared_ptr<File> file_;
};
