/*
 * Keeps a text's layout current by doing the work late: a change only sets the layout aside, and
 * the next question or draw calls ensureLayout(), which builds a new detail::TextLayout. The
 * layout set aside goes into before_, with unchanged_ saying how much of the text's start it still
 * matches, so the new one can take parts over. Storage, managers and containers refer back to each
 * other through raw pointers that the destructors clear. Work prepared beside the main thread uses
 * the same layoutOptions() as the real layout.
 */
#include "platform/uikit/NSLayoutManager.hpp"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/uikit/detail/CGContextAccess.hpp"
#include "platform/uikit/detail/ShapingWorker.hpp"
#include "platform/uikit/detail/TextLayout.hpp"

namespace UIKit {

namespace {
// Shared by all managers and changed without a lock, so the counts rely on layout and drawing
// staying on one thread.
std::size_t made = 0;
std::size_t drawn = 0;
std::size_t drawnOfWorkers = 0;
}  // namespace

// Counts what ensureLayout() builds; the throwaway layouts of the free functions usedRect() and
// boundingRect() are not included.
std::size_t NSLayoutManager::layoutsMade() {
    return made;
}

std::size_t NSLayoutManager::linesDrawn() {
    return drawn;
}

std::size_t NSLayoutManager::linesDrawnOfWorkers() {
    return drawnOfWorkers;
}

std::size_t NSLayoutManager::workersLocksTaken() {
    return detail::ShapingWorker::locksTaken();
}

std::size_t NSLayoutManager::workersLocksWaitedFor() {
    return detail::ShapingWorker::locksWaitedFor();
}

std::size_t NSLayoutManager::bytesShaped() {
    return detail::TextLayout::bytesShaped();
}

std::size_t NSLayoutManager::linesPlaced() {
    return detail::TextLayout::linesPlaced();
}

std::size_t NSLayoutManager::bytesIndexed() {
    return detail::TextLayout::bytesIndexed();
}

std::size_t NSLayoutManager::unhyphenatedRanges() {
    return detail::TextLayout::unhyphenatedRanges();
}

std::size_t NSLayoutManager::madeLayoutWorkers() {
    return detail::ShapingWorker::plannedWorkers();
}

std::vector<std::size_t> NSLayoutManager::madeLayoutsSet() {
    return detail::ShapingWorker::plannedJobsSet();
}

NSLayoutManager::NSLayoutManager() = default;
NSLayoutManager::~NSLayoutManager() {
    // The container is shared and may outlive the manager. Its pointer is cleared only if it still
    // leads here, since another manager may have taken the container over.
    if (container_ && container_->layoutManager_ == this) container_->layoutManager_ = nullptr;
}

void NSLayoutManager::setEmptyTextFont(UIFontPtr font) {
    if (font == emptyTextFont_) return;
    emptyTextFont_ = std::move(font);
    // ensureLayout() uses this font only for an empty text, so a layout with text in it stays
    // valid.
    if (!storage_ || storage_->empty()) invalidateLayout();
}

void NSLayoutManager::invalidateLayout() {
    invalidateLayoutFrom(0);
}

void NSLayoutManager::invalidateLayoutFrom(std::size_t from) {
    ++textGeneration_;
    // The first change after a layout sets that layout aside. Later ones before the next layout
    // can only lower the offset, as before_ still describes the older text: changes from 100 and
    // then 40 leave 40, and so do 40 and then 100.
    if (layout_) {
        before_ = std::move(layout_);
        unchanged_ = from;
    } else {
        unchanged_ = std::min(unchanged_, from);
    }
}

void NSLayoutManager::addTextContainer(std::shared_ptr<NSTextContainer> container) {
    // The old link is cleared before the new one is set; the other way round, adding the same
    // container again would leave it without a manager.
    if (container_ && container_->layoutManager_ == this) container_->layoutManager_ = nullptr;
    container_ = std::move(container);
    if (container_) container_->layoutManager_ = this;
    invalidateLayout();
}

bool NSLayoutManager::containerChanged() const {
    // Compares with the values copied at the last layout, so a change to the container is noticed
    // without anyone reporting it.
    return container_ && (container_->size != laidOutSize_ || container_->lineFragmentPadding != laidOutPadding_ ||
                          container_->maximumNumberOfLines != laidOutLines_ || container_->lineBreakMode != laidOutBreak_);
}

bool NSLayoutManager::isLaidOut() const {
    return layout_ && !containerChanged();
}

void NSLayoutManager::ensureLayout() {
    // A container changed since the last layout (a text view resized) lays out again.
    const bool containerChanged = this->containerChanged();
    // Dropped rather than moved to before_, because its lines were set for another container.
    if (layout_ && containerChanged) layout_.reset();
    if (layout_) return;
    // What the text had before is kept only under the same container and colours.
    const auto style = UITraitCollection::current().userInterfaceStyle;
    if (containerChanged || style != laidOutStyle_) before_.reset();
    laidOutStyle_ = style;
    if (container_) {
        laidOutSize_ = container_->size;
        laidOutPadding_ = container_->lineFragmentPadding;
        laidOutLines_ = container_->maximumNumberOfLines;
        laidOutBreak_ = container_->lineBreakMode;
    }
    detail::TextLayout::Options o = layoutOptions();
    static const NSAttributedString empty;
    // Even without a storage an empty text is laid out, so layout_ is never null after this method
    // and the queries can use it directly.
    if (!storage_ || storage_->empty()) o.defaultFont = emptyTextFont_;
    ++made;
    layout_ = std::make_unique<detail::TextLayout>(
        storage_ ? static_cast<const NSAttributedString&>(*storage_) : empty, o, std::move(before_),
        unchanged_);
    // The new layout covers every change so far, so the count starts again for the next one.
    unchanged_ = 0;
}

detail::TextLayout::Options NSLayoutManager::layoutOptions() const {
    detail::TextLayout::Options o;
    if (container_) {
        o.size = container_->size;
        o.maximumNumberOfLines = container_->maximumNumberOfLines;
        o.lineFragmentPadding = container_->lineFragmentPadding;
        // Word wrapping leaves the option at its default; only another mode is passed on.
        if (container_->lineBreakMode != NSLineBreakMode::byWordWrapping) o.lineBreakMode = container_->lineBreakMode;
    }
    // Goes through the virtual attachmentBounds(), so a subclass decides the box.
    o.attachmentBounds = [this](std::size_t at, const NSTextAttachment& attachment) {
        return attachmentBounds(at, attachment);
    };
    return o;
}

std::uint64_t NSLayoutManager::prepareLayout(const NSAttributedString& text, std::size_t from) {
    // A container not sized yet would set the text at no width.
    if (!container_ || container_->size.width <= 0) return 0;
    return detail::TextLayout::prepare(text, layoutOptions(), from);
}

bool NSLayoutManager::PreparedBatch::add(NSLayoutManager& manager, const NSAttributedString& text) {
    if (!manager.container_ || manager.container_->size.width <= 0) return false;
    // The options are taken now, so resizing the container between add() and send() does not alter
    // the work already added.
    return batch_.add(text, manager.layoutOptions());
}

std::uint64_t NSLayoutManager::prepareLayout(std::function<std::optional<NSAttributedString>()> make,
                                             const std::vector<UIFontPtr>& fonts) {
    if (!container_ || container_->size.width <= 0) return 0;
    return detail::TextLayout::prepareMade(std::move(make), layoutOptions(), fonts);
}

// Tickets belong to TextLayout and not to one manager, hence the static methods;
// waitForPreparedLayouts() likewise covers the work of all managers.
bool NSLayoutManager::isLayoutPrepared(std::uint64_t ticket) {
    return detail::TextLayout::isPrepared(ticket);
}

void NSLayoutManager::cancelPreparedLayout(std::uint64_t ticket) {
    detail::TextLayout::cancelPrepared(ticket);
}

void NSLayoutManager::waitForPreparedLayouts() {
    detail::TextLayout::waitForPrepared();
}

CGRect NSLayoutManager::usedRectForTextContainer() {
    ensureLayout();
    return layout_->usedRect();
}

std::size_t NSLayoutManager::numberOfLines() {
    ensureLayout();
    return layout_->lines().size();
}

// Entry i is the same line here, in lineFragmentUsedRects() and in lineCharacterRanges(), as long
// as text and container stay the same between the calls.
std::vector<CGRect> NSLayoutManager::lineFragmentRects() {
    ensureLayout();
    std::vector<CGRect> r;
    for (const auto& l : layout_->lines()) r.push_back(l.rect);
    return r;
}

std::vector<CGRect> NSLayoutManager::lineFragmentUsedRects() {
    ensureLayout();
    std::vector<CGRect> r;
    for (const auto& l : layout_->lines()) r.push_back(l.usedRect);
    return r;
}

std::vector<NSRange> NSLayoutManager::lineCharacterRanges() {
    ensureLayout();
    std::vector<NSRange> r;
    for (const auto& l : layout_->lines()) r.push_back(l.range);
    return r;
}

std::optional<std::size_t> NSLayoutManager::characterIndexForPoint(CGPoint point) {
    ensureLayout();
    return layout_->characterIndexAt(point);
}

CGRect NSLayoutManager::boundingRectForCharacterRange(NSRange range) {
    ensureLayout();
    return layout_->boundingRectForRange(range);
}

bool NSLayoutManager::isTruncated() {
    ensureLayout();
    return layout_->isTruncated();
}

// This is the origin of the whole text as used for one line; the line's own rectangle is added to
// it later. To lower a line by 3, an override returns the origin with y + 3.
CGPoint NSLayoutManager::originForLine(std::size_t, const CGRect&, CGPoint origin) const { return origin; }

// An override must not ask this manager about its lines: layout_ is still null while the layout is
// being built, so ensureLayout() would start another one.
CGRect NSLayoutManager::attachmentBounds(std::size_t, const NSTextAttachment& attachment) const {
    return attachment.effectiveBounds();
}

void NSLayoutManager::drawGlyphs(CGContext& context, CGPoint origin) {
    // Text laid out under other traits (a measure outside drawing) takes this style's colours.
    if (layout_ && laidOutStyle_ != UITraitCollection::current().userInterfaceStyle) layout_.reset();
    ensureLayout();
    // Only the lines the context shows: a block of thousands of lines shows a few dozen at a time.
    // Glyphs may reach past their line box (raised text, tall marks), so a margin of two boxes.
    double x1 = 0, y1 = -INFINITY, x2 = 0, y2 = INFINITY;
    // Without a cairo context the infinite bounds stay, and every line is drawn.
    if (cairo_t* cr = detail::CGContextAccess::cairo(context)) cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const auto& lines = layout_->lines();
    // Needs a name to last through the loop; an unnamed result would be released before the first
    // line is drawn.
    const auto hold = layout_->holdFontsToDraw();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CGPoint at = originForLine(i, lines[i].rect, origin);
        const double reach = 2 * std::max<double>(lines[i].rect.height(), 24);
        // For a line from 500 to 520 with the origin at 0, reach is 2 × 24 = 48, so it is drawn
        // when the clip touches 452 to 568. Only the vertical position is tested.
        if (at.y + lines[i].rect.maxY() + reach < y1 || at.y + lines[i].rect.minY() - reach > y2) continue;
        ++drawn;
        if (layout_->isSetBesideTheMainThread()) ++drawnOfWorkers;
        layout_->drawLine(context, i, at);
    }
}

