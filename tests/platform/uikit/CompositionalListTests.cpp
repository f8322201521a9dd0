/*
 * Drives a list-style collection view from data to pixels: snapshots describe sections and items,
 * a diffable data source applies them, a compositional layout measures and places the views, and
 * synthetic touches work swipes, refresh and menus. The list tests share a fixture whose build()
 * has to run before list or source is used. Animations finish at once unless a test switches the
 * clock to stepped mode and advances it by hand. Touches carry their own timestamps, so gesture
 * speed is set by the test and not by real time. The two snapshot tests need no view at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UICollectionViewCompositionalLayout.hpp"
#include "platform/uikit/UICollectionViewDiffableDataSource.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIRefreshControl.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace CompositionalListTests {
using namespace UIKit;

namespace {

// A row whose height comes from its constraints: a label pinned with insets.
struct Row : UICollectionViewCell {
    // Shared by all tests in the process and never reset, so only the difference between two
    // readings means anything.
    static inline int created = 0;
    std::shared_ptr<UILabel> label = std::make_shared<UILabel>();
    std::string value;
    // Counts how often the cell provider filled this very instance, which shows whether a cell was
    // kept and configured again.
    int configured = 0;
    CGFloat padding = 7;
    // Kept as members so that a test can change a constant after activation and make one row
    // taller.
    std::shared_ptr<NSLayoutConstraint> top, bottom;
    Row() {
        ++created;
        // Without this, constraints derived from the label's frame would compete with the explicit
        // ones below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(label);
        top = label->topAnchor().constraintEqualTo(contentView().topAnchor(), padding);
        // Negative because y grows downwards: the label ends 7 points above the content's bottom,
        // so the row is the label's height plus 14.
        bottom = label->bottomAnchor().constraintEqualTo(contentView().bottomAnchor(), -padding);
        NSLayoutConstraint::activate(
            {top, bottom, label->leadingAnchor().constraintEqualTo(contentView().leadingAnchor()),
             label->trailingAnchor().constraintEqualTo(contentView().trailingAnchor())});
    }
};

// Fixed heights through size-that-fits, no constraints.
struct Header : UICollectionReusableView {
    // Differs from the estimate of 16 given in listSection, so a position based on 30 proves that
    // the header was really measured.
    CGSize sizeThatFits(CGSize size) const override { return {size.width, 30}; }
};
struct Footer : UICollectionReusableView {
    CGSize sizeThatFits(CGSize size) const override { return {size.width, 16}; }
};

using Source = UICollectionViewDiffableDataSource<int, std::string>;

// Builds one section with a header and a footer. The configuration is taken by value, so the
// changes made here never reach the caller's copy.
std::shared_ptr<NSCollectionLayoutSection> listSection(
    const NSCollectionLayoutEnvironment& env, bool pinHeaders,
    UICollectionLayoutListConfiguration config = UICollectionLayoutListConfiguration()) {
    config.showsSeparators = false;
    config.backgroundColor = UIColor::clear();
    auto section = NSCollectionLayoutSection::list(config, env);
    NSCollectionLayoutBoundarySupplementaryItem header(
        {NSCollectionLayoutDimension::fractionalWidth(1), NSCollectionLayoutDimension::estimated(16)},
        UICollectionElementKindSectionHeader, NSRectAlignment::top);
    // Only the header is given this flag; the footer always scrolls with its rows.
    header.pinToVisibleBounds = pinHeaders;
    // Keeps the header above the rows it covers while pinned; the pinning test checks this through
    // the order of subviews.
    header.zIndex = 1000;
    NSCollectionLayoutBoundarySupplementaryItem footer(
        {NSCollectionLayoutDimension::fractionalWidth(1), NSCollectionLayoutDimension::estimated(16)},
        UICollectionElementKindSectionFooter, NSRectAlignment::bottom);
    section->boundarySupplementaryItems = {header, footer};
    return section;
}

// Holds the window, the list, its data source and the touch clock for one test. Tests that need
// only the window may skip build(), and then list and source stay null.
class CompositionalList : public ::testing::Test {
  protected:
    CompositionalList() : window({0, 0, 320, 480}) { window.setHidden(false); }
    // Pending animations are finished first, while the window and the list still exist, since
    // members are destroyed after this body. The clock is static, so a stepped mode left behind
    // would stall animations in the next test.
    ~CompositionalList() override {
        UIAnimationClock::finishAll();
        UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
    }

    void build(bool pinHeaders = true,
               UICollectionLayoutListConfiguration config = UICollectionLayoutListConfiguration()) {
        // The layout keeps this callback and runs it after build() has returned, so both values
        // are captured by copy. The section index is ignored, which gives every section the same
        // look.
        auto layout = UICollectionViewCompositionalLayout::make(
            [pinHeaders, config](int, const NSCollectionLayoutEnvironment& env) {
                return listSection(env, pinHeaders, config);
            });
        list = UICollectionView::make({0, 0, 320, 440}, layout);
        // The identifiers registered here must match the strings used in the two providers below.
        list->registerClass<Row>("Row");
        list->registerSupplementaryClass<Header>(UICollectionElementKindSectionHeader, "Header");
        list->registerSupplementaryClass<Footer>(UICollectionElementKindSectionFooter, "Footer");
        // Runs for new items and again for reconfigured ones; in the second case dequeue hands
        // back the cell already in place, so its configured count grows. The fixture-wide count
        // goes up on each run.
        source = Source::make(list, [this](UICollectionView& view, IndexPath p, const std::string& item) {
            auto cell = view.dequeue<Row>("Row", p);
            cell->value = item;
            cell->label->setText(item);
            ++cell->configured;
            ++provided;
            return cell;
        });
        source->supplementaryViewProvider = [](UICollectionView& view, const std::string& kind, IndexPath p) {
            return view.dequeueReusableSupplementaryView(
                kind, kind == UICollectionElementKindSectionHeader ? "Header" : "Footer", p);
        };
        window.addSubview(list);
    }

    // Names items by section and position, so rows(2, 3) yields 0.0 to 0.2 and 1.0 to 1.2. That
    // keeps identifiers unique across sections, and a larger snapshot repeats those of a smaller
    // one: rows(1, 3) after rows(1, 2) only adds 0.2.
    static NSDiffableDataSourceSnapshot<int, std::string> rows(int sections, int perSection) {
        NSDiffableDataSourceSnapshot<int, std::string> snap;
        for (int s = 0; s < sections; ++s) {
            snap.appendSections({s});
            std::vector<std::string> items;
            for (int i = 0; i < perSection; ++i) items.push_back(std::to_string(s) + "." + std::to_string(i));
            snap.appendItems(items, s);
        }
        return snap;
    }

    // Gives null when the list has no cell for the path, so tests that depend on the row being
    // shown check it or fail here.
    std::shared_ptr<Row> row(IndexPath p) { return std::dynamic_pointer_cast<Row>(list->cellForItemAt(p)); }

    // Sends one finger along a straight line at about 120 moves a second, with at least two moves.
    // A drag of 0.5 seconds becomes 60 moves. With lift false the finger stays down, and the
    // caller continues the same touch from t.
    void drag(CGPoint from, CGPoint to, double seconds, bool lift = true) {
        const int steps = std::max(2, static_cast<int>(seconds * 120));
        window.sendTouch(1, UITouchPhase::began, from, t);
        for (int i = 1; i <= steps; ++i) {
            t += seconds / steps;
            // Each point is computed from the start and not added up, so the last move lands on
            // the target: from 300 to 160 in 60 steps, step 30 is at 230.
            window.sendTouch(1, UITouchPhase::moved,
                             {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, t);
        }
        // The lift has the time and place of the last move, so the finger leaves without a pause.
        if (lift) window.sendTouch(1, UITouchPhase::ended, to, t);
        // Puts a second between gestures; after a drag without lift it is a second in which the
        // finger rests.
        t += 1;
    }

    UIWindow window;
    std::shared_ptr<UICollectionView> list;
    std::shared_ptr<Source> source;
    int provided = 0;
    // Touch time in seconds. It only moves forward, and tests that send touches by hand have to
    // advance it themselves.
    double t = 1;
};

}  // namespace

TEST(SectionSnapshot, TreeExpansionAndDeletion) {
    NSDiffableDataSourceSectionSnapshot<std::string> s;
    s.append({"root"});
    s.append({"a", "b"}, std::string("root"));
    s.append({"a1"}, std::string("a"));
    // The parent does not exist, so the item is dropped: x is absent from the list checked next.
    s.append({"x"}, std::string("missing"));
    // Items come depth first, so a1 follows its parent a and precedes a's sibling b.
    EXPECT_EQ(s.items(), (std::vector<std::string>{"root", "a", "a1", "b"}));
    EXPECT_EQ(s.visibleItems(), (std::vector<std::string>{"root"}))
        << "children show only under expanded parents";
    s.expand({"root"});
    EXPECT_EQ(s.visibleItems(), (std::vector<std::string>{"root", "a", "b"}));
    // Levels count from the root at 0: a is 1 and a1 is 2. It stays hidden because a itself is
    // still collapsed.
    EXPECT_EQ(s.level("a1"), 2);
    EXPECT_EQ(s.parent("a1"), "a");
    EXPECT_FALSE(s.isVisible("a1"));
    s.insertAfter({"c"}, "a");
    EXPECT_EQ(s.children("root"), (std::vector<std::string>{"a", "c", "b"}));
    // This would close a loop from root through a and a1 back to root, so the call leaves the tree
    // as it was.
    s.append({"root"}, std::string("a1"));
    EXPECT_EQ(s.parent("root"), std::nullopt) << "an item never moves under its own descendant";

    s.deleteItems({"a"});
    EXPECT_FALSE(s.contains("a1")) << "deleting an item deletes its descendants";
    EXPECT_EQ(s.items(), (std::vector<std::string>{"root", "c", "b"}));
    // The expanded state belongs to the identifier.
    s.deleteItems({"root"});
    EXPECT_TRUE(s.items().empty());
    s.append({"root"});
    EXPECT_TRUE(s.isExpanded("root"));
    s.collapse({"root"});
    EXPECT_FALSE(s.isExpanded("root"));
}

TEST(Snapshot, LargeListsStayConsistent) {
    NSDiffableDataSourceSnapshot<int, int> snap;
    snap.appendSections({0, 1, 2});
    std::vector<int> many;
    for (int i = 0; i < 5000; ++i) many.push_back(i);
    snap.appendItems(many, 1);
    // An identifier lives in one place only, so appending known items moves them. The total stays
    // 5000 and section 0 now holds 4999 and 7.
    snap.appendItems({4999, 7}, 0);
    EXPECT_EQ(snap.numberOfItems(), 5000);
    EXPECT_EQ(snap.indexPathForItem(4999), (IndexPath{0, 0}));
    // Item 8 stood at index 8 until 7 left the section ahead of it.
    EXPECT_EQ(snap.indexPathForItem(8), (IndexPath{1, 7}));
    snap.moveSectionAfter(0, 2);
    EXPECT_EQ(snap.sectionIdentifiers(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(snap.indexPathForItem(7), (IndexPath{2, 1}));
    // Takes the section's 4998 items along, which leaves the two that were moved to section 0
    // earlier.
    snap.deleteSections({1});
    EXPECT_EQ(snap.numberOfItems(), 2);
    EXPECT_FALSE(snap.indexPathForItem(100));
    snap.replaceItemsInSection(0, {1, 2, 3});
    EXPECT_EQ(snap.itemIdentifiersInSection(0), (std::vector<int>{1, 2, 3}));
    // The result is the identifier, not the position: the sections are now 2 and 0, so section 0
    // stands at index 1.
    EXPECT_EQ(snap.sectionIdentifierForSectionContainingItem(2), 0);
}

TEST_F(CompositionalList, ListSectionsMeasureRowsHeadersAndFooters) {
    build(false);
    source->apply(rows(2, 3), false);
    // Rows: 7 + the label's line + 7; headers 30, footers 16, from their own sizes.
    const auto first = list->layoutAttributesForItemAt({0, 0});
    ASSERT_TRUE(first);
    const CGFloat rowHeight = row({0, 0})->bounds().size.height;
    EXPECT_GT(rowHeight, 20);
    EXPECT_NE(rowHeight, 44) << "the estimate gave way to the measured height";
    EXPECT_EQ(first->frame.origin.y, 30);
    EXPECT_EQ(list->supplementaryView(UICollectionElementKindSectionFooter, {0, 0})->frame().origin.y,
              30 + 3 * rowHeight);
    EXPECT_EQ(list->supplementaryView(UICollectionElementKindSectionHeader, {1, 0})->frame().origin.y,
              30 + 3 * rowHeight + 16);
    // With rows 34 high, for example, a section is 30 + 102 + 16 = 148: the footer starts at 132,
    // the second header at 148, and the content ends at 296.
    EXPECT_EQ(list->contentSize().height, 2 * (30 + 3 * rowHeight + 16));
    // A taller row moves everything below it.
    auto r = row({0, 1});
    // Raises the inset from 7 to 30, hence the 23 extra points below. The item is then
    // reconfigured, and the layout pass is forced so that the frames read next are current.
    r->top->setConstant(30);
    list->reconfigureItems({{0, 1}});
    list->layoutIfNeeded();
    EXPECT_EQ(row({0, 1})->bounds().size.height, rowHeight + 23);
    EXPECT_EQ(row({0, 2})->frame().origin.y, 30 + 2 * rowHeight + 23);
}

TEST_F(CompositionalList, PinnedHeadersStayAtTheTopUntilTheirSectionEnds) {
    build(true);
    source->apply(rows(3, 20), false);
    // Scrolled through once, every row has its measured height.
    for (CGFloat y = 0; y < 3000; y += 300) {
        list->setContentOffset({0, y});
        list->layoutIfNeeded();
    }
    // Where the first section ends: below its footer (footers are never pinned).
    const CGFloat sectionHeight =
        list->layoutAttributesForSupplementaryElement(UICollectionElementKindSectionFooter, {0, 0})
            ->frame.maxY();
    list->setContentOffset({0, 200});
    list->layoutIfNeeded();
    auto header = list->supplementaryView(UICollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header) << "the pinned header is shown though its place scrolled away";
    EXPECT_EQ(header->frame().origin.y, 200 + list->adjustedContentInset().top) << "below the inset";
    EXPECT_EQ(list->subviews().back(), header) << "above the rows";
    // Near the section's end the next header pushes it up.
    list->setContentOffset({0, sectionHeight - 10 - list->adjustedContentInset().top});
    list->layoutIfNeeded();
    header = list->supplementaryView(UICollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().maxY(), sectionHeight);
}

TEST_F(CompositionalList, ScrollingThousandsOfRowsReusesAHandfulOfCells) {
    build(true);
    source->apply(rows(4, 500), false);
    // Both counts are read after the first apply, so the limits below cover what scrolling adds.
    const int before = Row::created;
    const std::size_t views = list->createdViewCount();
    // The content height is read again on each pass because it changes as measured heights replace
    // estimates; a limit stored up front would stop at the wrong place.
    for (CGFloat y = 0; y < list->contentSize().height - 440; y += 151) {
        list->setContentOffset({0, y});
        list->layoutIfNeeded();
        ASSERT_LE(list->visibleCells().size(), 20u);
    }
    EXPECT_LE(Row::created - before, 4) << "cells come back from the reuse queue";
    EXPECT_LE(list->createdViewCount() - views, 8u);
    EXPECT_GT(list->contentOffset().y, 20000) << "the estimates gave way as rows were measured";
}

TEST_F(CompositionalList, ApplyingKeepsViewsAndConfiguresOnlyWhatIsNew) {
    build(false);
    auto snap = rows(2, 3);
    source->apply(snap, false);
    const int first = provided;
    auto kept = row({1, 0});
    auto header = list->supplementaryView(UICollectionElementKindSectionHeader, {1, 0});
    // Item 1.0 moves to section position 0, and the insertion then pushes it from index 0 to 1.
    // That is why the kept cell is looked up at {0, 1}.
    snap.moveSectionBefore(1, 0);
    snap.insertItemsBefore({"new"}, "1.0");
    source->apply(snap, true);
    // All seven items are in the new snapshot, yet the provider runs only for the inserted one;
    // moved items keep their cells.
    EXPECT_EQ(provided, first + 1);
    EXPECT_EQ(row({0, 1}), kept);
    EXPECT_EQ(list->supplementaryView(UICollectionElementKindSectionHeader, {0, 0}), header)
        << "sections move with their headers";

    // Reconfigure keeps the cell, reload makes a new one.
    snap.reconfigureItems({"1.0"});
    source->apply(snap, false);
    EXPECT_EQ(row({0, 1}), kept);
    // Once when the cell was first filled and once for the reconfigure; the move in between did
    // not count.
    EXPECT_EQ(kept->configured, 2);
    snap.reloadItems({"1.0"});
    source->apply(snap, false);
    EXPECT_EQ(row({0, 1})->value, "1.0");
}

TEST_F(CompositionalList, CompletionsAlwaysRun) {
    build(false);
    int done = 0;
    // The handlers write to a local variable, so each one must have run before the test body ends.
    source->apply(rows(1, 2), false, [&] { ++done; });
    source->apply(rows(1, 2), true, [&] { ++done; });  // nothing changes
    EXPECT_EQ(done, 2);
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    source->apply(rows(1, 3), true, [&] { ++done; });
    EXPECT_EQ(done, 2) << "after the animation";
    // Window and fixture both let go of the list while the animation is pending; the source stays
    // and still has to deliver the completion.
    list->removeFromSuperview();
    list.reset();
    UIAnimationClock::advance(0.4);
    EXPECT_EQ(done, 3) << "also when the view has gone";
    source->apply(rows(2, 1), false, [&] { ++done; });
    EXPECT_EQ(done, 4);
}

TEST_F(CompositionalList, SectionSnapshotsCollapseAndExpand) {
    build(false);
    NSDiffableDataSourceSnapshot<int, std::string> snap;
    snap.appendSections({0, 1});
    source->apply(snap, false);
    NSDiffableDataSourceSectionSnapshot<std::string> tree;
    tree.append({"root"});
    tree.append({"a", "b", "c"}, std::string("root"));
    source->applySectionSnapshot(tree, 0, false);
    // The tree has four items, but only visible ones become rows.
    EXPECT_EQ(list->numberOfItemsInSection(0), 1) << "a collapsed root hides its children";
    tree.expand({"root"});
    bool completed = false;
    source->applySectionSnapshot(tree, 0, true, [&] { completed = true; });
    // The clock is still in immediate mode, so even an animated apply has completed on return.
    EXPECT_TRUE(completed);
    EXPECT_EQ(list->numberOfItemsInSection(0), 4);
    EXPECT_EQ(row({0, 3})->value, "c");
    EXPECT_TRUE(source->snapshotForSection(0).isExpanded("root"));
    // A whole snapshot that keeps the section's items keeps the tree; one that changes them does not.
    source->apply(source->snapshot(), false);
    EXPECT_EQ(source->snapshotForSection(0).level("a"), 1);
    auto flat = source->snapshot();
    // Removing b changes the section's items, so the tree is replaced by a flat list and a drops
    // from level 1 to 0.
    flat.deleteItems({"b"});
    source->apply(flat, false);
    EXPECT_EQ(source->snapshotForSection(0).level("a"), 0);
    EXPECT_EQ(source->snapshotForSection(1).items().size(), 0u);
}

TEST_F(CompositionalList, InTheWindowChangedRowsSlideAndFade) {
    build(false);
    auto snap = rows(1, 3);
    source->apply(snap, false);
    // Switched only after the first apply, so that the starting rows are in place without an
    // animation.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto gone = row({0, 0});
    auto stays = row({0, 2});
    const CGFloat oldY = stays->frame().origin.y;
    // The rows go from 0.0, 0.1, 0.2 to 0.1, 0.2, 0.3. The kept row slides from index 2 to 1, and
    // the new one takes index 2.
    snap.deleteItems({"0.0"});
    snap.appendItems({"0.3"});
    source->apply(snap, true);
    const CGFloat newY = stays->frame().origin.y;
    EXPECT_LT(newY, oldY) << "the model is at the end";
    UIAnimationClock::advance(0.15);
    EXPECT_EQ(gone->superviewPointer(), list.get()) << "the removed row stays while it fades";
    EXPECT_GT(presentationState(*gone).alpha, 0.2);
    EXPECT_LT(presentationState(*gone).alpha, 0.8);
    // The presentation state gives a centre, so half the height is taken off to get a top edge
    // comparable with the frames.
    const CGFloat shownY = presentationState(*stays).center.y - stays->bounds().size.height / 2;
    EXPECT_GT(shownY, newY);
    EXPECT_LT(shownY, oldY);
    auto fresh = row({0, 2});
    ASSERT_TRUE(fresh);
    EXPECT_LT(presentationState(*fresh).alpha, 0.9) << "the new row fades in";
    // Together with the first step this makes 0.45 seconds, which is past the end of the
    // animation.
    UIAnimationClock::advance(0.3);
    EXPECT_EQ(gone->superviewPointer(), nullptr);
    // The alpha is restored after the fade; a cell left transparent would be invisible when used
    // again.
    EXPECT_EQ(gone->alpha(), 1);
}

TEST_F(CompositionalList, SwipeActionsOpenRunAndClose) {
    std::vector<std::string> ran;
    UICollectionLayoutListConfiguration config;
    config.trailingSwipeActionsConfigurationProvider =
        [&](IndexPath p) -> std::optional<UISwipeActionsConfiguration> {
        // Gives the third row no actions, which the last drag of this test relies on.
        if (p.item == 2) return std::nullopt;
        UISwipeActionsConfiguration c;
        c.actions = {UIContextualAction::make(
                         UIContextualAction::Style::destructive, "Delete",
                         [&ran, p](UIContextualAction& a, UIView&, UIContextualAction::Completion done) {
                             ran.push_back(a.title + std::to_string(p.item));
                             done(true);
                         }),
                     UIContextualAction::make(
                         UIContextualAction::Style::normal, "Pin",
                         [&ran](UIContextualAction& a, UIView&, UIContextualAction::Completion done) {
                             ran.push_back(a.title);
                             done(true);
                         })};
        return c;
    };
    // The configuration is copied here, so the provider has to be set before this call.
    build(false, config);
    source->apply(rows(1, 3), false);
    auto cell = row({0, 0});
    const CGFloat y = cell->frame().midY();
    // A slow drag past half the strip leaves the row open; the list did not scroll.
    drag({300, y}, {160, y}, 0.5);
    EXPECT_EQ(list->indexPathForOpenSwipeActions(), (IndexPath{0, 0}));
    EXPECT_EQ(list->contentOffset().y, 0);
    // The cell opens by shifting its bounds, so the origin's x is the width revealed. Its contents
    // move left while its frame stays in place.
    const CGFloat reveal = cell->bounds().origin.x;
    EXPECT_GE(reveal, 2 * 74) << "two buttons wide";
    // The buttons are drawn in the cell beside its contents, the first one at the edge.
    ASSERT_EQ(cell->subviews().back()->subviews().size(), 2u);
    const auto strip = cell->subviews().back();
    // The strip starts just past the contents in the cell's own coordinates, so it comes into view
    // only as the bounds shift.
    EXPECT_EQ(strip->frame().origin.x, cell->bounds().size.width);
    EXPECT_GT(strip->subviews()[0]->frame().minX(), strip->subviews()[1]->frame().minX());
    // A tap on "Pin" runs it and closes the row.
    const CGPoint pin = strip->subviews()[1]->convertPointTo({10, 10}, nullptr);
    window.sendTouch(1, UITouchPhase::began, pin, t);
    window.sendTouch(1, UITouchPhase::ended, pin, t + 0.05);
    t += 1;
    EXPECT_EQ(ran, (std::vector<std::string>{"Pin"}));
    EXPECT_FALSE(list->indexPathForOpenSwipeActions());
    EXPECT_EQ(cell->bounds().origin.x, 0);
    // A full swipe runs the first action.
    drag({310, y}, {40, y}, 0.3);
    EXPECT_EQ(ran, (std::vector<std::string>{"Pin", "Delete0"}));
    // A short drag springs back; a row without actions scrolls nothing sideways.
    drag({300, y}, {280, y}, 0.5);
    EXPECT_FALSE(list->indexPathForOpenSwipeActions());
    const CGFloat y2 = row({0, 2})->frame().midY();
    drag({300, y2}, {100, y2}, 0.3);
    EXPECT_FALSE(list->indexPathForOpenSwipeActions());
}

TEST_F(CompositionalList, PullToRefreshSendsOnceAndHoldsUntilEnded) {
    build(false);
    source->apply(rows(1, 30), false);
    auto refresh = UIRefreshControl::make();
    int changed = 0;
    refresh->addAction([&](UIControl&) { ++changed; }, UIControlEvents::valueChanged);
    list->setRefreshControl(refresh);
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    // The finger stays down after 100 points, so the loop below goes on with the same pull, from
    // 200 to 460.
    drag({160, 100}, {160, 200}, 0.5, false);
    EXPECT_FALSE(refresh->isRefreshing())
        << "not pulled far enough yet (the content follows less past the edge)";
    for (int i = 1; i <= 60; ++i) {
        t += 0.5 / 60;
        window.sendTouch(1, UITouchPhase::moved, {160, 200 + 260.0 * i / 60}, t);
    }
    window.sendTouch(1, UITouchPhase::moved, {160, 470}, t);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(changed, 1);
    window.sendTouch(1, UITouchPhase::ended, {160, 470}, t + 0.3);
    // While refreshing, the inset includes the spinner's height; taking it off gives the plain
    // inset. The list rests at minus both while refreshing and at minus the plain inset
    // afterwards.
    const CGFloat top = list->adjustedContentInset().top - UIRefreshControl::height;
    // The content settles through display link steps, so the stepped animation clock does not need
    // to be advanced here.
    CADisplayLink::step(2);
    EXPECT_EQ(list->contentOffset().y, -top - UIRefreshControl::height)
        << "the content rests below the spinner";
    EXPECT_EQ(changed, 1);
    refresh->endRefreshing();
    CADisplayLink::step(2);
    EXPECT_EQ(list->contentOffset().y, -top);
    EXPECT_FALSE(refresh->isRefreshing());
}

namespace {

// Offers a menu of two actions and logs each callback, so that tests can compare the exact order.
// The handlers capture this object, which therefore has to outlive the menu.
struct MenuDelegate : UIContextMenuInteractionDelegate {
    std::vector<std::string> log;
    std::shared_ptr<UIView> lifted;
    std::shared_ptr<UIContextMenuConfiguration> configurationForMenuAtLocation(UIContextMenuInteraction&,
                                                                               CGPoint) override {
        return UIContextMenuConfiguration::make(std::nullopt, nullptr, [this](const auto&) {
            return UIMenu::make(
                "", {UIAction::make("Rename", nullptr, [this](UIAction&) { log.push_back("rename"); }),
                     UIAction::make(
                         "Delete", nullptr, [this](UIAction&) { log.push_back("delete"); },
                         UIMenuElementAttributes::destructive)});
        });
    }
    std::shared_ptr<UITargetedPreview> previewForHighlightingMenu(
        UIContextMenuInteraction&, const UIContextMenuConfiguration&) override {
        log.push_back("highlight");
        return lifted ? UITargetedPreview::make(lifted) : nullptr;
    }
    void willEndForConfiguration(UIContextMenuInteraction&, const UIContextMenuConfiguration&,
                                 UIContextMenuInteractionAnimating* animator) override {
        log.push_back("willEnd");
        // The animator may be null, in which case no end is logged. Otherwise the entry is written
        // when the closing animation completes.
        if (animator) animator->addCompletion([this] { log.push_back("ended"); });
    }
};

}  // namespace

TEST_F(CompositionalList, ContextMenusOpenOnALongPressAndRunTheChosenAction) {
    auto target = UIView::make({20, 100, 280, 44});
    window.addSubview(target);
    auto delegate = std::make_shared<MenuDelegate>();
    delegate->lifted = target;
    auto menu = UIContextMenuInteraction::make(delegate);
    target->addInteraction(menu);
    ASSERT_EQ(target->interactions().size(), 1u);
    window.sendTouch(1, UITouchPhase::began, {100, 120}, 0);
    // The finger neither moves nor lifts; the passing of time alone has to trigger the long press.
    window.advanceTouchTime(0.6);
    ASSERT_TRUE(menu->isMenuPresented());
    // The touch at {100, 120} less the target's origin {20, 100}.
    EXPECT_EQ(menu->locationInView(target.get()), (CGPoint{80, 20}));
    window.sendTouch(1, UITouchPhase::ended, {100, 120}, 0.7);
    EXPECT_EQ(menu->menuEntryTitles(), (std::vector<std::string>{"Rename", "Delete"}));
    auto overlay = menu->presentationView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superviewPointer(), &window) << "drawn over the window";
    // The panel sits below the lifted view.
    const auto entries = menu->menuEntryViews();
    // The target covers y from 100 to 144.
    EXPECT_GT(entries[0]->convertPointTo({0, 0}, nullptr).y, 144);
    // A tap on an entry closes the menu and, once it is gone, runs the entry.
    const CGPoint del = entries[1]->convertPointTo({20, 20}, nullptr);
    window.sendTouch(1, UITouchPhase::began, del, 2);
    window.sendTouch(1, UITouchPhase::ended, del, 2.05);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"highlight", "willEnd", "ended", "delete"}));
    EXPECT_FALSE(menu->isMenuPresented());
    EXPECT_FALSE(menu->presentationView());

    // A tap outside closes without an action; the animator's completion waits for the animation.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    delegate->log.clear();
    ASSERT_TRUE(menu->presentMenuAtLocation({10, 10}));
    // Lets the opening animation finish before the tap outside.
    UIAnimationClock::advance(1);
    window.sendTouch(1, UITouchPhase::began, {10, 400}, 5);
    window.sendTouch(1, UITouchPhase::ended, {10, 400}, 5.05);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"highlight", "willEnd"}));
    UIAnimationClock::advance(0.3);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"highlight", "willEnd", "ended"}));
    // No configuration, no menu.
    target->removeInteraction(*menu);
    EXPECT_TRUE(target->interactions().empty());
}

TEST_F(CompositionalList, ScrollDelegateHearsScrolls) {
    struct Scrolls : UICollectionViewDelegate {
        std::vector<CGFloat> offsets;
        void scrollViewDidScroll(UIScrollView& s) override { offsets.push_back(s.contentOffset().y); }
    };
    build(false);
    auto d = std::make_shared<Scrolls>();
    list->delegate = d;
    source->apply(rows(1, 40), false);
    list->setContentInset({12, 0, 0, 0});
    list->setContentOffset({0, 100});
    list->scrollToItem({0, 20}, UICollectionViewScrollPosition::top, false);
    // Exactly two reports, one for each scroll: neither the apply nor the inset change was
    // reported as one.
    ASSERT_EQ(d->offsets.size(), 2u);
    EXPECT_EQ(d->offsets[0], 100);
    EXPECT_EQ(d->offsets[1],
              list->layoutAttributesForItemAt({0, 20})->frame.minY() - list->adjustedContentInset().top)
        << "the row's top under the inset (12 and the safe area)";
}

}  // namespace CompositionalListTests
