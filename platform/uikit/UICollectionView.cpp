/*
 * Keeps on screen just the cells, supplementary views and decorations that the layout reports for
 * the current bounds, and reuses the rest through queues. Scrolling, reloads and updates only
 * change state and ask for layout; layoutSubviews then prepares the layout if it is invalid and
 * places the elements, asking the data source for those it lacks. Cells that size themselves can
 * change the layout, so placing repeats a few times. Item changes carry visible cells over to
 * their new paths, and touches drive highlighting, selection and the closing of swiped rows.
 */
#include "platform/uikit/UICollectionView.hpp"

#include <algorithm>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/detail/ListSwipeController.hpp"

namespace UIKit {

namespace {
constexpr double kItemAnimationDuration = 0.3;
// Measuring can move elements into or out of view; a few passes settle it.
constexpr int kMeasurePasses = 8;

// The newline keeps kind and id apart, so "a" with "bc" and "ab" with "c" get different keys.
// Cells use their bare id in the same queues_ map.
std::string supplementaryKey(const std::string& kind, const std::string& id) { return kind + "\n" + id; }
}  // namespace

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame) {
    // Pass a real layout: null is ignored here, while reloadData and the layout pass use layout_
    // without a check.
    setCollectionViewLayout(std::move(layout));
    setBackgroundColor(UIColor::systemBackground());
}

UICollectionView::~UICollectionView() {
    // The layout may outlive this view and holds a plain pointer to it. The pointer is cleared
    // only if it still leads here, as the layout may since have been given to another collection
    // view.
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

std::shared_ptr<UIScrollViewDelegate> UICollectionView::scrollDelegate() const {
    // The collection view's own delegate comes first; the one set on the scroll view base is the
    // fallback.
    if (auto d = delegate.lock()) return d;
    return UIScrollView::scrollDelegate();
}

detail::ListSwipeController& UICollectionView::swipes() {
    if (!swipes_) {
        swipes_ = std::make_shared<detail::ListSwipeController>(*this);
        swipes_->install();
    }
    return *swipes_;
}

std::optional<IndexPath> UICollectionView::indexPathForOpenSwipeActions() const {
    // Reads the member rather than calling swipes(), so that a query does not create the
    // controller.
    return swipes_ ? swipes_->openIndexPath() : std::nullopt;
}

void UICollectionView::closeSwipeActions(bool animated) {
    if (swipes_) swipes_->close(animated);
}

void UICollectionView::contentOffsetDidChange() {
    // Each scroll step asks for layout, which is how elements come in and go out. Only a drag by
    // the user closes an open row; a scroll made in code leaves it open.
    setNeedsLayout();
    if (swipes_ && isDragging()) swipes_->close(true);
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout) {
    if (!layout) return;
    // Detached first, so the old layout no longer points at a view that has stopped using it.
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    layout_->invalidateLayout();
    swipes();
}

void UICollectionView::registerCell(const std::string& id, CellFactory factory) { cellFactories_[id] = std::move(factory); }

void UICollectionView::registerSupplementaryView(const std::string& kind, const std::string& id,
                                                 SupplementaryFactory factory) {
    supplementaryFactories_[supplementaryKey(kind, id)] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(const std::string& id, IndexPath p) {
    // While configureAgain runs, the data source gets the cell already on screen for that path,
    // without prepareForReuse. If it asks for another identifier, the usual queue is used.
    if (reconfiguring_ && reconfiguring_->first == p && reconfiguring_->second->reuseIdentifier() == id)
        return reconfiguring_->second;
    auto& queue = queues_[id];
    if (!queue.empty()) {
        // The queues hold the base type, so the cast can fail; such a view is dropped and a new
        // cell is made below.
        auto view = std::dynamic_pointer_cast<UICollectionViewCell>(queue.back());
        queue.pop_back();
        if (view) {
            view->prepareForReuse();
            return view;
        }
    }
    std::shared_ptr<UICollectionViewCell> cell;
    if (auto f = cellFactories_.find(id); f != cellFactories_.end() && f->second) cell = f->second();
    // A missing or failing factory is logged and a plain cell takes its place, so the caller does
    // not get null.
    if (!cell) {
        Foundation::log(Foundation::LogLevel::error, "collection view: no cell registered as \"" + id + "\"");
        cell = std::make_shared<UICollectionViewCell>();
    }
    cell->reuseIdentifier_ = id;
    // Counts views made, not views handed out: a reused one returns before this.
    ++created_;
    return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                             const std::string& id,
                                                                                             IndexPath) {
    const std::string key = supplementaryKey(kind, id);
    auto& queue = queues_[key];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        view->prepareForReuse();
        return view;
    }
    std::shared_ptr<UICollectionReusableView> view;
    if (auto f = supplementaryFactories_.find(key); f != supplementaryFactories_.end() && f->second) view = f->second();
    if (!view) {
        Foundation::log(Foundation::LogLevel::error, "collection view: no view registered as \"" + id + "\"");
        view = std::make_shared<UICollectionReusableView>();
    }
    view->reuseIdentifier_ = id;
    ++created_;
    return view;
}

void UICollectionView::refreshCounts() {
    counts_.clear();
    auto source = dataSource.lock();
    // Without a data source there are no sections. The counts are marked valid even then, so a
    // source attached afterwards is not asked until something such as reloadData clears the flag.
    if (source) {
        const int sections = std::max(0, source->numberOfSections(*this));
        for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, source->numberOfItemsInSection(*this, s)));
    }
    countsValid_ = true;
}