NSTextStorage::~NSTextStorage() {
    // Managers are shared and may outlive the storage; with the pointer cleared, their next new
    // layout is of an empty text.
    for (auto& m : managers_) m->storage_ = nullptr;
}

void NSTextStorage::addLayoutManager(const std::shared_ptr<NSLayoutManager>& manager) {
    if (!manager) return;
    manager->storage_ = this;
    manager->invalidateLayout();
    managers_.push_back(manager);
}

void NSTextStorage::setAttributedString(const NSAttributedString& text) {
    // Assigns only the string part, so the list of managers stays as it is.
    static_cast<NSAttributedString&>(*this) = text;
    edited();
}

void NSTextStorage::edited() {
    for (auto& m : managers_) m->invalidateLayout();
}

// The caller vouches for the text before `from`: the next layout takes it over uncompared, so too
// large an offset would keep outdated lines.
void NSTextStorage::edited(std::size_t from) {
    for (auto& m : managers_) m->invalidateLayoutFrom(from);
}

CGRect usedRect(const NSAttributedString& text, CGSize containerSize) {
    detail::TextLayout::Options o;
    o.size = containerSize;
    o.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    return detail::TextLayout(text, o).usedRect();
}

CGRect boundingRect(const NSAttributedString& text, CGSize size, int maximumNumberOfLines) {
    detail::TextLayout::Options o;
    // Only the width limits the text; the height passed in is ignored.
    o.size = {size.width, 0};
    o.maximumNumberOfLines = maximumNumberOfLines;
    const CGRect r = detail::TextLayout(text, o).usedRect();
    // The used rectangle's offset is dropped: one at x 30 that is 40 wide and 20 high becomes {0,
    // 0, 40, 20}.
    return {0, 0, r.size.width, r.size.height};
}

}  // namespace UIKit
