#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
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

// The leftmost and rightmost columns of pixels that differ from the cell's own background, inside
// its borders, in a picture at one pixel per point.
struct Ink {
    int left = 1 << 30, right = -1;
};
Ink inkIn(const UIImage& image, const CGRect& cell) {
    // Clear of the borders and of the table's rounded corners.
    const int x0 = static_cast<int>(cell.minX()) + 4, x1 = static_cast<int>(cell.maxX()) - 4;
    const int y0 = static_cast<int>(cell.minY()) + 5, y1 = static_cast<int>(cell.maxY()) - 5;
    const CGColor background = image.pixelColor(x0, y0);
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.pixelColor(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

}  // namespace

TEST_F(TableNodeViewTest, ColumnsTheDelimiterRowAlignsDrawAlignedAndMeasureAsBefore) {
    const auto page = UIView::make();
    page->setBackgroundColor(UIColor::white());
    const auto view = Table::make(context);
    loadTable(*view, "| name | amount | note |\n|---|---:|:---:|\n| a | 1 | x |\n| b | 22 | yy |");
    const CGFloat height = layOut(*view, 360).height;
    page->setFrame({0, 0, 360, height});
    page->addSubview(view);
    const auto image = Render::Snapshot::ofView(*page, 1);
    ASSERT_TRUE(image);
    const auto& rows = view->inner().rows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = rows[r]->items();
        ASSERT_EQ(cells.size(), 3u);
        // Alignment moves the text, not the columns: three equal shares as for any short table.
        for (const auto& cell : cells) EXPECT_DOUBLE_EQ(cell->frame().size.width, 120) << "row " << r;
        const CGRect left = frameIn(*cells[0], *page), right = frameIn(*cells[1], *page),
                     centre = frameIn(*cells[2], *page);
        const Ink l = inkIn(*image, left), rt = inkIn(*image, right), c = inkIn(*image, centre);
        ASSERT_GE(l.right, 0) << "row " << r << " draws no text in its first cell";
        ASSERT_GE(rt.right, 0) << "row " << r << " draws no text in its second cell";
        ASSERT_GE(c.right, 0) << "row " << r << " draws no text in its third cell";
        EXPECT_LE(l.left - left.minX(), 13) << "row " << r;
        EXPECT_LE(right.maxX() - rt.right, 13) << "row " << r << ": the ---: column ends at its right margin";
        EXPECT_GT(rt.left - right.minX(), 40) << "row " << r;
        EXPECT_NEAR((c.left + c.right) / 2.0, centre.midX(), 3) << "row " << r << ": the :---: column is centred";
    }
}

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

// Right to left, a table wider than the answer is laid out again at its full width: its first
// column stands at the right edge of the content, where a scroll to the start shows it whole.
TEST_F(TableNodeViewTest, RightToLeftAnOverflowingTableIsLaidOutAgainAtItsWidth) {
    UIApplication::shared().userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::rightToLeft;
    const auto view = Table::make(context);
    loadTable(*view, table(8, "a long cell text that wraps "));
    layOut(*view, 320);
    auto& inner = view->inner();
    ASSERT_GT(inner.contentSize().width, 320);
    for (const auto& row : inner.rows()) {
        const auto& cells = row->items();
        ASSERT_EQ(cells.size(), 8u);
        const CGRect first = frameIn(*cells.front(), inner.contentView());
        EXPECT_NEAR(first.maxX(), inner.contentSize().width, 0.5) << "the first column is not at the right edge";
        EXPECT_GT(first.minX(), 320) << "the first column is not past the width of the answer";
    }
}

