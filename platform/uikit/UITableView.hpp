#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/UIScrollView.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "platform/uikit/UITableViewDataSource.hpp"
#include "platform/uikit/UITableViewDelegate.hpp"
#include "platform/uikit/UITableViewHeaderFooterView.hpp"

namespace UIKit {

enum class UITableViewStyle { plain, grouped, insetGrouped };
enum class UITableViewCellSeparatorStyle { none, singleLine };
enum class UITableViewScrollPosition { none, top, middle, bottom };
enum class UITableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };

// The row height that asks the cell for its own size.
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

// A vertical list of rows in sections. Only the rows in the visible bounds exist as cells; rows
// that scroll out go back to a reuse queue per identifier. Rows of automatic height are measured
// when they first show (by their constraints, or their size-that-fits without any) and estimated
// until then. Row changes animate: rows that stay slide to their new places, and with the fade
// (or automatic) style new rows fade in and removed ones fade out; other styles only slide.
class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>()>;
    using HeaderFooterFactory = std::function<std::shared_ptr<UITableViewHeaderFooterView>()>;

    explicit UITableView(const CGRect& frame = {}, UITableViewStyle style = UITableViewStyle::plain);
    ~UITableView() override;
    static std::shared_ptr<UITableView> make(const CGRect& frame = {}, UITableViewStyle style = UITableViewStyle::plain) {
        return std::make_shared<UITableView>(frame, style);
    }
    std::string_view className() const override { return "UITableView"; }

    std::weak_ptr<UITableViewDataSource> dataSource;
    std::weak_ptr<UITableViewDelegate> delegate;
    UITableViewStyle style() const { return style_; }

    CGFloat rowHeight = UITableViewAutomaticDimension;
    CGFloat estimatedRowHeight = 44;
    CGFloat sectionHeaderHeight = UITableViewAutomaticDimension;
    CGFloat sectionFooterHeight = UITableViewAutomaticDimension;
    CGFloat sectionHeaderTopPadding = 0;
    UITableViewCellSeparatorStyle separatorStyle = UITableViewCellSeparatorStyle::singleLine;
    UIEdgeInsets separatorInset{0, 16, 0, 0};
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    std::shared_ptr<UIView> tableHeaderView() const { return headerView_; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<UIView> view);

    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }
    void registerHeaderFooter(const std::string& reuseIdentifier, HeaderFooterFactory factory);
    // A queued cell of the identifier or a new one; an identifier never registered is logged and
    // gives a plain cell.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);
    template <class Cell>
    std::shared_ptr<Cell> dequeue(const std::string& reuseIdentifier, IndexPath indexPath) {
        return std::dynamic_pointer_cast<Cell>(dequeueReusableCell(reuseIdentifier, indexPath));
    }
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& reuseIdentifier);

    int numberOfSections();
    int numberOfRowsInSection(int section);

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertRows(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
    void performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion = {});
    void beginUpdates();
    void endUpdates();
    // New counts; visible cells of rows that stay (old index to new) keep their views and their
    // measured heights. Without an animation the rows are laid out on the next pass; with one, at
    // once in an animation.
    void reloadKeeping(const std::map<IndexPath, IndexPath>& kept, const std::set<IndexPath>& reconfigured,
                       UITableViewRowAnimation animation = UITableViewRowAnimation::none);

    // The shown cells of the rows are configured again by the data source and keep their places;
    // a dequeue for such a row during that call gives its own cell back. Their heights are measured
    // again on the next layout.
    void reconfigureRows(const std::vector<IndexPath>& indexPaths);
    // A shown cell whose content changed size: its row is measured again on the next layout, its
    // old height standing in until then.
    virtual void cellDidInvalidateSize(const UITableViewCell& cell);

    std::shared_ptr<UITableViewCell> cellForRowAt(IndexPath indexPath);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const UITableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(CGPoint point);
    CGRect rectForRowAt(IndexPath indexPath);
    CGRect rectForSection(int section);
    std::shared_ptr<UIView> headerViewForSection(int section);

    void scrollToRow(IndexPath indexPath, UITableViewScrollPosition position, bool animated);

    void selectRow(std::optional<IndexPath> indexPath, bool animated, UITableViewScrollPosition position);
    void deselectRow(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesCancelled(const std::set<UITouch*>& touches, const UIEvent* event) override;

protected:
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const override;
    void contentOffsetDidChange() override { setNeedsLayout(); }

private:
    // Changes named since the last update, in old index paths (inserted rows: new ones).
    struct PendingUpdates {
        std::set<IndexPath> inserted, deleted, reloaded;
        std::set<int> reloadedSections;
        UITableViewRowAnimation animation = UITableViewRowAnimation::none;
    };
    // A cell of a removed row, fading out before it goes back to its queue.
    struct LeavingCell {
        std::shared_ptr<UITableViewCell> cell;
        CGFloat alpha = 1;
        std::uint64_t serial = 0;
    };
    struct SectionLayout {
        CGFloat headerY = 0, headerHeight = 0;
        std::vector<CGFloat> rowY, rowHeight;
        CGFloat footerY = 0, footerHeight = 0;
    };
    void refreshCounts();
    void computeLayout();
    void updateVisible();
    // Measures the rows of automatic height in the area that have only their estimate; whether a
    // height differed from it.
    bool measureRows(const CGRect& area);
    CGFloat heightForRow(IndexPath p, const std::shared_ptr<UITableViewDelegate>& d) const;
    CGFloat measure(UITableViewCell& cell) const;
    CGFloat headerFooterHeight(int section, bool header, const std::shared_ptr<UITableViewDelegate>& d);
    std::shared_ptr<UIView> makeHeaderFooter(int section, bool header, const std::shared_ptr<UITableViewDelegate>& d);
    void recycle(const std::shared_ptr<UITableViewCell>& cell);
    void dropAllVisible();
    void ensureLaidOut();
    void note(const std::vector<IndexPath>& paths, std::set<IndexPath>& into,
              UITableViewRowAnimation animation);
    void applyUpdates();
    std::optional<std::map<IndexPath, IndexPath>> rowsKept(const PendingUpdates& updates);
    void animateRows(std::vector<std::shared_ptr<UITableViewCell>> leaving,
                     const std::set<IndexPath>& appearing, bool fades);
    void finishLeaving(std::uint64_t serial);

    UITableViewStyle style_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFooterFactories_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> queues_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewHeaderFooterView>>> headerFooterQueues_;
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> cells_;
    // Keyed by section; the second of the pair is true for headers.
    std::map<std::pair<int, bool>, std::shared_ptr<UIView>> headerFooters_;
    std::map<IndexPath, CGFloat> measured_;
    // The heights rows had before a change, standing in until they are measured again: a row in
    // view stays where it was instead of shrinking to the estimate and out of view.
    std::map<IndexPath, CGFloat> estimated_;
    void keepHeightsAsEstimates();
    std::vector<int> counts_;
    bool countsValid_ = false;
    std::vector<SectionLayout> layout_;
    CGFloat contentTop_ = 0;
    std::shared_ptr<UIView> headerView_;
    std::shared_ptr<UIView> footerView_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    int updateDepth_ = 0;
    PendingUpdates pending_;
    std::vector<LeavingCell> leaving_;
    std::uint64_t leavingSerial_ = 0;
    bool editing_ = false;
    // The row whose cell is being configured again, and that cell.
    std::optional<std::pair<IndexPath, std::shared_ptr<UITableViewCell>>> reconfiguring_;
    // The row an animated scroll is bound for: rows measured on the way move its end.
    std::optional<std::pair<IndexPath, UITableViewScrollPosition>> scrollingTo_;
    CGFloat scrollTarget(IndexPath p, UITableViewScrollPosition position);
};

}  // namespace UIKit
