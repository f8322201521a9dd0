/*
 * Caps the size of an inline attachment: the base class measures it, and a box wider than the
 * container allows is scaled down as a whole.
 */
#include "src/Views/UIKit/Markdown/Nodes/MarkdownPlainTextLayoutManager.hpp"

#include "platform/uikit/NSTextContainer.hpp"
#include "platform/uikit/UIImage.hpp"

UIKit::CGRect MarkdownPlainTextLayoutManager::attachmentBounds(
    std::size_t characterIndex, const UIKit::NSTextAttachment& attachment) const {
    UIKit::CGRect box = NSLayoutManager::attachmentBounds(characterIndex, attachment);
    const auto* storage = textStorage();
    if (!storage || characterIndex >= storage->length() || !attachment.image || !textContainer()) return box;
    const UIKit::CGFloat maxWidth = textContainer()->size.width - attachmentMargin;
    // An unlimited container (width 0) shrinks nothing.
    if (textContainer()->size.width <= 0 || box.size.width <= maxWidth || box.size.width <= 0) return box;
    // The height comes first, while the old width is still there: 400 by 200 in a 210-wide
    // container becomes 200 by 100.
    box.size.height = maxWidth * box.size.height / box.size.width;
    box.size.width = maxWidth;
    return box;
}
