/*
 * Maps an attachment's icon type to an image asset, loading it only when the type differs from the
 * one already held.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileIconView.hpp"

#include "src/foundation/ImageAssets.hpp"

FileIconView::FileIconView() {
    setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
}

void FileIconView::setIconType(std::optional<IconType> type) {
    if (type == iconType_) return;
    iconType_ = type;
    // Passing no type forgets the held one but leaves the current image in place; the next real
    // type then counts as a change and sets its image.
    if (!type) return;
    switch (*type) {
        case IconType::pdf:
            setImage(Asset::ChatFile::pdfIcon().image());
            break;
        case IconType::image:
            setImage(Asset::ChatFile::imageIcon().image());
            break;
        case IconType::xls:
            setImage(Asset::ChatFile::xlsIcon().image());
            break;
        case IconType::text:
            setImage(Asset::ChatFile::textIcon().image());
            break;
    }
}
