/*
 * Shows rows with cells made only where needed and reused through queues kept by identifier. A
 * layout pass goes through updateVisible: computeLayout places every row by its known or estimated
 * height, measureRows replaces estimates in view with real heights, and cells then leave for the
 * queues or are fetched from the data source. Row changes gather in pending_ until applyUpdates
 * maps the old index paths to new ones, or reloads everything when it cannot. Cells, heights and
 * selection are all keyed by index path, so a change of the data must carry them over together.
 */
#include "platform/uikit/UITableView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UITouch.hpp"

namespace UIKit {

namespace {
// In seconds; performBatchUpdates waits just as long before it calls its completion.
constexpr double kRowAnimationDuration = 0.3;

// Searches the whole subtree, since a cell's constraints may sit on its content view or deeper.
// The answer decides whether a view is sized by the layout engine or by sizeThatFits.
bool hasConstraints(const UIView& v) {
    if (!v.constraints().empty()) return true;
    for (const auto& s : v.subviews())
        if (hasConstraints(*s)) return true;
    return false;
}
}  // namespace

UITableView::UITableView(const CGRect& frame, UITableViewStyle style) : UIScrollView(frame), style_(style) {
    alwaysBounceVertical = true;
    setBackgroundColor(style == UITableViewStyle::plain
                           ? UIColor::systemBackground()
                           : UIColor::dynamic(UIColor::fromHex(0xF2F2F7), UIColor::fromHex(0x000000)));
}

UITableView::~UITableView() = default;

// The table's own delegate also receives the scroll events; the one set on the scroll view is used
// only while the table has none.
std::shared_ptr<UIScrollViewDelegate> UITableView::scrollDelegate() const {
    if (auto d = delegate.lock()) return d;
    return UIScrollView::scrollDelegate();
}

// The view's own frame height decides how much room it gets; computeLayout sets its width and
// position.
void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (headerView_) headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    if (headerView_) addSubview(headerView_);
    setNeedsLayout();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (footerView_) footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    if (footerView_) addSubview(footerView_);
    setNeedsLayout();
}

void UITableView::registerCell(const std::string& id, CellFactory factory) { cellFactories_[id] = std::move(factory); }

void UITableView::registerHeaderFooter(const std::string& id, HeaderFooterFactory factory) {
    headerFooterFactories_[id] = std::move(factory);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& id, IndexPath indexPath) {
    // While reconfigureRows asks for this row, the cell on display is handed back as it is,
    // without prepareForReuse, so it is updated in place and stays in the view.
    if (reconfiguring_ && reconfiguring_->first == indexPath && reconfiguring_->second->reuseIdentifier() == id) {
        return reconfiguring_->second;
    }
    auto& queue = queues_[id];
    if (!queue.empty()) {
        auto cell = queue.back();
        queue.pop_back();
        // Selection and highlight belonged to the former row. updateVisible selects the cell again
        // if its new row is selected.
        cell->setSelected(false, false);
        cell->setHighlighted(false, false);
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<UITableViewCell> cell;
    if (auto f = cellFactories_.find(id); f != cellFactories_.end() && f->second) cell = f->second();
    // An unknown identifier, or a factory that returns null, still yields a plain cell, so the
    // data source never gets null from here.
    if (!cell) {
        Foundation::log(Foundation::LogLevel::error, "table view: no cell registered as \"" + id + "\"");
        cell = std::make_shared<UITableViewCell>();
    }
    // recycle picks the queue by this identifier, so the cell must carry it from the start.
    cell->reuseIdentifier_ = id;
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterView(const std::string& id) {
    auto& queue = headerFooterQueues_[id];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto f = headerFooterFactories_.find(id);
    if (f == headerFooterFactories_.end() || !f->second) return nullptr;
    auto view = f->second();
    if (view) view->reuseIdentifier_ = id;
    return view;
}

// Negative counts are taken as zero. Without a data source the table has no sections, and that too
// counts as a valid answer.
void UITableView::refreshCounts() {
    counts_.clear();
    if (auto source = dataSource.lock()) {
        const int sections = std::max(0, source->numberOfSections(*this));
        for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, source->numberOfRowsInSection(*this, s)));
    }
    countsValid_ = true;
}

int UITableView::numberOfSections() {
    if (!countsValid_) refreshCounts();
    return static_cast<int>(counts_.size());
}

