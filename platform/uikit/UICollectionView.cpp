#include "platform/uikit/UICollectionView.hpp"

#include <algorithm>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UITouch.hpp"

namespace UIKit {

namespace {
std::string supplementaryKey(const std::string& kind, const std::string& id) { return kind + "\n" + id; }
}  // namespace

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame) {
    setCollectionViewLayout(std::move(layout));
    setBackgroundColor(UIColor::systemBackground());
}

UICollectionView::~UICollectionView() {
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

std::shared_ptr<UIScrollViewDelegate> UICollectionView::scrollDelegate() const {
    if (auto d = delegate.lock()) return d;
    return UIScrollView::scrollDelegate();
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout) {
    if (!layout) return;
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    layout_->invalidateLayout();
}

void UICollectionView::registerCell(const std::string& id, CellFactory factory) { cellFactories_[id] = std::move(factory); }

void UICollectionView::registerSupplementaryView(const std::string& kind, const std::string& id,
                                                 SupplementaryFactory factory) {
    supplementaryFactories_[supplementaryKey(kind, id)] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(const std::string& id, IndexPath) {
    auto& queue = queues_[id];
    if (!queue.empty()) {
        auto view = std::dynamic_pointer_cast<UICollectionViewCell>(queue.back());
        queue.pop_back();
        if (view) {
            view->prepareForReuse();
            return view;
        }
    }
    std::shared_ptr<UICollectionViewCell> cell;
    if (auto f = cellFactories_.find(id); f != cellFactories_.end() && f->second) cell = f->second();
    if (!cell) {
        Foundation::log(Foundation::LogLevel::error, "collection view: no cell registered as \"" + id + "\"");
        cell = std::make_shared<UICollectionViewCell>();
    }
    cell->reuseIdentifier_ = id;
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
    return view;
}

void UICollectionView::refreshCounts() {
    counts_.clear();
    auto source = dataSource.lock();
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
    view->removeFromSuperview();
    queues_[key].push_back(view);
}

void UICollectionView::dropAllVisible() {
    auto d = delegate.lock();
    for (auto& [path, cell] : cells_) {
        if (d) d->didEndDisplayingCell(*this, *cell, path);
        recycle(cell, cell->reuseIdentifier());
    }
    cells_.clear();
    for (auto& [key, view] : supplementaries_) recycle(view, supplementaryKey(key.first, view->reuseIdentifier()));
    supplementaries_.clear();
}

void UICollectionView::reloadData() {
    dropAllVisible();
    countsValid_ = false;
    selected_.clear();
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadKeeping(const std::map<IndexPath, IndexPath>& kept, const std::set<IndexPath>& reconfigured) {
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> moved;
    auto d = delegate.lock();
    for (auto& [path, cell] : cells_) {
        auto it = kept.find(path);
        if (it != kept.end() && !reconfigured.count(it->second)) {
            moved[it->second] = cell;
            continue;
        }
        if (d) d->didEndDisplayingCell(*this, *cell, path);
        recycle(cell, cell->reuseIdentifier());
    }
    cells_ = std::move(moved);
    for (auto& [key, view] : supplementaries_) recycle(view, supplementaryKey(key.first, view->reuseIdentifier()));
    supplementaries_.clear();
    std::set<IndexPath> selected;
    for (const auto& p : selected_)
        if (auto it = kept.find(p); it != kept.end()) selected.insert(it->second);
    selected_ = std::move(selected);
    countsValid_ = false;
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadItems(const std::vector<IndexPath>& paths) {
    std::map<IndexPath, IndexPath> kept;
    for (const auto& [p, cell] : cells_) kept[p] = p;
    reloadKeeping(kept, {paths.begin(), paths.end()});
}

void UICollectionView::insertItems(const std::vector<IndexPath>&) {
    if (batchDepth_ == 0) reloadData();
}

void UICollectionView::deleteItems(const std::vector<IndexPath>&) {
    if (batchDepth_ == 0) reloadData();
}

void UICollectionView::performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion) {
    ++batchDepth_;
    if (updates) updates();
    --batchDepth_;
    reloadData();
    layoutIfNeeded();
    if (completion) UIAnimationClock::schedule(0.3, [completion] { completion(true); });
}

void UICollectionView::prepareLayoutIfNeeded() {
    if (!countsValid_) refreshCounts();
    if (layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layout_->invalid_ = true;
    if (!layout_->invalid_) return;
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
    auto source = dataSource.lock();
    auto d = delegate.lock();
    const auto elements = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<IndexPath> wantedCells;
    std::set<std::pair<std::string, IndexPath>> wantedSupplementary;
    for (const auto& a : elements) {
        if (a.category == UICollectionElementCategory::cell) wantedCells.insert(a.indexPath);
        else wantedSupplementary.insert({a.elementKind, a.indexPath});
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wantedCells.count(it->first)) { ++it; continue; }
        if (d) d->didEndDisplayingCell(*this, *it->second, it->first);
        recycle(it->second, it->second->reuseIdentifier());
        it = cells_.erase(it);
    }
    for (auto it = supplementaries_.begin(); it != supplementaries_.end();) {
        if (wantedSupplementary.count(it->first)) { ++it; continue; }
        recycle(it->second, supplementaryKey(it->first.first, it->second->reuseIdentifier()));
        it = supplementaries_.erase(it);
    }
    if (!source) return;
    std::vector<std::shared_ptr<UICollectionReusableView>> front;
    for (const auto& a : elements) {
        if (a.category == UICollectionElementCategory::cell) {
            auto& cell = cells_[a.indexPath];
            const bool fresh = !cell;
            if (fresh) {
                cell = source->cellForItemAt(*this, a.indexPath);
                if (!cell) {
                    cells_.erase(a.indexPath);
                    continue;
                }
                cell->setSelected(selected_.count(a.indexPath) > 0);
            }
            cell->applyLayoutAttributes(a);
            if (fresh) {
                if (d) d->willDisplayCell(*this, *cell, a.indexPath);
                insertSubview(cell, 0);
            }
        } else {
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
            }
            view->applyLayoutAttributes(a);
            if (a.zIndex > 0) front.push_back(view);
        }
    }
    for (auto& v : front) bringSubviewToFront(*v);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAt(IndexPath p) {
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

std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const {
    for (const auto& [p, c] : cells_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

std::optional<IndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
    prepareLayoutIfNeeded();
    for (const auto& a : layout_->layoutAttributesForElementsInRect({point.x, point.y, 1, 1}))
        if (a.category == UICollectionElementCategory::cell && a.frame.contains(point)) return a.indexPath;
    return std::nullopt;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::supplementaryView(const std::string& kind, IndexPath p) {
    layoutIfNeeded();
    auto it = supplementaries_.find({kind, p});
    return it == supplementaries_.end() ? nullptr : it->second;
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
    CGPoint target = contentOffset();
    using P = UICollectionViewScrollPosition;
    switch (position) {
        case P::top: target.y = f.minY() - in.top; break;
        case P::centeredVertically: target.y = f.midY() - size.height / 2; break;
        case P::bottom: target.y = f.maxY() - size.height + in.bottom; break;
        case P::left: target.x = f.minX() - in.left; break;
        case P::centeredHorizontally: target.x = f.midX() - size.width / 2; break;
        case P::right: target.x = f.maxX() - size.width + in.right; break;
        case P::none: scrollRectToVisible(f, animated); return;
    }
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset({std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)}, animated);
}

void UICollectionView::selectItem(std::optional<IndexPath> p, bool animated, UICollectionViewScrollPosition position) {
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
    if (auto c = cells_.find(p); c != cells_.end()) c->second->setSelected(false);
}

void UICollectionView::touchesBegan(const std::set<UITouch*>& touches, const UIEvent*) {
    touched_.reset();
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
    const auto started = touched_;
    touchesCancelled(touches, event);
    if (!started || touches.empty() || isDragging()) return;
    if (indexPathForItemAtPoint((*touches.begin())->locationInView(this)) != started) return;
    auto d = delegate.lock();
    if (d && !d->shouldSelectItemAt(*this, *started)) return;
    if (allowsMultipleSelection && selected_.count(*started)) {
        deselectItem(*started, false);
        if (d) d->didDeselectItemAt(*this, *started);
        return;
    }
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