int UICollectionView::numberOfSections() {
    if (!countsValid_) refreshCounts();
    return static_cast<int>(counts_.size());
}

int UICollectionView::numberOfItemsInSection(int section) {
    if (!countsValid_) refreshCounts();
    if (section < 0 || section >= static_cast<int>(counts_.size())) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

void UICollectionView::recycle(const std::shared_ptr<UICollectionReusableView>& view, const std::string& key) {
    // The swipe controller hears of it while the view is still in place, before it leaves its
    // superview.
    if (swipes_) swipes_->viewWillBeRecycled(*view);
    view->removeFromSuperview();
    // The key must be the one the dequeue methods look up: the bare identifier for a cell,
    // supplementaryKey for a supplementary view. Any other key would strand the view in a queue
    // nobody reads.
    queues_[key].push_back(view);
}

void UICollectionView::recycleDecoration(const std::shared_ptr<UIView>& view) {
    view->removeFromSuperview();
    decorationPool_.push_back(view);
}

void UICollectionView::dropAllVisible() {
    // Zero ends all running fades at once, so those views get their alpha back and are in the
    // queues before the next layout asks for views.
    finishLeaving(0);
    if (swipes_) swipes_->close(false);
    auto d = delegate.lock();
    for (auto& [path, cell] : cells_) {
        if (d) d->didEndDisplayingCell(*this, *cell, path);
        recycle(cell, cell->reuseIdentifier());
    }
    cells_.clear();
    for (auto& [key, view] : supplementaries_) recycle(view, supplementaryKey(key.first, view->reuseIdentifier()));
    supplementaries_.clear();
    for (auto& [key, view] : decorations_) recycleDecoration(view);
    decorations_.clear();
    pendingReconfigure_.clear();
}

void UICollectionView::reloadData() {
    // Runs before the counts and the selection are cleared, so the delegate hears the old paths.
    // The new cells are fetched only at the next layout.
    dropAllVisible();
    countsValid_ = false;
    selected_.clear();
    layout_->prepareForReloadData();
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadKeeping(const std::map<IndexPath, IndexPath>& kept, const std::set<IndexPath>& reconfigured) {
    // The second set is passed on as the reloaded one, so those cells are recycled and fetched
    // again. No sections are kept, so all supplementary views on screen are let go as well.
    applyChanges(kept, {}, reconfigured, {}, false);
}

void UICollectionView::applyChanges(const std::map<IndexPath, IndexPath>& keptItems,
                                    const std::map<int, int>& keptSections, const std::set<IndexPath>& reloaded,
                                    const std::set<IndexPath>& reconfigured, bool animated) {
    // Outside a window, or with animations turned off, the same changes are made without fades.
    animated = animated && UIView::areAnimationsEnabled() && window();
    if (swipes_) swipes_->close(false);
    auto d = delegate.lock();
    std::vector<LeavingView> leaving;
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> moved;
    for (auto& [path, cell] : cells_) {
        // Kept cells only change their key and are not configured again. Deleting item 0 of three
        // gives the map 1 to 0 and 2 to 1: the cell at 1 is now found at 0, and the one at 0
        // leaves. The reloaded set is tested against the new path, not the old one.
        auto it = keptItems.find(path);
        if (it != keptItems.end() && !reloaded.count(it->second)) {
            moved[it->second] = cell;
            continue;
        }
        if (d) d->didEndDisplayingCell(*this, *cell, path);
        // A fading cell stays in the view tree and out of the queues until finishLeaving; its
        // alpha is noted so that it can be restored.
        if (animated) leaving.push_back({cell, cell->reuseIdentifier(), cell->alpha()});
        else recycle(cell, cell->reuseIdentifier());
    }
    cells_ = std::move(moved);
    pendingReconfigure_.clear();
    // These are new paths too. Items without a visible cell are left out, since they are
    // configured when they come on screen.
    for (const auto& p : reconfigured)
        if (cells_.count(p)) pendingReconfigure_.insert(p);
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> keptViews;
    for (auto& [key, view] : supplementaries_) {
        // Supplementary views follow their section and keep their item number. They are not asked
        // for again, so a kept header shows its old content.
        auto s = keptSections.find(key.second.section);
        if (s != keptSections.end()) {
            keptViews[{key.first, IndexPath{s->second, key.second.item}}] = view;
            continue;
        }
        const std::string queue = supplementaryKey(key.first, view->reuseIdentifier());
        if (animated) leaving.push_back({view, queue, view->alpha()});
        else recycle(view, queue);
    }
    supplementaries_ = std::move(keptViews);
    for (auto& [key, view] : decorations_) recycleDecoration(view);
    decorations_.clear();
    std::set<IndexPath> selected;
    // Selection moves along with the item, and an item missing from the map loses it without a
    // call to the delegate.
    for (const auto& p : selected_)
        if (auto it = keptItems.find(p); it != keptItems.end()) selected.insert(it->second);
    selected_ = std::move(selected);
    countsValid_ = false;
    // The layout gets both maps before the next prepare, while it can still match what it knows
    // about old paths to the new ones.
    layout_->prepareForCollectionViewUpdates(keptItems, keptSections);
    setNeedsLayout();
    // Comes last because it lays out at once and needs the new cells, selection and count flag in
    // place.
    if (animated) animateChanges(std::move(leaving), {});
}

void UICollectionView::animateChanges(std::vector<LeavingView> leaving, const std::vector<std::shared_ptr<UIView>>&) {
    // Stays empty when no shared_ptr owns this view; the leaving views are then finished below
    // without waiting for the completion.
    std::weak_ptr<UICollectionView> weak = std::static_pointer_cast<UICollectionView>(weak_from_this().lock());
    // Each batch of leaving views gets its own number, so the end of one animation does not cut
    // short a later one still running.
    const auto serial = ++leavingSerial_;
    for (auto& l : leaving) {
        l.serial = serial;
        l.view->setUserInteractionEnabled(false);
        leaving_.push_back(l);
    }
    std::vector<std::shared_ptr<UIView>> appeared;
    // Points at a local vector, so it must be reset before this method returns. Until then
    // updateVisibleElements reports the views it adds.
    collectingAppeared_ = &appeared;
    // Gone elements fade where they were while the ones that stay slide to their places.
    UIView::animate(kItemAnimationDuration, [&] {
        for (auto& l : leaving) l.view->setAlpha(0);
        layoutIfNeeded();
    }, [weak, serial](bool) {
        if (auto self = weak.lock()) self->finishLeaving(serial);
    });
    collectingAppeared_ = nullptr;
    if (weak.expired()) finishLeaving(serial);
    // Layout has already given the new views their final alpha. It is noted, set to zero without
    // animation, then animated back: a view meant for 0.5 fades from 0 to 0.5.
    std::vector<std::pair<std::shared_ptr<UIView>, CGFloat>> shown;
    for (auto& v : appeared) shown.emplace_back(v, v->alpha());
    if (shown.empty()) return;
    UIView::performWithoutAnimation([&] {
        for (auto& [v, alpha] : shown) v->setAlpha(0);
    });
    UIView::animate(kItemAnimationDuration, [&] {
        for (auto& [v, alpha] : shown) v->setAlpha(alpha);
    });
}

void UICollectionView::finishLeaving(std::uint64_t serial) {
    std::vector<LeavingView> done;
    std::erase_if(leaving_, [&](const LeavingView& l) {
        // Serial 0 matches all batches; any other number only its own.
        if (serial != 0 && l.serial != serial) return false;
        done.push_back(l);
        return true;
    });
    // Works on a copy taken out of leaving_, so a nested call does not meet the same views again.
    // Alpha and touches are restored before recycling, or a reused view would come back invisible
    // and deaf to touches.
    for (auto& l : done) {
        l.view->setAlpha(l.alpha);
        l.view->setUserInteractionEnabled(true);
        if (auto reusable = std::dynamic_pointer_cast<UICollectionReusableView>(l.view); reusable && !l.queueKey.empty())
            recycle(reusable, l.queueKey);
        else
            l.view->removeFromSuperview();
    }
}

void UICollectionView::reloadItems(const std::vector<IndexPath>& paths) {
    // Visible cells and all sections map to themselves, so of the cells only those at the given
    // paths are replaced.
    std::map<IndexPath, IndexPath> kept;
    for (const auto& [p, cell] : cells_) kept[p] = p;
    std::map<int, int> sections;
    for (int s = 0; s < numberOfSections(); ++s) sections[s] = s;
    applyChanges(kept, sections, {paths.begin(), paths.end()}, {}, false);
}

void UICollectionView::reconfigureItems(const std::vector<IndexPath>& paths) {
    // Only visible cells are noted; the next layout runs them through configureAgain, which can
    // keep the same cell.
    for (const auto& p : paths)
        if (cells_.count(p)) pendingReconfigure_.insert(p);
    setNeedsLayout();
}

void UICollectionView::insertItems(const std::vector<IndexPath>&) {
    // The paths are not used: outside a batch everything reloads, and inside one the reload at the
    // end of performBatchUpdates does the work.
    if (batchDepth_ == 0) reloadData();
}

void UICollectionView::deleteItems(const std::vector<IndexPath>&) {
    if (batchDepth_ == 0) reloadData();
}

void UICollectionView::performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion) {
    ++batchDepth_;
    if (updates) updates();
    --batchDepth_;
    // The data source must hold the new content when updates returns, because the layout on the
    // next line asks it for counts and cells. Nested batches reload at the end of each level.
    reloadData();
    layoutIfNeeded();
    if (completion) UIAnimationClock::schedule(kItemAnimationDuration, [completion] { completion(true); });
}

void UICollectionView::prepareLayoutIfNeeded() {
    // Counts come first, as the layout may ask for them while it prepares.
    if (!countsValid_) refreshCounts();
    if (layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layout_->invalid_ = true;
    if (!layout_->invalid_) return;
    // Cleared before prepare(), so an invalidation raised during it survives until the next pass.
    layout_->invalid_ = false;
    layout_->preparedSize_ = bounds().size;
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    prepareLayoutIfNeeded();
    updateVisibleElements();
}

void UICollectionView::updateVisibleElements() {
    std::vector<std::shared_ptr<UIView>> appeared;
    for (int pass = 0; pass < kMeasurePasses; ++pass) {
        // A pass that measured nothing new ends the loop. Otherwise the content size is updated
        // and the elements are placed again; the limit stops heights that never settle.
        if (!placeVisibleElements(appeared)) break;
        setContentSize(layout_->collectionViewContentSize());
    }
    // A view added in one pass can be recycled in a later one, once measuring has pushed it out of
    // sight; the superview test leaves it out of the fade-in.
    if (collectingAppeared_)
        for (auto& v : appeared)
            if (v->superviewPointer() == this) collectingAppeared_->push_back(v);
}

bool UICollectionView::measure(UICollectionReusableView& view, const UICollectionViewLayoutAttributes& a) {
    if (!a.selfSizing) return false;
    return layout_->takePreferredLayoutAttributes(view.preferredLayoutAttributesFitting(a));
}

std::shared_ptr<UICollectionViewCell> UICollectionView::configureAgain(IndexPath p,
                                                                       const std::shared_ptr<UICollectionViewCell>& cell) {
    auto source = dataSource.lock();
    if (!source) return cell;
    // Set only around this call, so that dequeueReusableCell can hand the same cell back for this
    // path.
    reconfiguring_ = std::make_pair(p, cell);
    auto configured = source->cellForItemAt(*this, p);
    reconfiguring_.reset();
    // No answer, or the same cell, changes nothing. A different cell replaces the old one, and the
    // caller inserts it because it is not yet in this view.
    if (!configured || configured == cell) return cell;
    recycle(cell, cell->reuseIdentifier());
    return configured;
}

bool UICollectionView::placeVisibleElements(std::vector<std::shared_ptr<UIView>>& appeared) {
    auto source = dataSource.lock();
    auto d = delegate.lock();
    // A snapshot: measuring below can alter the layout, and the elements after it still get their
    // old frames until the next pass.
    const auto elements = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<IndexPath> wantedCells;
    std::set<SupplementaryKey> wantedSupplementary, wantedDecorations;
    for (const auto& a : elements) {
        switch (a.category) {
            case UICollectionElementCategory::cell: wantedCells.insert(a.indexPath); break;
            case UICollectionElementCategory::supplementaryView:
                wantedSupplementary.insert({a.elementKind, a.indexPath});
                break;
            case UICollectionElementCategory::decorationView:
                wantedDecorations.insert({a.elementKind, a.indexPath});
                break;
        }
    }
    // Departing views are recycled before new ones are fetched, so a cell that scrolls out can
    // serve the one coming in during the same pass.
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wantedCells.count(it->first)) {
            ++it;
            continue;
        }
        if (d) d->didEndDisplayingCell(*this, *it->second, it->first);
        recycle(it->second, it->second->reuseIdentifier());
        pendingReconfigure_.erase(it->first);
        it = cells_.erase(it);
    }
    for (auto it = supplementaries_.begin(); it != supplementaries_.end();) {
        if (wantedSupplementary.count(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second, supplementaryKey(it->first.first, it->second->reuseIdentifier()));
        it = supplementaries_.erase(it);
    }
    for (auto it = decorations_.begin(); it != decorations_.end();) {
        if (wantedDecorations.count(it->first)) {
            ++it;
            continue;
        }
        recycleDecoration(it->second);
        it = decorations_.erase(it);
    }
    // Unwanted views are already gone by now, but nothing can be created without a data source.
    if (!source) return false;
    bool moved = false;
    std::vector<std::pair<int, std::shared_ptr<UIView>>> front;
    std::vector<std::shared_ptr<UIView>> back;
    for (const auto& a : elements) {
        if (a.category == UICollectionElementCategory::cell) {
            auto& cell = cells_[a.indexPath];
            const bool fresh = !cell;
            bool again = false;
            if (fresh) {
                cell = source->cellForItemAt(*this, a.indexPath);
                // The lookup above has already made an entry; left null, it would break the loops
                // that dereference each cell in cells_.
                if (!cell) {
                    cells_.erase(a.indexPath);
                    continue;
                }
                cell->setSelected(selected_.count(a.indexPath) > 0);
            } else if (pendingReconfigure_.erase(a.indexPath)) {
                cell = configureAgain(a.indexPath, cell);
                again = true;
            }
            // Applied to cells already on screen too, which is what slides them when this runs
            // inside animateChanges.
            cell->applyLayoutAttributes(a);
            // measure() stands first so that it runs for each new or reconfigured cell; the other
            // way round, one true result would skip the rest.
            if (fresh || again) moved = measure(*cell, a) || moved;
            // The second test catches a cell swapped in by configureAgain, which is not fresh but
            // still has to be inserted.
            if (fresh || cell->superviewPointer() != this) {
                if (d) d->willDisplayCell(*this, *cell, a.indexPath);
                // Inserted at the bottom, so cells lie beneath supplementary views already there.
                insertSubview(cell, 0);
                appeared.push_back(cell);
            }
            if (a.zIndex > 0) front.emplace_back(a.zIndex, cell);
        } else if (a.category == UICollectionElementCategory::supplementaryView) {
            const auto key = std::make_pair(a.elementKind, a.indexPath);
            auto& view = supplementaries_[key];
            const bool fresh = !view;
            if (fresh) {
                view = source->viewForSupplementaryElement(*this, a.elementKind, a.indexPath);
                if (!view) {
                    supplementaries_.erase(key);
                    continue;
                }
                addSubview(view);
                appeared.push_back(view);
            }
            view->applyLayoutAttributes(a);
            if (fresh) moved = measure(*view, a) || moved;
            if (a.zIndex > 0) front.emplace_back(a.zIndex, view);
        } else {
            const auto key = std::make_pair(a.elementKind, a.indexPath);
            auto& view = decorations_[key];
            if (!view) {
                // One pool serves all decoration kinds, since these plain views carry only a frame
                // and a colour, both set again below.
                if (!decorationPool_.empty()) {
                    view = decorationPool_.back();
                    decorationPool_.pop_back();
                } else {
                    view = UIView::make();
                    view->setUserInteractionEnabled(false);
                }
                addSubview(view);
            }
            view->setFrame(a.frame);
            view->setBackgroundColor(a.decorationColor);
            // Unlike cells and supplementary views, a decoration with z-index 0 also goes to the
            // front list.
            if (a.zIndex < 0) back.push_back(view);
            else front.emplace_back(a.zIndex, view);
        }
    }
    for (auto& v : back) sendSubviewToBack(*v);
    // Brought forward in rising order, so the highest ends on top: 1, 3, 2 are handled as 1, 2, 3.
    // The stable sort keeps the layout's order among equals.
    std::stable_sort(front.begin(), front.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [z, v] : front) bringSubviewToFront(*v);
    return moved;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAt(IndexPath p) {
    // Applies pending changes first. The result is null for an item that has no cell on screen.
    layoutIfNeeded();
    auto it = cells_.find(p);
    return it == cells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<UICollectionViewCell>> r;
    for (auto& [p, c] : cells_) r.push_back(c);
    return r;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> r;
    for (auto& [p, c] : cells_) r.push_back(p);
    return r;
}

// Does not lay out first, so it answers from the last layout pass.
std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const {
    for (const auto& [p, c] : cells_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

std::optional<IndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
    prepareLayoutIfNeeded();
    // Asks the layout with a one-point square, then tests the exact point, because the square can
    // also touch a neighbour.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({point.x, point.y, 1, 1}))
        if (a.category == UICollectionElementCategory::cell && a.frame.contains(point)) return a.indexPath;
    return std::nullopt;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::supplementaryView(const std::string& kind, IndexPath p) {
    layoutIfNeeded();
    auto it = supplementaries_.find({kind, p});
    return it == supplementaries_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionReusableView>> UICollectionView::visibleSupplementaryViews(const std::string& kind) {
    layoutIfNeeded();
    std::vector<std::shared_ptr<UICollectionReusableView>> r;
    for (auto& [key, view] : supplementaries_)
        if (key.first == kind) r.push_back(view);
    return r;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleSupplementaryElements(const std::string& kind) {
    layoutIfNeeded();
    std::vector<IndexPath> r;
    for (auto& [key, view] : supplementaries_)
        if (key.first == kind) r.push_back(key.second);
    return r;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForSupplementaryElement(
    const std::string& kind, IndexPath p) {
    prepareLayoutIfNeeded();
    return layout_->layoutAttributesForSupplementaryView(kind, p);
}

std::optional<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItemAt(IndexPath p) {
    prepareLayoutIfNeeded();
    return layout_->layoutAttributesForItemAt(p);
}

void UICollectionView::scrollToItem(IndexPath p, UICollectionViewScrollPosition position, bool animated) {
    const auto a = layoutAttributesForItemAt(p);
    if (!a) return;
    const CGRect f = a->frame;
    const CGSize size = bounds().size;
    const UIEdgeInsets in = adjustedContentInset();
    // Starts from the current offset, so each case moves only its own axis.
    CGPoint target = contentOffset();
    using P = UICollectionViewScrollPosition;
    switch (position) {
        // The item lands just under the inset: a top of 500 with an inset of 88 gives 412.
        case P::top: target.y = f.minY() - in.top; break;
        case P::centeredVertically: target.y = f.midY() - size.height / 2; break;
        case P::bottom: target.y = f.maxY() - size.height + in.bottom; break;
        case P::left: target.x = f.minX() - in.left; break;
        case P::centeredHorizontally: target.x = f.midX() - size.width / 2; break;
        case P::right: target.x = f.maxX() - size.width + in.right; break;
        // Has no target position, so it returns before the clamping below.
        case P::none: scrollRectToVisible(f, animated); return;
    }
    // Keeps items near the ends from scrolling past the content.
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset({std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)}, animated);
}

void UICollectionView::selectItem(std::optional<IndexPath> p, bool animated, UICollectionViewScrollPosition position) {
    // In single selection even an absent path clears the old one; with multiple selection it
    // changes nothing. The delegate is not told here, only from touchesEnded.
    if (!allowsMultipleSelection) {
        for (const auto& old : selected_)
            if (auto c = cells_.find(old); c != cells_.end()) c->second->setSelected(false);
        selected_.clear();
    }
    if (!p) return;
    selected_.insert(*p);
    if (auto c = cells_.find(*p); c != cells_.end()) c->second->setSelected(true);
    if (position != UICollectionViewScrollPosition::none) scrollToItem(*p, position, animated);
}

void UICollectionView::deselectItem(IndexPath p, bool) {
    selected_.erase(p);
    // An item off screen changes only in selected_; its cell takes the state from there when it is
    // next fetched.
    if (auto c = cells_.find(p); c != cells_.end()) c->second->setSelected(false);
}

bool UICollectionView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    if (&recognizer == &panGestureRecognizer() && swipes_) {
        const auto& pan = panGestureRecognizer();
        // The current point minus the translation is where the pan began: at (120, 300) after
        // moving (-30, 2), it began at (150, 298). If the swipe controller claims it, scrolling
        // does not start.
        const CGPoint now = pan.locationInView(this), t = pan.translationInView(this);
        if (swipes_->claims(pan.velocityInView(this), {now.x - t.x, now.y - t.y})) return false;
    }
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

void UICollectionView::touchesBegan(const std::set<UITouch*>& touches, const UIEvent*) {
    touched_.reset();
    // A tap beside an open row only closes it; one on its buttons is the strip's own.
    if (swipes_ && swipes_->openIndexPath()) {
        const auto strip = swipes_->actionsView();
        const bool onStrip = strip && !touches.empty() &&
                             strip->pointInside((*touches.begin())->locationInView(strip.get()), nullptr);
        if (!onStrip) swipes_->close(true);
        // touched_ is empty at this point, so lifting the finger selects nothing.
        return;
    }
    if (!allowsSelection || touches.empty()) return;
    touched_ = indexPathForItemAtPoint((*touches.begin())->locationInView(this));
    if (touched_)
        if (auto c = cells_.find(*touched_); c != cells_.end()) c->second->setHighlighted(true);
}

void UICollectionView::touchesCancelled(const std::set<UITouch*>&, const UIEvent*) {
    if (touched_)
        if (auto c = cells_.find(*touched_); c != cells_.end()) c->second->setHighlighted(false);
    touched_.reset();
}

void UICollectionView::touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) {
    // Copied first, because touchesCancelled, used here to remove the highlight, also clears
    // touched_.
    const auto started = touched_;
    touchesCancelled(touches, event);
    if (!started || touches.empty() || isDragging()) return;
    // The finger has to lift over the item it went down on.
    if (indexPathForItemAtPoint((*touches.begin())->locationInView(this)) != started) return;
    auto d = delegate.lock();
    if (d && !d->shouldSelectItemAt(*this, *started)) return;
    if (allowsMultipleSelection && selected_.count(*started)) {
        deselectItem(*started, false);
        if (d) d->didDeselectItemAt(*this, *started);
        return;
    }
    // Loops over a copy, since deselectItem erases from selected_. Doing it here reports each
    // deselection; selectItem would clear them silently.
    if (!allowsMultipleSelection)
        for (auto old : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            if (old != *started) {
                deselectItem(old, false);
                if (d) d->didDeselectItemAt(*this, old);
            }
    selectItem(*started, false, UICollectionViewScrollPosition::none);
    if (d) d->didSelectItemAt(*this, *started);
}

}  // namespace UIKit