int UITableView::numberOfRowsInSection(int section) {
    if (!countsValid_) refreshCounts();
    if (section < 0 || section >= static_cast<int>(counts_.size())) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell) {
    // The superview is how updateVisible and cellForRowAt tell a shown cell from one that is
    // merely held, so a queued cell must not keep it.
    cell->removeFromSuperview();
    queues_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::dropAllVisible() {
    // Serial 0 ends every fade at once, so those cells are queued too.
    finishLeaving(0);
    auto d = delegate.lock();
    for (auto& [p, cell] : cells_) {
        if (d) d->didEndDisplayingCell(*this, *cell, p);
        recycle(cell);
    }
    cells_.clear();
    for (auto& [key, view] : headerFooters_) {
        view->removeFromSuperview();
        // Views without a reuse identifier, such as those makeHeaderFooter builds from a title,
        // are let go, since nothing could ask for them again.
        if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view); hf && !hf->reuseIdentifier().empty())
            headerFooterQueues_[hf->reuseIdentifier()].push_back(hf);
    }
    headerFooters_.clear();
}

// Refreshes rows in place. The measured height becomes an estimate, so a row keeps its present
// size until the next layout measures it again; rows without a cell lose only their measurement.
void UITableView::reconfigureRows(const std::vector<IndexPath>& indexPaths) {
    auto source = dataSource.lock();
    for (const auto& p : indexPaths) {
        if (auto m = measured_.find(p); m != measured_.end()) {
            estimated_[p] = m->second;
            measured_.erase(m);
        }
        auto it = cells_.find(p);
        if (!source || it == cells_.end()) continue;
        auto old = it->second;
        // Lets dequeueReusableCell recognise the request made inside cellForRowAt; it is cleared
        // right after, so later requests go through the queues.
        reconfiguring_.emplace(p, old);
        auto cell = source->cellForRowAt(*this, p);
        reconfiguring_.reset();
        // The data source chose a different cell. The new one has no superview yet, so the next
        // layout displays it like any newly appearing cell.
        if (cell && cell != old) {
            recycle(old);
            cells_[p] = cell;
        } else if (!cell) {
            recycle(old);
            cells_.erase(p);
        }
    }
    setNeedsLayout();
}

void UITableView::cellDidInvalidateSize(const UITableViewCell& cell) {
    const auto p = indexPathForCell(cell);
    // A cell that holds no row here, such as a queued or fading one, has no height to forget.
    if (!p) return;
    if (auto m = measured_.find(*p); m != measured_.end()) {
        estimated_[*p] = m->second;
        measured_.erase(m);
    }
    setNeedsLayout();
}

// An entry in measured_ is what makes measureRows skip a row. Emptying it has every row measured
// again when next in view, while the estimates keep the content from jumping until then.
void UITableView::keepHeightsAsEstimates() {
    for (const auto& [p, h] : measured_) estimated_[p] = h;
    measured_.clear();
}

void UITableView::reloadData() {
    // Nothing tells which new row an old index path now means, so the scroll target and the
    // selection are dropped instead of being carried over.
    scrollingTo_.reset();
    dropAllVisible();
    keepHeightsAsEstimates();
    selected_.clear();
    countsValid_ = false;
    setNeedsLayout();
}

// Carries the table's state over to new data. The map goes from old to new index paths of the rows
// that stay, while the reconfigured set holds new paths; old rows missing from the map are gone.
void UITableView::reloadKeeping(const std::map<IndexPath, IndexPath>& kept,
                                const std::set<IndexPath>& reconfigured, UITableViewRowAnimation animation) {
    const bool animated = animation != UITableViewRowAnimation::none && UIView::areAnimationsEnabled();
    const bool fades = animated && (animation == UITableViewRowAnimation::fade ||
                                    animation == UITableViewRowAnimation::automatic);
    if (scrollingTo_) {
        // A running scroll follows its row to the new index path, and loses its target if the row
        // is gone.
        const auto it = kept.find(scrollingTo_->first);
        if (it == kept.end()) scrollingTo_.reset();
        else scrollingTo_->first = it->second;
    }
    auto d = delegate.lock();
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> moved;
    std::vector<std::shared_ptr<UITableViewCell>> leaving;
    for (auto& [p, cell] : cells_) {
        auto it = kept.find(p);
        if (it != kept.end() && !reconfigured.count(it->second)) {
            // The cell keeps its superview under the new key, so the next layout only moves it,
            // without announcing it to the delegate again.
            moved[it->second] = cell;
            continue;
        }
        if (d) d->didEndDisplayingCell(*this, *cell, p);
        // Fading cells stay subviews until finishLeaving queues them; queued now, they would
        // vanish at once.
        if (fades) leaving.push_back(cell);
        else recycle(cell);
    }
    cells_ = std::move(moved);
    // Rows that stay keep their heights; reloaded ones keep them as estimates until measured again.
    std::map<IndexPath, CGFloat> heights, estimates;
    // Heights of rows that are gone are dropped here, so they cannot be taken for those of other
    // rows now at the same paths. When applyUpdates calls, measured_ is already empty and all
    // heights arrive as estimates.
    for (const auto& [from, to] : kept) {
        if (const auto m = measured_.find(from); m != measured_.end()) {
            (reconfigured.count(to) ? estimates : heights)[to] = m->second;
        } else if (const auto e = estimated_.find(from); e != estimated_.end()) {
            estimates[to] = e->second;
        }
    }
    measured_ = std::move(heights);
    estimated_ = std::move(estimates);
    std::set<IndexPath> selected;
    for (const auto& p : selected_)
        if (auto it = kept.find(p); it != kept.end()) selected.insert(it->second);
    selected_ = std::move(selected);
    for (auto& [key, view] : headerFooters_) view->removeFromSuperview();
    headerFooters_.clear();
    countsValid_ = false;
    setNeedsLayout();
    if (!animated) return;
    std::set<IndexPath> appearing = reconfigured;
    std::set<IndexPath> stays;
    for (const auto& [from, to] : kept) stays.insert(to);
    // Rows of the new data that no old row moved to are new. Counts were invalidated above, so
    // these calls ask the data source afresh.
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRowsInSection(s); ++r)
            if (!stays.count({s, r})) appearing.insert({s, r});
    animateRows(std::move(leaving), appearing, fades);
}

