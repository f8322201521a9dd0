/*
 * Shows files as tappable tiles in a sideways scrolling strip. An update throws the old tiles away
 * and builds new ones without a position; the layout pass it requests then sets their frames and
 * the content size from the tile count and the view's width. Tile sizes are constants, so no text
 * is measured.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageFilesView.hpp"

#include <algorithm>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

namespace {

constexpr UIKit::CGFloat kTileWidth = 200, kTileHeight = 58, kTileGap = 8, kStripInset = 20;

// The kind shown under a file's name: its extension in capitals, or "FILE".
std::string fileKind(const std::string& name) {
    // The last dot counts: "a.tar.gz" gives "GZ", while "notes" and "notes." both give "FILE".
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 >= name.size()) return "FILE";
    std::string ext = name.substr(dot + 1);
    // Taken as unsigned char because toupper is undefined for negative values, which bytes above
    // 127 can be in a plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

}  // namespace

UserMessageFilesView::UserMessageFilesView(
    std::function<void(const std::shared_ptr<AppModels::Message::File>&)> onClick)
    : onClick_(std::move(onClick)) {
    showsHorizontalScrollIndicator = false;
}

void UserMessageFilesView::update(const std::vector<std::shared_ptr<AppModels::Message::File>>& files) {
    // Tiles are subviews too, so clearing the vector alone would leave the old ones on screen.
    for (auto& tile : tiles_) tile->removeFromSuperview();
    tiles_.clear();
    for (const auto& file : files) {
        auto tile = UIKit::UIView::make();
        tile->setBackgroundColor(MessageListColors::dynamic(0xF5F5F5, 0x292929));
        tile->layer()->cornerRadius = 12;
        auto name = UIKit::UILabel::make();
        name->setFont(UIKit::UIFont::systemFont(14, UIKit::UIFontWeightMedium));
        name->setTextColor(MessageListColors::dynamic(0x0F0F0F, 0xF8F8F8));
        name->setText(file->fileName.wrappedValue());
        name->setLineBreakMode(UIKit::NSLineBreakMode::byTruncatingMiddle);
        // The labels have fixed frames inside the tile, 12 points in from both sides; a name wider
        // than 176 is cut in the middle, which keeps its extension visible.
        name->setFrame({12, 9, kTileWidth - 24, 20});
        auto kind = UIKit::UILabel::make();
        kind->setFont(UIKit::UIFont::systemFont(12));
        kind->setTextColor(MessageListColors::dynamic(0x8E9094, 0xA2A4A6));
        kind->setText(fileKind(file->fileName.wrappedValue()));
        kind->setFrame({12, 31, kTileWidth - 24, 18});
        tile->addSubview(name);
        tile->addSubview(kind);
        // The recognizer does not keep the file alive; a tap after the file is gone does nothing.
        std::weak_ptr<AppModels::Message::File> weakFile = file;
        // A copy of the callback, so the closure need not capture this strip.
        auto onClick = onClick_;
        tile->addGestureRecognizer(
            UIKit::UITapGestureRecognizer::make([weakFile, onClick](UIKit::UIGestureRecognizer&) {
                if (auto f = weakFile.lock(); f && onClick) onClick(f);
            }));
        addSubview(tile);
        tiles_.push_back(tile);
    }
    setNeedsLayout();
}

void UserMessageFilesView::layoutSubviews() {
    UIKit::UIScrollView::layoutSubviews();
    const auto count = static_cast<UIKit::CGFloat>(tiles_.size());
    // Two tiles take 2 * 200 + 8 = 408. The max keeps an empty strip at 0 instead of -8.
    const UIKit::CGFloat content = count * kTileWidth + std::max<UIKit::CGFloat>(0, count - 1) * kTileGap;
    const UIKit::CGFloat width = bounds().size.width;
    const bool rtl = UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
                     UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    // While the tiles fit, they stand at the trailing side, as the bubble does.
    const UIKit::CGFloat spare = std::max<UIKit::CGFloat>(0, width - 2 * kStripInset - content);
    // At width 600 two tiles leave 600 - 40 - 408 = 152 spare, so the first starts at 172 and the
    // last ends at 580; in right-to-left they start at 20.
    UIKit::CGFloat x = kStripInset + (rtl ? 0 : spare);
    for (auto& tile : tiles_) {
        tile->setFrame({x, 0, kTileWidth, kTileHeight});
        x += kTileWidth + kTileGap;
    }
    // Counting the spare room makes fitting content exactly as wide as the view (408 + 40 + 152 =
    // 600), so there is nothing to scroll. Three tiles give 656 and scroll.
    setContentSize({content + 2 * kStripInset + spare, kTileHeight});
}
