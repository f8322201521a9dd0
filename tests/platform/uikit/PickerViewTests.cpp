/*
 * Drives a two-column picker inside a window with synthetic touches and checks which rows end up
 * selected and what the delegate hears. The fixture builds a fresh window, picker and row source
 * for each test, with both columns starting on row 10. Touches enter through the window, so points
 * are first converted from picker or label coordinates. The delegate's record is then compared
 * with the picker's own selected rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPickerView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace PickerViewTests {
using namespace UIKit;

namespace {

// Two columns of twenty rows titled by their place; every selection the delegate hears is kept.
struct Rows : UIPickerViewDataSource, UIPickerViewDelegate {
    // Pairs are (row, component), the reverse of the titles' order: row 8 of column 1 is kept as
    // {8, 1} but titled "1:8".
    std::vector<std::pair<int, int>> selections;
    int numberOfComponents(UIPickerView&) override { return 2; }
    int numberOfRows(UIPickerView&, int) override { return 20; }
    std::string titleForRow(UIPickerView&, int row, int component) override {
        return std::to_string(component) + ":" + std::to_string(row);
    }
    void didSelectRow(UIPickerView&, int row, int component) override { selections.emplace_back(row, component); }
};

class PickerView : public ::testing::Test {
protected:
    PickerView() : window({0, 0, 300, 400}) {
        window.setHidden(false);
        picker->setFrame({0, 50, 300, UIPickerView::preferredHeight});
        window.addSubview(picker);
        picker->dataSource = rows;
        picker->delegate = rows;
        picker->reloadAllComponents();
        // The delegate is already set here, so a test that finds no selections recorded shows that
        // these calls stay silent. Row 10 of 0 to 19 leaves room to turn either way.
        picker->selectRow(10, 0, false);
        picker->selectRow(10, 1, false);
        window.layoutIfNeeded();
    }
    CGPoint centreOf(int component) const {
        const auto column = picker->frameOfComponent(component);
        return picker->convertPointTo({column.midX(), column.midY()}, &window);
    }
    // A negative dy moves the finger up. The clock ends a second on, past the last touch at +0.15,
    // so successive drags never overlap in time.
    void drag(CGPoint from, CGFloat dy) {
        window.sendTouch(1, UITouchPhase::began, from, time);
        window.sendTouch(1, UITouchPhase::moved, {from.x, from.y + dy / 2}, time + 0.05);
        window.sendTouch(1, UITouchPhase::moved, {from.x, from.y + dy}, time + 0.1);
        window.sendTouch(1, UITouchPhase::ended, {from.x, from.y + dy}, time + 0.15);
        time += 1;
    }

    UIWindow window;
    std::shared_ptr<UIPickerView> picker = UIPickerView::make();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    double time = 1;
};

TEST_F(PickerView, ATapOnARowSelectsItAndOnlyTheUsersChoiceReachesTheDelegate) {
    EXPECT_TRUE(rows->selections.empty()) << "selections from code are not reported";
    const auto above = picker->labelForRow(8, 1);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->text(), "1:8");
    const auto at = above->convertPointTo({above->bounds().midX(), above->bounds().midY()}, &window);
    window.sendTouch(1, UITouchPhase::began, at, time);
    window.sendTouch(1, UITouchPhase::ended, at, time + 0.05);
    EXPECT_EQ(picker->selectedRow(1), 8);
    EXPECT_EQ(picker->selectedRow(0), 10) << "the other column stays";
    EXPECT_EQ(rows->selections, (std::vector<std::pair<int, int>>{{8, 1}}));
    // The label is looked up again after the selection, and the assertion guards the dereference
    // below.
    ASSERT_TRUE(picker->labelForRow(8, 1));
    EXPECT_EQ(picker->labelForRow(8, 1)->frame().midY(), picker->bounds().height() / 2) << "now in the band";
}

TEST_F(PickerView, ADragTurnsTheColumnUnderTheFingerRowByRowAndStopsAtItsEnds) {
    drag(centreOf(0), -3 * UIPickerView::rowHeight);
    EXPECT_EQ(picker->selectedRow(0), 13) << "dragging up brings later rows";
    drag(centreOf(0), 2 * UIPickerView::rowHeight);
    EXPECT_EQ(picker->selectedRow(0), 11);
    // Five drags of four rows ask for 20 rows where only 9 remain after row 10, so the column has
    // to stop at 19.
    for (int i = 0; i < 5; ++i) drag(centreOf(1), -4 * UIPickerView::rowHeight);
    EXPECT_EQ(picker->selectedRow(1), 19) << "the last row is the end";
    EXPECT_EQ(picker->selectedRow(0), 11);
    ASSERT_FALSE(rows->selections.empty());
    EXPECT_EQ(rows->selections.back(), (std::pair<int, int>{19, 1}));
}

}  // namespace

}  // namespace PickerViewTests