void UITableView::animateRows(std::vector<std::shared_ptr<UITableViewCell>> leaving,
                              const std::set<IndexPath>& appearing, bool fades) {
    // Empty when no shared pointer owns the table; that case is dealt with after the animation
    // starts.
    std::weak_ptr<UITableView> weak = std::static_pointer_cast<UITableView>(weak_from_this().lock());
    // Each run has its own number, so when two runs overlap, the end of the first does not cut
    // short the fades of the second.
    const auto serial = ++leavingSerial_;
    for (auto& cell : leaving) leaving_.push_back({cell, cell->alpha(), serial});
    // Gone rows fade where they were while the rows that stay slide to their places.
    const auto done = [weak, serial](bool) {
        if (auto self = weak.lock()) self->finishLeaving(serial);
    };
    UIView::animate(kRowAnimationDuration, [&] {
        for (auto& cell : leaving) cell->setAlpha(0);
        // Laying out inside the animation block is what makes the remaining rows slide: their new
        // frames are set here.
        layoutIfNeeded();
    }, done);
    if (weak.expired()) finishLeaving(serial);  // nothing could come back to it later
    if (!fades) return;
    std::vector<std::pair<std::shared_ptr<UITableViewCell>, CGFloat>> shown;
    // The layout above has filled cells_ with the new cells. Their own alpha is noted, so the fade
    // ends there and not simply at 1.
    for (const auto& [p, cell] : cells_)
        if (appearing.count(p)) shown.emplace_back(cell, cell->alpha());
    if (shown.empty()) return;
    // Without this unanimated step the fade would have no invisible state to start from.
    UIView::performWithoutAnimation([&] {
        for (auto& [cell, alpha] : shown) cell->setAlpha(0);
    });
    UIView::animate(kRowAnimationDuration, [&] {
        for (auto& [cell, alpha] : shown) cell->setAlpha(alpha);
    });
}

void UITableView::finishLeaving(std::uint64_t serial) {
    std::vector<LeavingCell> done;
    std::erase_if(leaving_, [&](const LeavingCell& l) {
        if (serial != 0 && l.serial != serial) return false;
        done.push_back(l);
        return true;
    });
    for (auto& l : done) {
        // The alpha from before the fade is restored, otherwise the cell would come out of the
        // queue invisible.
        l.cell->setAlpha(l.alpha);
        recycle(l.cell);
    }
}

void UITableView::note(const std::vector<IndexPath>& paths, std::set<IndexPath>& into,
                       UITableViewRowAnimation animation) {
    into.insert(paths.begin(), paths.end());
    // One animation serves the whole batch: the last one given that is not none.
    if (animation != UITableViewRowAnimation::none) pending_.animation = animation;
    // Outside beginUpdates and endUpdates the change is applied at once, so the data source must
    // already reflect it.
    if (updateDepth_ == 0) applyUpdates();
}

void UITableView::reloadRows(const std::vector<IndexPath>& paths, UITableViewRowAnimation animation) {
    note(paths, pending_.reloaded, animation);
}

void UITableView::insertRows(const std::vector<IndexPath>& paths, UITableViewRowAnimation animation) {
    note(paths, pending_.inserted, animation);
}

void UITableView::deleteRows(const std::vector<IndexPath>& paths, UITableViewRowAnimation animation) {
    note(paths, pending_.deleted, animation);
}

