/*
 * Drives table and collection views inside a real window and checks which cells exist, where they
 * lie and what they show. Small data sources count or label the cells they hand out, so a test can
 * tell a reused or kept cell from a new one. Layout happens on layoutIfNeeded or as part of a
 * scroll or update, after which frames, offsets and index paths are compared with worked-out
 * numbers. By default changes finish at once; tests that look at a transition midway switch the
 * global animation clock to stepped, advance it by hand and switch it back before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UICollectionViewDelegateFlowLayout.hpp"
#include "platform/uikit/UICollectionViewDiffableDataSource.hpp"
#include "platform/uikit/UICollectionViewFlowLayout.hpp"
#include "platform/uikit/UITableViewDiffableDataSource.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace ListViewTests {
using namespace UIKit;

namespace {

// Tells new cells from recycled ones: the constructor counts objects ever made, while reuses
// counts how often this one object came back from the queue.
struct CountingCell : UITableViewCell {
    // Shared by every test in the process, so a test that reads it sets it to zero first.
    static inline int created = 0;
    int reuses = 0;
    std::string value;
    CountingCell() { ++created; }
    void prepareForReuse() override { ++reuses; }
};

// Rows whose height is their number times ten, measured through size-that-fits.
struct SizedCell : UITableViewCell {
    CGFloat wanted = 44;
    // The offered width is handed back unchanged and only the height is the cell's own. It matters
    // in tables that leave rowHeight unset, where rows are measured.
    CGSize sizeThatFits(CGSize size) const override { return {size.width, wanted}; }
};

// One entry in counts is one section, so the default is a single section of 100 rows. Each cell is
// labelled "section:row", which shows whether a recycled cell was filled again for its new place.
struct Rows : UITableViewDataSource {
    std::vector<int> counts{100};
    int configured = 0;
    int numberOfSections(UITableView&) override { return static_cast<int>(counts.size()); }
    int numberOfRowsInSection(UITableView&, int s) override { return counts[static_cast<std::size_t>(s)]; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
        ++configured;
        auto cell = view.dequeue<CountingCell>("Row", p);
        cell->value = std::to_string(p.section) + ":" + std::to_string(p.row());
        return cell;
    }
};

// Keeps every selection in order, so a test can see both which row was chosen and that nothing
// further was.
struct Selection : UITableViewDelegate {
    std::vector<IndexPath> selected;
    void didSelectRowAt(UITableView&, IndexPath p) override { selected.push_back(p); }
};

// Gives each test its own visible 320 by 480 window. It leaves the clock mode alone, so a test
// that changes the mode has to restore it itself.
class ListTest : public ::testing::Test {
protected:
    ListTest() : window({0, 0, 320, 480}) { window.setHidden(false); }
    UIWindow window;
};

}  // namespace

TEST_F(ListTest, TableMakesCellsOnlyForVisibleRowsAndReusesThem) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    table->registerClass<CountingCell>("Row");
    auto rows = std::make_shared<Rows>();
    table->dataSource = rows;
    window.addSubview(table);
    // Cells are made during layout, not when the table is added, so the count starts here.
    CountingCell::created = 0;
    window.layoutIfNeeded();
    // 440 / 44 = 10 rows fit exactly; the row that starts at 440 only touches the edge and gets no
    // cell.
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(table->contentSize().height, 4400);
    const int madeAtFirst = CountingCell::created;
    EXPECT_EQ(madeAtFirst, 10);
    // Jumps 2200 points, far enough that none of the first ten rows stays in view and all ten
    // cells have to be recycled.
    table->setContentOffset({0, 44 * 50});
    window.layoutIfNeeded();
    const auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.front(), IndexPath::forRow(50, 0));
    EXPECT_EQ(CountingCell::created, madeAtFirst) << "scrolled-in rows reuse the cells that scrolled out";
    auto cell = std::dynamic_pointer_cast<CountingCell>(table->cellForRowAt(IndexPath::forRow(55, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->value, "0:55");
    // One trip through the queue means exactly one prepareForReuse, even though the cell moved 50
    // rows.
    EXPECT_EQ(cell->reuses, 1);
    EXPECT_EQ(cell->frame(), (CGRect{0, 55 * 44, 320, 44}));
    // A row outside the visible range has no cell, and asking for it does not create one.
    EXPECT_EQ(table->cellForRowAt(IndexPath::forRow(0, 0)), nullptr);
    // Points are in content coordinates: 44 * 55 + 3 = 2423 lies three points into row 55.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 44 * 55 + 3}), IndexPath::forRow(55, 0));
}

TEST_F(ListTest, SectionsHeadersAndAutomaticHeights) {
    // Rows are 10, 20, 30 points high by position, so section 0 takes 30 and section 1 takes 60.
    // Only section 1 has a title.
    struct Source : UITableViewDataSource {
        int numberOfSections(UITableView&) override { return 2; }
        int numberOfRowsInSection(UITableView&, int s) override { return s == 0 ? 2 : 3; }
        std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
            auto cell = view.dequeue<SizedCell>("Sized", p);
            cell->wanted = 10.0 * (p.row() + 1);
            return cell;
        }
        std::optional<std::string> titleForHeaderInSection(UITableView&, int s) override {
            if (s == 1) return "Earlier";
            return std::nullopt;
        }
    };
    auto table = UITableView::make({0, 0, 320, 440});
    table->registerClass<SizedCell>("Sized");
    auto source = std::make_shared<Source>();
    table->dataSource = source;
    window.addSubview(table);
    window.layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAt(IndexPath::forRow(1, 0)), (CGRect{0, 10, 320, 20}));
    // Section 1 starts after 10 + 20 and its header of 28.
    EXPECT_EQ(table->rectForRowAt(IndexPath::forRow(0, 1)), (CGRect{0, 58, 320, 10}));
    EXPECT_EQ(table->contentSize().height, 30 + 28 + 60);
    ASSERT_TRUE(table->headerViewForSection(1));
    // A section without a title has neither a header view nor space for one; row 0 of section 0
    // starts at the very top.
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
}

TEST_F(ListTest, TapSelectsARowAndScrollingDoesNot) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    table->registerClass<CountingCell>("Row");
    auto rows = std::make_shared<Rows>();
    auto sel = std::make_shared<Selection>();
    table->dataSource = rows;
    table->delegate = sel;
    window.addSubview(table);
    window.layoutIfNeeded();
    window.sendTouch(1, UITouchPhase::began, {100, 100}, 1);
    window.sendTouch(1, UITouchPhase::ended, {100, 100}, 1.05);
    ASSERT_EQ(sel->selected.size(), 1u);
    // y = 100 falls in the row that spans 88 to 132, which is row 2.
    EXPECT_EQ(sel->selected[0], IndexPath::forRow(2, 0));
    EXPECT_TRUE(table->cellForRowAt(IndexPath::forRow(2, 0))->isSelected());
    double t = 2;
    window.sendTouch(1, UITouchPhase::began, {100, 300}, t);
    // The finger moves up 200 points in 20 steps, from 300 to 100, at times 2.01 to 2.20, and
    // lifts at 2.40. It ends on the spot of the earlier tap, so a second selection there would
    // show up in the count.
    for (int i = 1; i <= 20; ++i) window.sendTouch(1, UITouchPhase::moved, {100, 300.0 - 10 * i}, t += 0.01);
    window.sendTouch(1, UITouchPhase::ended, {100, 100}, t += 0.2);
    EXPECT_EQ(sel->selected.size(), 1u) << "a drag scrolls instead of selecting";
    EXPECT_GT(table->contentOffset().y, 100);
}

TEST_F(ListTest, ScrollToRowPositions) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    // Keeps safe-area insets out of the sums, so the expected offsets follow from row positions
    // and table height alone.
    table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    table->registerClass<CountingCell>("Row");
    auto rows = std::make_shared<Rows>();
    table->dataSource = rows;
    window.addSubview(table);
    struct Case {
        int row;
        UITableViewScrollPosition position;
        CGFloat offset;
    };
    // Row 20 spans 880 to 924: top gives 880, bottom 924 - 440 = 484, middle 902 - 220 = 682. The
    // last two cases are held at the ends of the content: row 99 would ask for 4356 but the limit
    // is 4400 - 440 = 3960, and row 0 at the bottom would ask for -396 and gets 0.
    for (const Case c : {Case{20, UITableViewScrollPosition::top, 880}, Case{20, UITableViewScrollPosition::bottom, 484},
                         Case{20, UITableViewScrollPosition::middle, 682}, Case{99, UITableViewScrollPosition::top, 3960},
                         Case{0, UITableViewScrollPosition::bottom, 0}}) {
        table->scrollToRow(IndexPath::forRow(c.row, 0), c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
    }
}

// Rows that have never been in view only have their estimate; a scroll to a row measures the rows
// it brings into view, so the row lands where it was asked to, animated or not.
TEST_F(ListTest, ScrollToRowLandsOnRowsNotMeasuredYet) {
    // Every row wants 300 points, but the table learns that only by measuring a cell.
    struct Tall : UITableViewDataSource {
        int numberOfSections(UITableView&) override { return 1; }
        int numberOfRowsInSection(UITableView&, int) override { return 30; }
        std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
            auto cell = view.dequeue<SizedCell>("Sized", p);
            cell->wanted = 300;
            return cell;
        }
    };
    struct Case {
        int row;
        UITableViewScrollPosition position;
    };
    // Stepped mode lets the animated scrolls run over the frames of the loop below instead of
    // finishing inside scrollToRow.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    for (const bool animated : {false, true}) {
        for (const Case c : {Case{29, UITableViewScrollPosition::bottom}, Case{29, UITableViewScrollPosition::top},
                             Case{15, UITableViewScrollPosition::bottom}, Case{15, UITableViewScrollPosition::top}}) {
            // Each case needs a new table, since heights measured in one case would make the next
            // one too easy.
            auto table = UITableView::make({0, 0, 320, 440});
            table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
            table->registerClass<SizedCell>("Sized");
            auto source = std::make_shared<Tall>();
            table->dataSource = source;
            window.addSubview(table);
            window.layoutIfNeeded();
            const IndexPath target = IndexPath::forRow(c.row, 0);
            table->scrollToRow(target, c.position, animated);
            // Plays one second of 60 frames. The clock moves before the display link fires, and
            // layout follows each frame so that rows just scrolled in are measured while the
            // scroll is still under way.
            for (int i = 0; i < 60; ++i) {
                UIAnimationClock::advance(1.0 / 60);
                CADisplayLink::step(1.0 / 60);
                table->layoutIfNeeded();
            }
            // Read only after the scroll: measuring changes both the row's position and the
            // content height, so the expected offsets come from the table's final geometry and not
            // from fixed numbers.
            const auto row = table->rectForRowAt(target);
            const auto bottom = table->contentSize().height - 440;
            const auto why = "row " + std::to_string(c.row) + (animated ? " animated" : "");
            EXPECT_EQ(row.height(), 300) << why;
            if (c.position == UITableViewScrollPosition::bottom) {
                EXPECT_EQ(table->contentOffset().y, row.maxY() - 440) << why;
            } else {
                // A row near the end cannot reach the top. For row 29, minY is 300 above the end
                // of the content, while the largest offset is 440 above it, so the latter wins.
                EXPECT_EQ(table->contentOffset().y, std::min(row.minY(), bottom)) << why;
            }
            // The last row therefore lands on the same offset for both positions.
            if (c.row == 29) {
                EXPECT_EQ(table->contentOffset().y, bottom) << why;
            }
            // The window is shared by all cases, so the old table must leave before the next is
            // added.
            table->removeFromSuperview();
        }
    }
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    // Display links are process-wide like the clock, so both are put back for later tests.
    CADisplayLink::reset();
}

// A row configured again or reloaded keeps its height until it is measured again, so a tall row in
// view stays in view (an estimate would move it out, and nothing would measure it back).
TEST_F(ListTest, ARowChangedInViewKeepsItsPlaceUntilMeasuredAgain) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    table->registerClass<SizedCell>("Sized");
    // The cell provider captures this by reference, so raising it takes effect the next time the
    // row is configured.
    CGFloat tall = 2000;
    auto source = UITableViewDiffableDataSource<int, std::string>::make(
        table, [&](UITableView& view, IndexPath p, const std::string& item) {
            auto cell = view.dequeue<SizedCell>("Sized", p);
            cell->wanted = item == "tall" ? tall : 50;
            return cell;
        });
    window.addSubview(table);
    NSDiffableDataSourceSnapshot<int, std::string> snap;
    snap.appendSections({0});
    snap.appendItems({"a", "b", "tall"});
    source->apply(snap, false);
    table->scrollToRow(IndexPath::forRow(2, 0), UITableViewScrollPosition::bottom, false);
    // Heights are 50 + 50 + 2000 = 2100. At offset 1660 the tall row alone fills the view.
    ASSERT_EQ(table->contentOffset().y, 2100 - 440);
    for (const bool reload : {false, true}) {
        // Each pass makes the row 10 higher, 2010 and then 2020, so a height merely kept from
        // before would fail the content size check. The offset has to stay at 1660 because the
        // growth is below it.
        tall += 10;
        if (reload) snap.reloadItems({"tall"});
        else snap.reconfigureItems({"tall"});
        source->apply(snap, false);
        window.layoutIfNeeded();
        EXPECT_EQ(table->contentSize().height, 100 + tall) << "reload " << reload;
        EXPECT_EQ(table->contentOffset().y, 2100 - 440) << "reload " << reload;
        EXPECT_TRUE(table->cellForRowAt(IndexPath::forRow(2, 0))) << "reload " << reload;
    }
}

TEST_F(ListTest, DiffableTableKeepsCellsOfRowsThatStay) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    table->registerClass<CountingCell>("Row");
    // Counts calls of the provider, which is how the test sees which rows were configured.
    int provided = 0;
    auto source = UITableViewDiffableDataSource<int, std::string>::make(
        table, [&](UITableView& view, IndexPath p, const std::string& item) {
            ++provided;
            auto cell = view.dequeue<CountingCell>("Row", p);
            cell->value = item;
            return cell;
        });
    window.addSubview(table);
    NSDiffableDataSourceSnapshot<int, std::string> snap;
    snap.appendSections({0});
    snap.appendItems({"a", "b", "c"});
    source->apply(snap, false);
    EXPECT_EQ(provided, 3);
    auto cellB = table->cellForRowAt(IndexPath::forRow(1, 0));
    // The list goes from a, b, c to new, a, b. Only "new" lacks a cell; "b" moves from row 1 to
    // row 2 and takes its cell along, to y = 2 * 44 = 88.
    snap.insertItemsBefore({"new"}, "a");
    snap.deleteItems({"c"});
    source->apply(snap, true);
    EXPECT_EQ(provided, 4) << "only the new row is configured";
    EXPECT_EQ(table->cellForRowAt(IndexPath::forRow(2, 0)), cellB);
    EXPECT_EQ(cellB->frame().origin.y, 88);
    // An item that keeps its place is configured again only when named like this, which costs one
    // more provider call.
    snap.reconfigureItems({"b"});
    source->apply(snap, false);
    EXPECT_EQ(provided, 5);
    EXPECT_EQ(source->itemIdentifierForIndexPath(IndexPath::forRow(0, 0)), "new");
    EXPECT_EQ(source->indexPathForItemIdentifier("b"), IndexPath::forRow(2, 0));
    // An index path past the end gives an empty result, not an error.
    EXPECT_FALSE(source->itemIdentifierForIndexPath(IndexPath::forRow(7, 0)));
}

TEST(Snapshot, EditingOperations) {
    NSDiffableDataSourceSnapshot<std::string, int> s;
    s.appendItems({1});
    EXPECT_EQ(s.numberOfItems(), 0) << "no section to append to";
    s.appendSections({"pinned", "today", "older"});
    s.appendItems({1, 2}, "today");
    // With no section named, items go to the last one, here "older".
    s.appendItems({3, 4});
    // An item identifier exists once per snapshot, so appending 2 again moves it out of "today".
    s.appendItems({2}, "pinned");
    EXPECT_EQ(s.itemIdentifiersInSection("today"), (std::vector<int>{1}));
    EXPECT_EQ(s.itemIdentifiersInSection("pinned"), (std::vector<int>{2}));
    s.moveSectionAfter("pinned", "older");
    EXPECT_EQ(s.sectionIdentifiers(), (std::vector<std::string>{"today", "older", "pinned"}));
    s.insertItemsAfter({7, 8}, 3);
    EXPECT_EQ(s.itemIdentifiersInSection("older"), (std::vector<int>{3, 7, 8, 4}));
    s.deleteSections({"today"});
    // With "today" gone, "older" becomes section 0 and holds 3, 7, 8, 4, which puts 8 at position
    // 2.
    EXPECT_EQ(s.indexPathForItem(8), (IndexPath{0, 2}));
    // This index counts across sections: four items in "older" come first, so 2, the first in
    // "pinned", has index 4.
    EXPECT_EQ(s.indexOfItem(2), 4);
    // Item 1 was deleted along with its section.
    EXPECT_FALSE(s.indexPathForItem(1));
}

namespace {
// Serves as data source and, where a test also sets it as delegate, as the source of item sizes.
struct Tiles : UICollectionViewDataSource, UICollectionViewDelegateFlowLayout {
    int count = 30;
    int configured = 0;
    int numberOfItemsInSection(UICollectionView&, int) override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& view, IndexPath p) override {
        ++configured;
        return view.dequeueReusableCell("Tile", p);
    }
    // Makes the first tile narrow, so that a layout assuming equal widths would put every later
    // tile in the wrong place.
    std::optional<CGSize> sizeForItemAt(UICollectionView&, UICollectionViewLayout&, IndexPath p) override {
        if (p.item == 0) return CGSize{24, 58};
        return CGSize{200, 58};
    }
};
}  // namespace

TEST_F(ListTest, HorizontalFlowLayoutPlacesTilesInARow) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    layout->minimumInteritemSpacing = 10;
    auto strip = UICollectionView::make({0, 0, 320, 58}, layout);
    strip->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    strip->registerClass<UICollectionViewCell>("Tile");
    auto tiles = std::make_shared<Tiles>();
    tiles->count = 4;
    strip->dataSource = tiles;
    strip->delegate = tiles;
    window.addSubview(strip);
    window.layoutIfNeeded();
    // Horizontal flow: the line spacing (10 by default) separates the columns of one row.
    EXPECT_EQ(strip->layoutAttributesForItemAt({0, 1})->frame, (CGRect{34, 0, 200, 58}));
    EXPECT_EQ(strip->contentSize(), (CGSize{24 + 3 * 200 + 3 * 10, 58}));
    // The tiles start at 0, 34, 244 and 454, so the fourth lies beyond the 320 points in view.
    EXPECT_EQ(strip->visibleCells().size(), 3u);
    strip->scrollToItem({0, 3}, UICollectionViewScrollPosition::right, false);
    // The last tile ends with the content at 654, so aligning it right gives 654 - 320 = 334.
    EXPECT_EQ(strip->contentOffset().x, strip->contentSize().width - 320);
    EXPECT_EQ(strip->indexPathsForVisibleItems().back(), (IndexPath{0, 3}));
}

TEST_F(ListTest, VerticalFlowLayoutWrapsAndReuses) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    // No delegate is set in this test, so the size comes from here and not from Tiles.
    layout->itemSize = {100, 100};
    layout->minimumInteritemSpacing = 10;
    layout->minimumLineSpacing = 10;
    layout->sectionInset = {0, 0, 0, 0};
    auto grid = UICollectionView::make({0, 0, 320, 480}, layout);
    grid->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::never);
    int created = 0;
    // Registering a factory instead of a class lets the test count the cells that are made.
    grid->registerCell("Tile", [&] {
        ++created;
        return std::make_shared<UICollectionViewCell>();
    });
    auto tiles = std::make_shared<Tiles>();
    grid->dataSource = tiles;
    window.addSubview(grid);
    window.layoutIfNeeded();
    // Three per row (3 * 100 + 2 * 10 = 320), ten rows.
    EXPECT_EQ(grid->layoutAttributesForItemAt({0, 4})->frame, (CGRect{110, 110, 100, 100}));
    EXPECT_EQ(grid->contentSize().height, 10 * 100 + 9 * 10);
    const int first = created;
    EXPECT_EQ(first, 15);  // five rows touch the 480 points
    grid->setContentOffset({0, 550});
    window.layoutIfNeeded();
    // At 550 rows 5 to 9 are in view and none of the first five, so their cells can be recycled;
    // the margin allows one more row of three.
    EXPECT_LE(created, first + 3);
    EXPECT_EQ(grid->indexPathsForVisibleItems().front(), (IndexPath{0, 15}));
    // x = 115 is in the second column and y = 555 in row 5, so the item is 5 * 3 + 1 = 16.
    EXPECT_EQ(grid->indexPathForItemAtPoint({115, 555}), (IndexPath{0, 16}));
}

TEST_F(ListTest, DiffableCollectionAppliesAndCompletes) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    auto strip = UICollectionView::make({0, 0, 320, 58}, layout);
    strip->registerClass<UICollectionViewCell>("Tile");
    int provided = 0;
    auto source = UICollectionViewDiffableDataSource<int, int>::make(strip, [&](UICollectionView& v, IndexPath p, const int&) {
        ++provided;
        return v.dequeueReusableCell("Tile", p);
    });
    window.addSubview(strip);
    NSDiffableDataSourceSnapshot<int, int> snap;
    snap.appendSections({0});
    snap.appendItems({1, 2});
    bool done = false;
    source->apply(snap, true, [&] { done = true; });
    EXPECT_TRUE(done) << "headless: at once";
    EXPECT_EQ(strip->numberOfItemsInSection(0), 2);
    snap.deleteItems({1});
    source->apply(snap);
    // Deleting item 1 leaves item 2 with the cell it had, so the provider is not asked again.
    EXPECT_EQ(provided, 2);
    EXPECT_EQ(strip->numberOfItemsInSection(0), 1);
}

namespace {
// Rows that show their item; the test edits the items and names the change.
struct Items : UITableViewDataSource {
    std::vector<std::string> items;
    int numberOfSections(UITableView&) override { return 1; }
    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(items.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
        auto cell = view.dequeue<CountingCell>("Row", p);
        cell->value = items[static_cast<std::size_t>(p.row())];
        return cell;
    }
};

// Reads the labels of the visible rows from top to bottom. It works only for tables whose cells
// are all CountingCells, as the cast result is used unchecked.
std::vector<std::string> shownValues(UITableView& table) {
    std::vector<std::string> r;
    for (const auto& p : table.indexPathsForVisibleRows())
        r.push_back(std::dynamic_pointer_cast<CountingCell>(table.cellForRowAt(p))->value);
    return r;
}
}  // namespace

TEST_F(ListTest, RowChangesKeepEachCellWithItsRow) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    table->registerClass<CountingCell>("Row");
    auto items = std::make_shared<Items>();
    items->items = {"a", "b", "c", "d"};
    table->dataSource = items;
    window.addSubview(table);
    window.layoutIfNeeded();
    const auto cellC = table->cellForRowAt(IndexPath::forRow(2, 0));
    table->selectRow(IndexPath::forRow(3, 0), false, UITableViewScrollPosition::none);

    // Deletes and reloads name old rows, inserts new ones.
    table->beginUpdates();
    items->items = {"new", "a", "c", "d*"};
    table->insertRows({IndexPath::forRow(0, 0)}, UITableViewRowAnimation::automatic);
    // Old row 1 is "b". For "c", old row 2, one row less and one more above it leaves it at row 2.
    table->deleteRows({IndexPath::forRow(1, 0)}, UITableViewRowAnimation::fade);
    table->reloadRows({IndexPath::forRow(3, 0)}, UITableViewRowAnimation::none);
    table->endUpdates();
    EXPECT_EQ(shownValues(*table), (std::vector<std::string>{"new", "a", "c", "d*"}));
    EXPECT_EQ(table->cellForRowAt(IndexPath::forRow(2, 0)), cellC) << "the row that stays keeps its cell";
    // The selected row was reloaded and also ends at 3 - 1 + 1 = 3, so the selection stays with
    // it.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(3, 0));
    EXPECT_EQ(table->subviews().size(), 4u) << "headless, nothing is left fading";

    items->items = {"a", "c", "d*"};
    table->deleteRows({IndexPath::forRow(0, 0)}, UITableViewRowAnimation::fade);
    EXPECT_EQ(shownValues(*table), (std::vector<std::string>{"a", "c", "d*"}));
    // Outside a batch, a change is applied by the call itself; "c" moves up from row 2 to row 1
    // with its cell.
    EXPECT_EQ(table->cellForRowAt(IndexPath::forRow(1, 0)), cellC);

    // Changes that do not add up to the data source's counts reload everything.
    items->items = {"x", "y"};
    // Three rows plus one insert would make four, but the data source now reports two.
    table->insertRows({IndexPath::forRow(0, 0)}, UITableViewRowAnimation::fade);
    EXPECT_EQ(shownValues(*table), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ListTest, InTheWindowRowsFadeInAndOutWhileTheOthersSlide) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    table->registerClass<CountingCell>("Row");
    auto items = std::make_shared<Items>();
    items->items = {"a", "b", "c"};
    table->dataSource = items;
    window.addSubview(table);
    window.layoutIfNeeded();
    // Switched only after the first layout, so the initial rows are in place without a transition.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    const auto cellB = table->cellForRowAt(IndexPath::forRow(1, 0));
    const auto cellC = table->cellForRowAt(IndexPath::forRow(2, 0));

    int completions = 0;
    items->items = {"a", "c"};
    table->performBatchUpdates(
        [&] { table->deleteRows({IndexPath::forRow(1, 0)}, UITableViewRowAnimation::fade); },
        [&](bool) { ++completions; });
    EXPECT_EQ(cellC->frame().origin.y, 44) << "the model is at the end";
    // The transition takes 0.3 s, so this is its midpoint.
    UIAnimationClock::advance(0.15);
    EXPECT_EQ(cellB->superviewPointer(), table.get()) << "the gone row stays while it fades";
    EXPECT_NEAR(presentationState(*cellB).alpha, 0.5, 1e-9);
    // The centre of "c" moves from 88 + 22 = 110 to 44 + 22 = 66, and halfway is 88.
    EXPECT_NEAR(presentationState(*cellC).center.y, (110 + 66) / 2.0, 1e-9);
    // y = 50 lies in the old place of "b", whose cell is still there, and in the new place of "c".
    // The leaving row must not catch the touch.
    const auto touched = table->hitTest({10, 50}, nullptr);
    EXPECT_TRUE(touched && touched->isDescendant(*cellC)) << "touches go to the row's new place";
    // 0.35 s in total is past the end, so the faded cell is taken out and the completion runs
    // once.
    UIAnimationClock::advance(0.2);
    EXPECT_EQ(cellB->superviewPointer(), nullptr);
    // Full alpha has to be restored before reuse, or the next row to get this cell would be
    // invisible.
    EXPECT_EQ(cellB->alpha(), 1) << "back in the queue as it was";
    EXPECT_EQ(completions, 1);

    // The automatic style fades a new row in.
    items->items = {"new", "a", "c"};
    table->insertRows({IndexPath::forRow(0, 0)}, UITableViewRowAnimation::automatic);
    const auto fresh = table->cellForRowAt(IndexPath::forRow(0, 0));
    ASSERT_TRUE(fresh);
    // The model alpha is already at its final value; only the presentation state shows the fade.
    EXPECT_EQ(fresh->alpha(), 1);
    UIAnimationClock::advance(0.15);
    EXPECT_NEAR(presentationState(*fresh).alpha, 0.5, 1e-9);
    EXPECT_NEAR(presentationState(*cellC).center.y, (66 + 110) / 2.0, 1e-9);

    // Reloading everything mid-fade leaves no row behind.
    items->items = {"c"};
    // Starts while the insert above is still halfway, so reloadData has to clear away rows from
    // two unfinished changes.
    table->deleteRows({IndexPath::forRow(0, 0), IndexPath::forRow(1, 0)}, UITableViewRowAnimation::fade);
    table->reloadData();
    window.layoutIfNeeded();
    // Only the cell for "c" may remain; a cell left fading would raise the count.
    EXPECT_EQ(table->subviews().size(), 1u);
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    EXPECT_EQ(shownValues(*table), (std::vector<std::string>{"c"}));
}

TEST_F(ListTest, AnAnimatedSnapshotChangesRowsWithTheDefaultRowAnimation) {
    auto table = UITableView::make({0, 0, 320, 440});
    table->rowHeight = 44;
    table->registerClass<CountingCell>("Row");
    auto source = UITableViewDiffableDataSource<int, std::string>::make(
        table, [](UITableView& view, IndexPath p, const std::string& item) {
            auto cell = view.dequeue<CountingCell>("Row", p);
            cell->value = item;
            return cell;
        });
    window.addSubview(table);
    NSDiffableDataSourceSnapshot<int, std::string> snap;
    snap.appendSections({0});
    snap.appendItems({"a"});
    source->apply(snap, false);
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    // The two styles differ in what shows at the midpoint: a fading row is at half alpha, one
    // without animation is fully there from the start.
    for (auto style : {UITableViewRowAnimation::automatic, UITableViewRowAnimation::none}) {
        source->defaultRowAnimation = style;
        snap.insertItemsBefore({"new"}, "a");
        source->apply(snap, true);
        UIAnimationClock::advance(0.15);
        const auto fresh = table->cellForRowAt(IndexPath::forRow(0, 0));
        ASSERT_TRUE(fresh);
        EXPECT_NEAR(presentationState(*fresh).alpha, style == UITableViewRowAnimation::none ? 1 : 0.5, 1e-9);
        // Lets the transition finish; the unanimated delete below then brings the list back to "a"
        // alone for the next style.
        UIAnimationClock::advance(0.2);
        snap.deleteItems({"new"});
        source->apply(snap, false);
    }
    UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
}

}  // namespace ListViewTests
