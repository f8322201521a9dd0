/*
 * Runs the two subview walkers against view trees: one puts scrolled tables back to offset zero,
 * the other reports the frame of the last image view that matches. The first test parses a
 * Markdown answer and lays it out in real container and table views, while the second builds small
 * trees by hand. In the first, layout has to come before the scroll offsets are set, since the
 * content width checked there results from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/ViewTreeWalkers.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace ViewTreeWalkersTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Container = NormalContainerNodeView<ResponseMarkdownAdapter>;
using Table = TableNodeView<ResponseMarkdownAdapter>;

namespace {

// A view that names itself as the photo picker's image view does.
class ExpandableImageView : public UIView {
  public:
    explicit ExpandableImageView(CGRect frame) : UIView(frame) {}
    // The walker cannot know this local type, so the name returned here is what it has to match
    // on.
    std::string_view className() const override { return "PLExpandableImageView"; }
};

// Every table view in the tree.
void collectTables(UIView& view, std::vector<Table*>& tables) {
    // Pushes before it descends, so the tables come out in pre-order, and a match does not stop
    // the walk below it. The given view itself counts here.
    if (auto* table = dynamic_cast<Table*>(&view)) tables.push_back(table);
    for (const auto& sub : view.subviews()) collectTables(*sub, tables);
}

using ViewTreeWalkersTest = MarkdownViewTest;

}  // namespace

TEST_F(ViewTreeWalkersTest, EveryScrolledTableOfAnAnswerGoesBackToItsStartAtAnyDepth) {
    const std::string wide =
        "| a long first heading | a long second heading | a long third heading | fourth |\n"
        "|---|---|---|---|\n| one cell of text | another cell | and a third | four |\n";
    // The two leading spaces on the second table's rows keep it inside the list item; without them
    // it would be a table at the top level.
    const Document document =
        parse(wide + "\n- a list item with a table\n\n  " +
              std::string("| x long heading | y long heading | z long heading | w |\n  "
                          "|---|---|---|---|\n  | 1 long text | 2 long text | 3 long text | 4 |"));
    auto container = Container::make(context, Container::FlatKind::whole);
    container->load(document, *documentContext);
    layOut(*container, 200);
    std::vector<Table*> tables;
    collectTables(*container, tables);
    ASSERT_EQ(tables.size(), 2u) << "a table at the top and one inside the list";
    for (auto* table : tables) {
        // Guards the premise: content no wider than the 200 point layout would leave nothing to
        // scroll.
        ASSERT_GT(table->inner().contentSize().width, 200);
        table->inner().setContentOffset({80, 0});
    }
    resetScrollableViews(*container);
    for (auto* table : tables) EXPECT_EQ(table->inner().contentOffset(), (CGPoint{0, 0}));

    // The given view itself is left alone.
    tables[0]->inner().setContentOffset({80, 0});
    // The same table was reset when reached from the container; as the starting view it keeps its
    // 80 points.
    resetScrollableViews(*tables[0]);
    EXPECT_EQ(tables[0]->inner().contentOffset(), (CGPoint{80, 0}));
}

TEST_F(ViewTreeWalkersTest, TheLastExpandableImageViewInPreOrderGivesItsFrame) {
    std::optional<CGRect> frame;
    auto root = UIView::make(CGRect{0, 0, 300, 300});
    findExpandableImageViewFrame(*root, frame);
    EXPECT_FALSE(frame) << "no subviews, no frame";

    // The root itself never counts.
    auto self = std::make_shared<ExpandableImageView>(CGRect{0, 0, 300, 300});
    findExpandableImageViewFrame(*self, frame);
    EXPECT_FALSE(frame);

    // Deep in the first branch, then shallow in the second: the second is met last.
    auto branch = UIView::make(CGRect{10, 10, 200, 200});
    auto inner = UIView::make(CGRect{5, 5, 100, 100});
    inner->addSubview(std::make_shared<ExpandableImageView>(CGRect{1, 2, 30, 40}));
    branch->addSubview(inner);
    root->addSubview(branch);
    root->addSubview(std::make_shared<ExpandableImageView>(CGRect{50, 60, 70, 80}));
    // The walk meets {1, 2, 30, 40} at depth three, then {50, 60, 70, 80} at depth one, and the
    // later match overwrites the earlier.
    findExpandableImageViewFrame(*root, frame);
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (CGRect{50, 60, 70, 80}));

    // A match inside a match is visited after it.
    auto outer = std::make_shared<ExpandableImageView>(CGRect{0, 0, 90, 90});
    outer->addSubview(std::make_shared<ExpandableImageView>(CGRect{3, 4, 5, 6}));
    auto tree = UIView::make(CGRect{0, 0, 100, 100});
    tree->addSubview(outer);
    // Without this, a walk that found nothing would leave the previous frame in place and still
    // pass the next assertion.
    frame.reset();
    findExpandableImageViewFrame(*tree, frame);
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (CGRect{3, 4, 5, 6}));
}

}  // namespace ViewTreeWalkersTests