void UITableView::reloadSections(const std::vector<int>& sections, UITableViewRowAnimation animation) {
    pending_.reloadedSections.insert(sections.begin(), sections.end());
    // Called without paths, just to record the animation and to apply the change if no batch is
    // open.
    note({}, pending_.reloaded, animation);
}

void UITableView::performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion) {
    beginUpdates();
    if (updates) updates();
    endUpdates();
    // Runs after the row animation's duration whether or not anything was animated, and reports
    // true in each case.
    if (completion) UIAnimationClock::schedule(kRowAnimationDuration, [completion] { completion(true); });
}

void UITableView::beginUpdates() { ++updateDepth_; }

void UITableView::endUpdates() {
    // Only the outermost endUpdates applies the batch. An extra call does not push the depth below
    // zero, which would hold back later batches.
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ > 0) return;
    applyUpdates();
}

// Old index paths of every row that stays, to their new ones; absent when the counts before are
// not known or the data source's new counts do not match the changes.
std::optional<std::map<IndexPath, IndexPath>> UITableView::rowsKept(const PendingUpdates& u) {
    auto source = dataSource.lock();
    if (!source || !countsValid_) return std::nullopt;
    const int sections = source->numberOfSections(*this);
    // Changes are known only by rows and reloaded sections, so a different number of sections
    // cannot be matched up.
    if (sections != static_cast<int>(counts_.size())) return std::nullopt;
    std::map<IndexPath, IndexPath> kept;
    for (int s = 0; s < sections; ++s) {
        // Rows of a reloaded section are left out of the map, so their cells are fetched anew and
        // their number may change freely.
        if (u.reloadedSections.count(s)) continue;
        std::vector<int> stay, places;
        // Deletions use the old numbering, insertions the new one. Of four rows with row 1 deleted
        // and one inserted at 0, the old rows 0, 2 and 3 stay and the new places 1, 2 and 3 are
        // free, which gives 0 to 1, 2 to 2 and 3 to 3.
        for (int r = 0; r < counts_[static_cast<std::size_t>(s)]; ++r)
            if (!u.deleted.count({s, r})) stay.push_back(r);
        const int count = source->numberOfRowsInSection(*this, s);
        for (int r = 0; r < count; ++r)
            if (!u.inserted.count({s, r})) places.push_back(r);
        // In that example a data source that now reports five rows would leave four places for
        // three rows, so the change is not trusted and the table reloads.
        if (stay.size() != places.size()) return std::nullopt;
        for (std::size_t i = 0; i < stay.size(); ++i) kept[{s, stay[i]}] = {s, places[i]};
    }
    return kept;
}

void UITableView::applyUpdates() {
    // Emptied before the data source or delegate is asked anything, so changes they note meanwhile
    // start a new set.
    const PendingUpdates updates = std::exchange(pending_, {});
    const auto kept = rowsKept(updates);
    if (!kept) {
        reloadData();
        layoutIfNeeded();
        return;
    }
    std::set<IndexPath> reconfigured;
    // Reloads are given in old index paths and translated here; a row that was also deleted, or
    // whose section is reloaded, drops out.
    for (const auto& p : updates.reloaded)
        if (auto it = kept->find(p); it != kept->end()) reconfigured.insert(it->second);
    // Heights are asked again, as the rows may have changed size.
    keepHeightsAsEstimates();
    reloadKeeping(*kept, reconfigured, updates.animation);
    // Laid out before returning, so the cells match the new data when the caller goes on.
    layoutIfNeeded();
}

void UITableView::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

CGFloat UITableView::measure(UITableViewCell& cell) const {
    const CGFloat width = bounds().size.width;
    // The width comes first, since the height of wrapped content depends on it.
    cell.setFrame({0, 0, width, cell.bounds().size.height});
    CGFloat h = 0;
    if (!cell.measuresBySizeThatFits && hasConstraints(cell)) {
        // The width is binding while the height is as small as the constraints allow.
        h = cell.contentView().systemLayoutSizeFittingSize({width, 0}, UILayoutPriorityRequired,
                                                           UILayoutPriorityFittingSizeLevel).height;
    } else {
        h = cell.sizeThatFits({width, 0}).height;
    }
    // Rounded up so that content is not cut off: 60.2 becomes 61. A cell that reports no height
    // gets 44.
    return h > 0 ? std::ceil(h) : 44;
}

// The most specific source wins: the delegate, the fixed row height, the measured height, the
// row's own estimate, the table's estimate, then 44. A negative delegate answer or rowHeight
// counts as not set.
CGFloat UITableView::heightForRow(IndexPath p, const std::shared_ptr<UITableViewDelegate>& d) const {
    if (d)
        if (auto h = d->heightForRowAt(const_cast<UITableView&>(*this), p); h && *h >= 0) return *h;
    if (rowHeight >= 0) return rowHeight;
    if (auto it = measured_.find(p); it != measured_.end()) return it->second;
    if (auto it = estimated_.find(p); it != estimated_.end()) return it->second;
    return estimatedRowHeight > 0 ? estimatedRowHeight : 44;
}

