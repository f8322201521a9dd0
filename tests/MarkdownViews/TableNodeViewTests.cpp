#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace TableNodeViewTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Table = TableNodeView<ResponseMarkdownAdapter>;

namespace {

class TableNodeViewTest : public MarkdownViewTest {
  protected:
    void loadTable(Table& view, const std::string& markdown) {
        documents.push_back(std::make_shared<Document>(parse(markdown)));
        view.load(*documents.back()->childAt(0), *documentContext);
    }
    std::vector<std::shared_ptr<Document>> documents;
};

std::string table(int columns, const std::string& cellText, int rows = 2) {
    std::string md = "|";
    for (int c = 0; c < columns; ++c) md += "h" + std::to_string(c) + "|";
    md += "\n|";
    for (int c = 0; c < columns; ++c) md += "-|";
    md += "\n";
    for (int r = 0; r < rows; ++r) {
        md += "|";
        for (int c = 0; c < columns; ++c) md += cellText + std::to_string(r) + std::to_string(c) + "|";
        md += "\n";
    }
    return md;
}

}  // namespace

TEST_F(TableNodeViewTest, ShortColumnsShareTheWidthEqually) {
    const auto view = Table::make(context);
    loadTable(*view, table(2, "ab"));
    layOut(*view, 320);
    const auto& rows = view->inner().rows();
    ASSERT_EQ(rows.size(), 3u);  // the head looks like any row
    for (const auto& row : rows) {
        ASSERT_EQ(row->items().size(), 2u);
        EXPECT_DOUBLE_EQ(row->items()[0]->frame().size.width, 160);
        EXPECT_DOUBLE_EQ(row->items()[1]->frame().minX(), 160);
    }
    EXPECT_DOUBLE_EQ(view->inner().contentSize().width, 320);
    EXPECT_DOUBLE_EQ(rows[1]->frame().minY(), rows[0]->frame().maxY());
    EXPECT_DOUBLE_EQ(view->frame().size.height, rows.back()->frame().maxY());
}

TEST_F(TableNodeViewTest, ManyLongColumnsKeepTheirMeasuredWidthsAndScroll) {
    const auto view = Table::make(context);
    loadTable(*view, table(8, "a long cell text that wraps "));
    layOut(*view, 320);
    auto& inner = view->inner();
    const auto& first = inner.rows()[1]->items();
    ASSERT_EQ(first.size(), 8u);
    CGFloat total = 0;
    for (const auto& cell : first) {
        // Measured within 100 points, margins included.
        EXPECT_LE(cell->frame().size.width, 100);
        EXPECT_GT(cell->frame().size.width, 40);
        total += cell->frame().size.width;
    }
    const auto& head = inner.rows()[0]->items();
    EXPECT_DOUBLE_EQ(inner.contentSize().width, head.back()->frame().maxX() - head.front()->frame().minX());
    EXPECT_DOUBLE_EQ(inner.contentSize().width, total);
    EXPECT_GT(inner.contentSize().width, 320);
    EXPECT_DOUBLE_EQ(inner.contentView().frame().size.width, inner.contentSize().width);
    // Wrapped cells: every cell of a row is as tall as the row.
    EXPECT_GT(first[0]->frame().size.height, 2 * ResponseMarkdownAdapter::config().bodyLineHeight);

    inner.setContentOffset({100, 0});
    view->resetScrollOffset();
    EXPECT_EQ(inner.contentOffset(), (CGPoint{0, 0}));
}

TEST_F(TableNodeViewTest, CellsAreMeasuredOncePerDistinctText) {
    const auto view = Table::make(context);
    loadTable(*view, table(3, "x"));
    auto& inner = view->inner();
    EXPECT_EQ(inner.measureCount(), 9);
    const auto cell = inner.rows()[1]->items()[0];
    loadTable(*view, table(3, "x", 3));  // one more row while streaming
    EXPECT_EQ(inner.measureCount(), 12);
    EXPECT_EQ(inner.rows()[1]->items()[0], cell);
    // A column dropped later leaves every row.
    loadTable(*view, table(2, "x", 3));
    for (const auto& row : inner.rows()) EXPECT_EQ(row->items().size(), 2u);
    EXPECT_EQ(inner.rows()[1]->items()[0], cell);
}

TEST_F(TableNodeViewTest, ARightwardPanAtTheLeadingEdgeIsLeftToTheEnclosingView) {
    const auto view = Table::make(context);
    loadTable(*view, table(8, "a long cell text that wraps "));
    layOut(*view, 320);
    auto& inner = view->inner();
    auto& pan = inner.panGestureRecognizer();
    pan.setTranslation({30, 0}, &inner);
    EXPECT_FALSE(inner.gestureRecognizerShouldBegin(pan));
    pan.setTranslation({-30, 0}, &inner);
    EXPECT_TRUE(inner.gestureRecognizerShouldBegin(pan));
    inner.setContentOffset({50, 0});
    pan.setTranslation({30, 0}, &inner);
    EXPECT_TRUE(inner.gestureRecognizerShouldBegin(pan));
}

TEST_F(TableNodeViewTest, BordersTakeTheNewColourAfterAnAppearanceChange) {
    const auto view = Table::make(context);
    loadTable(*view, table(2, "x"));
    auto& inner = view->inner();
    const auto cell = inner.rows()[0]->items()[0];
    const CGColor light = inner.contentView().layer()->borderColor;
    EXPECT_DOUBLE_EQ(inner.contentView().layer()->borderWidth, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(cell->layer()->borderWidth, 1.0 / 3.0);
    setStyle(UIUserInterfaceStyle::dark);
    inner.themeDidChange();
    cell->themeDidChange();
    EXPECT_NE(inner.contentView().layer()->borderColor, light);
    EXPECT_EQ(inner.contentView().layer()->borderColor, themedCGColor(Palette::borderMarkdown()));
    EXPECT_EQ(cell->layer()->borderColor, inner.contentView().layer()->borderColor);
}

TEST_F(TableNodeViewTest, RightToLeftPutsTheFirstColumnOnTheRight) {
    UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    const auto view = Table::make(context);
    loadTable(*view, table(2, "ab"));
    layOut(*view, 320);
    const auto& cells = view->inner().rows()[0]->items();
    EXPECT_GT(cells[0]->frame().minX(), cells[1]->frame().minX());
}

}  // namespace TableNodeViewTests