// A table wider than its answer, on a screen: its rows are as wide as the answer, its cells
// reach past them.
class WideTableOnScreenTest : public TableNodeViewTest {
  protected:
    void SetUp() override {
        TableNodeViewTest::SetUp();
        scene = UIWindowScene::make();
        window = std::make_shared<UIWindow>(scene);
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
        context->openMarkdownLinkAction = [this](const Foundation::URL& url) {
            opened.push_back(url.absoluteString());
        };
        view = Table::make(context);
        std::string md = "|a|b|c|d|e|f|g|h|\n|-|-|-|-|-|-|-|-|\n";
        for (int r = 0; r < 2; ++r) {
            md += "|";
            for (int c = 0; c < 8; ++c)
                md += "[cell " + std::to_string(r) + std::to_string(c) +
                      " with a long label](https://example.com/" + std::to_string(r) + std::to_string(c) + ")|";
            md += "\n";
        }
        loadTable(*view, md);
        const CGFloat height = layOut(*view, 320).height;
        view->setFrame({16, 100, 320, height});
        window->rootViewController()->view()->addSubview(view);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window.reset();
        UIApplication::shared().reset();
        TableNodeViewTest::TearDown();
    }
    // A touch down and up at a point of the table's content view.
    void tapAt(CGPoint inContent) {
        const CGPoint at = view->inner().contentView().convertPointTo(inContent, window.get());
        now += 0.05;
        window->sendTouch(1, UITouchPhase::began, at, now);
        now += 0.05;
        window->sendTouch(1, UITouchPhase::ended, at, now);
    }
    // The hit-test answer for a point of the content view, as the window asks it.
    std::shared_ptr<UIView> hitAt(CGPoint inContent) {
        return window->hitTest(view->inner().contentView().convertPointTo(inContent, window.get()), nullptr);
    }
    static bool isWithin(const std::shared_ptr<UIView>& hit, const UIView& view) {
        for (const UIView* v = hit.get(); v; v = v->superviewPointer())
            if (v == &view) return true;
        return false;
    }

    std::shared_ptr<UIWindowScene> scene;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Table> view;
    std::vector<std::string> opened;
    double now = 0;
};

TEST_F(WideTableOnScreenTest, ALinkInACellPastTheAnswersWidthOpensWhenTapped) {
    auto& inner = view->inner();
    const auto& row = *inner.rows()[2];
    const auto& last = *row.items()[7];
    ASSERT_GT(last.frame().minX(), row.bounds().width()) << "the last cell reaches past its row";
    inner.setContentOffset({inner.contentSize().width - inner.bounds().width(), 0});
    window->layoutIfNeeded();
    const CGRect text = frameIn(last.inner(), inner.contentView());
    tapAt({text.minX() + 8, text.minY() + 8});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/17"});
}

TEST_F(WideTableOnScreenTest, PointsPastTheRowsReachTheCellUnderThemAndEdgesStayExact) {
    auto& inner = view->inner();
    const auto& rows = inner.rows();
    const auto& cells = rows[1]->items();
    // Between cells 5 and 6, past the row's own width, where no view holds the point.
    const CGFloat x = frameIn(*cells[5], inner.contentView()).maxX();
    ASSERT_DOUBLE_EQ(x, frameIn(*cells[6], inner.contentView()).minX());
    ASSERT_GT(x, rows[1]->bounds().width());
    inner.setContentOffset({x - inner.bounds().width() / 2, 0});
    window->layoutIfNeeded();
    const CGFloat y = frameIn(*cells[5], inner.contentView()).midY();
    // Cell 5, the first that spans it, is asked, and the point is on its far edge: no cell takes it,
    // not the later one either. (Exact edges are asked of the table in its own coordinates, the
    // content view's: through the window's offsets they would not stay exact.)
    const auto between = inner.hitTest({x, y}, nullptr);
    EXPECT_FALSE(isWithin(between, *cells[6])) << "the later cell took a point on its leading edge";
    EXPECT_FALSE(isWithin(between, *cells[5]));
    // Just inside either cell the cell under the point takes it.
    EXPECT_TRUE(isWithin(hitAt({x - 1, y}), *cells[5]));
    EXPECT_TRUE(isWithin(hitAt({x + 1, y}), *cells[6]));
    // On the boundary of rows 1 and 2, past the rows' width: every row is asked for its cell of
    // that column, and the cell whose top edge it is holds it, as a view holds its top edge.
    const CGFloat rowEdge = frameIn(*rows[1], inner.contentView()).maxY();
    ASSERT_DOUBLE_EQ(rowEdge, frameIn(*rows[2], inner.contentView()).minY());
    const CGFloat far = frameIn(*cells[6], inner.contentView()).midX();
    EXPECT_TRUE(isWithin(inner.hitTest({far, rowEdge}, nullptr), *rows[2]->items()[6]));
    EXPECT_TRUE(isWithin(hitAt({far, rowEdge - 1}), *rows[1]->items()[6]));
    EXPECT_TRUE(isWithin(hitAt({far, rowEdge + 1}), *rows[2]->items()[6]));
}

}  // namespace TableNodeViewTests