// A view from the delegate goes before a title from the data source; with neither, the section
// shows nothing there.
std::shared_ptr<UIView> UITableView::makeHeaderFooter(int section, bool header, const std::shared_ptr<UITableViewDelegate>& d) {
    if (d)
        if (auto v = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section))
            return v;
    auto source = dataSource.lock();
    if (!source) return nullptr;
    const auto title = header ? source->titleForHeaderInSection(*this, section) : source->titleForFooterInSection(*this, section);
    if (!title) return nullptr;
    auto v = std::make_shared<UITableViewHeaderFooterView>();
    v->textLabel().setText(*title);
    return v;
}

CGFloat UITableView::headerFooterHeight(int section, bool header, const std::shared_ptr<UITableViewDelegate>& d) {
    if (d)
        if (auto h = header ? d->heightForHeaderInSection(*this, section) : d->heightForFooterInSection(*this, section);
            h && *h >= 0)
            return *h;
    const CGFloat fixed = header ? sectionHeaderHeight : sectionFooterHeight;
    if (fixed >= 0) return fixed;
    const bool hasView = d && (header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section));
    auto source = dataSource.lock();
    const bool hasTitle = source && (header ? source->titleForHeaderInSection(*this, section).has_value()
                                            : source->titleForFooterInSection(*this, section).has_value());
    if (hasView) {
        auto v = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
        const CGFloat h = hasConstraints(*v) ? v->systemLayoutSizeFittingSize({bounds().size.width, 0}, UILayoutPriorityRequired,
                                                                               UILayoutPriorityFittingSizeLevel)
                                                   .height
                                             : v->sizeThatFits({bounds().size.width, 0}).height;
        // A negative fitting height is taken as zero, and updateVisible shows no view at zero
        // height.
        return std::max<CGFloat>(0, h);
    }
    if (hasTitle) return style_ == UITableViewStyle::plain ? 28 : 38;
    // In a plain table a section without header or footer takes no room; the other styles keep a
    // gap of 18.
    return style_ == UITableViewStyle::plain ? 0 : 18;
}

// Places everything from top to bottom and keeps the positions in layout_. Below a table header of
// 50, in a section without a header, two rows of 44 start at 50 and 94 and the section footer at
// 138. It uses whatever heights are known, so it has to run again after measureRows reports a
// change.
void UITableView::computeLayout() {
    if (!countsValid_) refreshCounts();
    auto d = delegate.lock();
    layout_.clear();
    CGFloat y = 0;
    if (headerView_) y += headerView_->frame().size.height;
    contentTop_ = y;
    for (int s = 0; s < static_cast<int>(counts_.size()); ++s) {
        SectionLayout sec;
        sec.headerY = y;
        sec.headerHeight = headerFooterHeight(s, true, d);
        // The padding comes only with a header, so sections without one follow each other
        // directly.
        if (sec.headerHeight > 0) y += sec.headerHeight + sectionHeaderTopPadding;
        for (int r = 0; r < counts_[static_cast<std::size_t>(s)]; ++r) {
            const CGFloat h = heightForRow({s, r}, d);
            sec.rowY.push_back(y);
            sec.rowHeight.push_back(h);
            y += h;
        }
        sec.footerY = y;
        sec.footerHeight = headerFooterHeight(s, false, d);
        y += sec.footerHeight;
        layout_.push_back(std::move(sec));
    }
    if (footerView_) {
        CGRect f = footerView_->frame();
        // Placed below the last section, with the table's width and its own height.
        footerView_->setFrame({0, y, bounds().size.width, f.size.height});
        y += f.size.height;
    }
    if (headerView_) headerView_->setFrame({0, 0, bounds().size.width, headerView_->frame().size.height});
    // Set on each pass, so the scroll range follows as estimates give way to real heights.
    setContentSize({bounds().size.width, y});
}

