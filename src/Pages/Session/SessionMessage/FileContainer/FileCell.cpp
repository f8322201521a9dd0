/*
 * Holds one attachment tile at a fixed 200 by 58 points and passes taps on it, with the file last
 * given to update(), to a weakly held delegate.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileCell.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/foundation/TapGesture.hpp"

using namespace UIKit;

FileCell::FileCell(const CGRect& frame, std::shared_ptr<FileView> view)
    : UICollectionViewCell(frame), fileView(std::move(view)) {}

void FileCell::setupViews() {
    contentView().addSubview(fileView);
    ViewFlexLayout::of(*fileView).size(200, 58);
    fileView->setFrame({0, 0, 200, 58});
    // The gesture lives in the tile, inside the cell: it cannot outlive the cell.
    addTapGesture(
        *fileView,
        [this] {
            const auto d = delegate.lock();
            if (file_ && d) d->didClick(file_);
        },
        0.8);
}

void FileCell::update(const std::shared_ptr<File>& file) {
    file_ = file;
    // A null file leaves the tile's content as it was, but taps then do nothing because file_ is
    // empty.
    if (!file) return;
    const auto kind = file->status.wrappedValue().kind();
    fileView->setUserInteractionEnabled(kind == File::Status::Case::uploading ||
                                        kind == File::Status::Case::success);
    // New content comes before the layout pass, which measures the changed labels.
    fileView->update(*file);
    ViewFlexLayout::layout(*fileView);
}

CGSize FileCell::sizeThatFits(CGSize) const {
    return fileView->frame().size;
}