// Measures the rows that layout_ places in the area and answers whether one differs from the
// height used there. It does not move anything: after true, the caller must run computeLayout.
bool UITableView::measureRows(const CGRect& area) {
    auto source = dataSource.lock();
    // A fixed row height leaves nothing to measure.
    if (!source || rowHeight >= 0) return false;
    auto d = delegate.lock();
    const CGFloat width = bounds().size.width;
    bool changed = false;
    for (std::size_t s = 0; s < layout_.size(); ++s) {
        const auto& sec = layout_[s];
        for (std::size_t r = 0; r < sec.rowY.size(); ++r) {
            const IndexPath p{static_cast<int>(s), static_cast<int>(r)};
            const CGRect rect{0, sec.rowY[r], width, sec.rowHeight[r]};
            if (!rect.overlaps(area) || measured_.count(p)) continue;
            if (d && d->heightForRowAt(*this, p)) continue;
            // A cell made here for a row out of view goes back to its queue at the next layout.
            auto& cell = cells_[p];
            // Kept in cells_, so updateVisible shows this same cell instead of asking the data
            // source again.
            if (!cell) cell = source->cellForRowAt(*this, p);
            if (!cell) {
                cells_.erase(p);
                continue;
            }
            const CGFloat h = measure(*cell);
            measured_[p] = h;
            estimated_.erase(p);
            // An estimate that proves right needs no new layout.
            if (h != sec.rowHeight[r]) changed = true;
        }
    }
    return changed;
}

void UITableView::updateVisible() {
    auto source = dataSource.lock();
    auto d = delegate.lock();
    const CGFloat width = bounds().size.width;
    // Real heights can bring more rows into view: in a height of 440, ten rows estimated at 44
    // fill it, but if they measure 22, ten more appear and need measuring. The rounds are capped
    // at four.
    for (int round = 0; round < 4; ++round) {
        computeLayout();
        if (!measureRows(bounds())) break;
    }
    // Cells out of view go back to their queues.
    const CGRect visible = bounds();
    auto rectOf = [&](const IndexPath& p) -> std::optional<CGRect> {
        if (p.section < 0 || p.section >= static_cast<int>(layout_.size())) return std::nullopt;
        const auto& sec = layout_[static_cast<std::size_t>(p.section)];
        if (p.item < 0 || p.item >= static_cast<int>(sec.rowY.size())) return std::nullopt;
        return CGRect{0, sec.rowY[static_cast<std::size_t>(p.item)], width, sec.rowHeight[static_cast<std::size_t>(p.item)]};
    };
    for (auto it = cells_.begin(); it != cells_.end();) {
        const auto r = rectOf(it->first);
        // A row that no longer exists has no rectangle, so its cell goes the same way as one out
        // of view.
        if (r && r->overlaps(visible)) { ++it; continue; }
        // Cells made only for measuring were never shown, so the delegate does not hear of their
        // end.
        if (it->second->superviewPointer() == this && d) d->didEndDisplayingCell(*this, *it->second, it->first);
        recycle(it->second);
        it = cells_.erase(it);
    }
    if (!source) return;
    for (std::size_t s = 0; s < layout_.size(); ++s) {
        const auto& sec = layout_[s];
        for (std::size_t r = 0; r < sec.rowY.size(); ++r) {
            const IndexPath p{static_cast<int>(s), static_cast<int>(r)};
            const CGRect rect{0, sec.rowY[r], width, sec.rowHeight[r]};
            if (!rect.overlaps(visible)) continue;
            auto& cell = cells_[p];
            if (!cell) cell = source->cellForRowAt(*this, p);
            if (!cell) {
                cells_.erase(p);
                continue;
            }
            cell->setFrame(rect);
            // Set on each pass, so a changed separator style reaches cells already on display.
            cell->drawsSeparator_ = separatorStyle != UITableViewCellSeparatorStyle::none;
            // A cell without this table as its superview is just appearing. It takes on its row's
            // selection before the delegate sees it, and the delegate is told once per appearance,
            // not on every layout.
            if (cell->superviewPointer() != this) {
                cell->setSelected(selected_.count(p) > 0, false);
                if (d) d->willDisplayCell(*this, *cell, p);
                // Goes to the back, so section headers and footers stay above the rows.
                insertSubview(cell, 0);
            }
        }
        // Section headers and footers in view.
        for (bool header : {true, false}) {
            const CGFloat y = header ? sec.headerY : sec.footerY;
            const CGFloat h = header ? sec.headerHeight : sec.footerHeight;
            const auto key = std::make_pair(static_cast<int>(s), header);
            const CGRect rect{0, y, width, h};
            auto found = headerFooters_.find(key);
            if (h <= 0 || !rect.overlaps(visible)) {
                if (found != headerFooters_.end()) {
                    found->second->removeFromSuperview();
                    headerFooters_.erase(found);
                }
                continue;
            }
            if (found == headerFooters_.end()) {
                auto v = makeHeaderFooter(static_cast<int>(s), header, d);
                if (!v) continue;
                found = headerFooters_.emplace(key, v).first;
                addSubview(v);
            }
            found->second->setFrame(rect);
        }
    }
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    updateVisible();
    // Rows measured on the way to a row move where the scroll ends.
    if (scrollingTo_ && !isScrollAnimating()) scrollingTo_.reset();
    if (scrollingTo_) {
        const auto [row, position] = *scrollingTo_;
        // Only the vertical target moves; the horizontal offset stays as it is.
        retargetAnimatedScroll({contentOffset().x, scrollTarget(row, position)});
    }
}

// Lookups that read layout_ and cells_ call this first. Invalid counts force a pass even if none
// was requested, since the stored positions belong to the old data.
void UITableView::ensureLaidOut() {
    if (needsLayout() || !countsValid_) {
        setNeedsLayout();
        layoutIfNeeded();
    }
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAt(IndexPath p) {
    ensureLaidOut();
    auto it = cells_.find(p);
    // A cell held only from measuring is not on display yet and counts as absent.
    return it == cells_.end() || it->second->superviewPointer() != this ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    ensureLaidOut();
    std::vector<std::shared_ptr<UITableViewCell>> r;
    for (auto& [p, c] : cells_) r.push_back(c);
    return r;
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows() {
    ensureLaidOut();
    std::vector<IndexPath> r;
    for (auto& [p, c] : cells_) r.push_back(p);
    return r;
}

// Starts no layout pass, so cellDidInvalidateSize can look up a cell without setting one off.
std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const {
    for (const auto& [p, c] : cells_)
        if (c.get() == &cell) return p;
    return std::nullopt;
}

// Only the height matters, not the horizontal position. A row owns its top edge but not its bottom
// one: of rows at 0 and 44, each 44 high, y = 44 hits the second. Points on headers, footers or
// gaps give nothing.
std::optional<IndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
    ensureLaidOut();
    for (std::size_t s = 0; s < layout_.size(); ++s) {
        const auto& sec = layout_[s];
        for (std::size_t r = 0; r < sec.rowY.size(); ++r)
            if (point.y >= sec.rowY[r] && point.y < sec.rowY[r] + sec.rowHeight[r])
                return IndexPath{static_cast<int>(s), static_cast<int>(r)};
    }
    return std::nullopt;
}

// An index path that does not exist gives the zero rectangle, which scrollToRow relies on to
// recognise it.
CGRect UITableView::rectForRowAt(IndexPath p) {
    ensureLaidOut();
    if (p.section < 0 || p.section >= static_cast<int>(layout_.size())) return CGRect::zero();
    const auto& sec = layout_[static_cast<std::size_t>(p.section)];
    if (p.item < 0 || p.item >= static_cast<int>(sec.rowY.size())) return CGRect::zero();
    return {0, sec.rowY[static_cast<std::size_t>(p.item)], bounds().size.width, sec.rowHeight[static_cast<std::size_t>(p.item)]};
}

CGRect UITableView::rectForSection(int section) {
    ensureLaidOut();
    if (section < 0 || section >= static_cast<int>(layout_.size())) return CGRect::zero();
    const auto& sec = layout_[static_cast<std::size_t>(section)];
    // Reaches from the top of the header to the bottom of the footer, including the padding below
    // the header.
    return {0, sec.headerY, bounds().size.width, sec.footerY + sec.footerHeight - sec.headerY};
}

std::shared_ptr<UIView> UITableView::headerViewForSection(int section) {
    ensureLaidOut();
    auto it = headerFooters_.find({section, true});
    return it == headerFooters_.end() ? nullptr : it->second;
}

// Works out the offset that puts the row at the asked place within the part not covered by insets.
// With a height of 800 and insets of 88 and 34, 678 is visible; a row from 1000 to 1044 then gives
// 912 for top, 595 for middle and 278 for bottom.
CGFloat UITableView::scrollTarget(IndexPath p, UITableViewScrollPosition position) {
    const UIEdgeInsets in = adjustedContentInset();
    const CGFloat visibleHeight = bounds().size.height - in.top - in.bottom;
    const CGRect r = rectForRowAt(p);
    CGFloat y = contentOffset().y;
    switch (position) {
        case UITableViewScrollPosition::top: y = r.minY() - in.top; break;
        case UITableViewScrollPosition::middle: y = r.midY() - in.top - visibleHeight / 2; break;
        case UITableViewScrollPosition::bottom: y = r.maxY() - in.top - visibleHeight; break;
        // Moves by the least that brings the row into view, and not at all if it is there already.
        case UITableViewScrollPosition::none:
            if (r.minY() < y + in.top) y = r.minY() - in.top;
            else if (r.maxY() > y + in.top + visibleHeight) y = r.maxY() - in.top - visibleHeight;
            break;
    }
    const CGPoint lo = minimumContentOffset(), hi = maximumContentOffset();
    // Rows near the ends may not reach the asked place, since the offset stays within the scroll
    // range.
    return std::clamp(y, lo.y, hi.y);
}

void UITableView::scrollToRow(IndexPath p, UITableViewScrollPosition position, bool animated) {
    // A missing row leaves the scroll position alone.
    if (const CGRect r = rectForRowAt(p); r.isEmpty() && r.origin == CGPoint{}) return;
    // Rows not yet in view have only their estimate: the rows that the scroll brings into view are
    // measured first, until the target no longer moves, so the row lands where it was asked to.
    CGFloat y = scrollTarget(p, position);
    for (int round = 0; round < 8; ++round) {
        // Measures the rows at the destination, not those now in view, since their heights are
        // what shifts the target. At most eight rounds are made.
        if (!measureRows({0, y, bounds().size.width, bounds().size.height})) break;
        computeLayout();
        y = scrollTarget(p, position);
    }
    // The target of an earlier scroll is dropped first, so a layout during this one cannot steer
    // it there. The new target is kept only while an animation runs, for layoutSubviews to adjust.
    scrollingTo_.reset();
    setContentOffset({contentOffset().x, y}, animated);
    if (isScrollAnimating()) scrollingTo_.emplace(p, position);
    setNeedsLayout();
    layoutIfNeeded();
}

// Selects from code and tells the delegate nothing; touchesEnded makes those calls itself. Without
// an index path it clears a single selection and leaves a multiple one as it is.
void UITableView::selectRow(std::optional<IndexPath> p, bool animated, UITableViewScrollPosition position) {
    if (!allowsMultipleSelection) {
        for (const auto& old : selected_)
            if (auto c = cells_.find(old); c != cells_.end()) c->second->setSelected(false, animated);
        selected_.clear();
    }
    if (!p) return;
    // A row out of view is only recorded; updateVisible selects its cell when it appears.
    selected_.insert(*p);
    if (auto c = cells_.find(*p); c != cells_.end()) c->second->setSelected(true, animated);
    if (position != UITableViewScrollPosition::none) scrollToRow(*p, position, animated);
}

void UITableView::deselectRow(IndexPath p, bool animated) {
    selected_.erase(p);
    if (auto c = cells_.find(p); c != cells_.end()) c->second->setSelected(false, animated);
}

std::optional<IndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected this is the first in index path order, not the latest one chosen.
    return *selected_.begin();
}

void UITableView::touchesBegan(const std::set<UITouch*>& touches, const UIEvent*) {
    touched_.reset();
    if (!allowsSelection || touches.empty()) return;
    touched_ = indexPathForRowAtPoint((*touches.begin())->locationInView(this));
    if (!touched_) return;
    auto d = delegate.lock();
    // A row the delegate refuses to highlight is forgotten, so lifting the finger will not select
    // it either.
    if (d && !d->shouldHighlightRowAt(*this, *touched_)) {
        touched_.reset();
        return;
    }
    if (auto c = cells_.find(*touched_); c != cells_.end()) c->second->setHighlighted(true, false);
}

void UITableView::touchesCancelled(const std::set<UITouch*>&, const UIEvent*) {
    if (touched_)
        if (auto c = cells_.find(*touched_); c != cells_.end()) c->second->setHighlighted(false, false);
    touched_.reset();
}

void UITableView::touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) {
    // Copied first, because touchesCancelled, which removes the highlight, also resets touched_.
    const auto started = touched_;
    touchesCancelled(touches, event);
    if (!started || touches.empty() || isDragging()) return;
    // The finger must lift on the row it went down on; anywhere else selects nothing.
    if (indexPathForRowAtPoint((*touches.begin())->locationInView(this)) != started) return;
    auto d = delegate.lock();
    std::optional<IndexPath> target = started;
    // The delegate may send the selection to another row, or prevent it by answering nothing.
    if (d) target = d->willSelectRowAt(*this, *started);
    if (!target) return;
    // With multiple selection a tap on a selected row takes it out again.
    if (allowsMultipleSelection && selected_.count(*target)) {
        deselectRow(*target, false);
        if (d) d->didDeselectRowAt(*this, *target);
        return;
    }
    // Done before selectRow, which would clear the old rows without telling the delegate. The loop
    // runs over a copy, since deselectRow erases from selected_.
    if (!allowsMultipleSelection)
        for (auto old : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            if (old != *target) {
                deselectRow(old, false);
                if (d) d->didDeselectRowAt(*this, old);
            }
    selectRow(*target, false, UITableViewScrollPosition::none);
    // A tap on the row already selected is reported again in single selection, without a
    // deselection before it.
    if (d) d->didSelectRowAt(*this, *target);
}

}  // namespace UIKit
