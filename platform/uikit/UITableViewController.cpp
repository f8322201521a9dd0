/*
 * Ties a controller's view to one table, either handed in or made on loading, and by default
 * clears the table's selected rows before each appearance.
 */
#include "platform/uikit/UITableViewController.hpp"

#include "platform/uikit/UIScreen.hpp"

namespace UIKit {

const std::shared_ptr<UITableView>& UITableViewController::tableView() {
    loadViewIfNeeded();
    return tableView_;
}

void UITableViewController::setTableView(std::shared_ptr<UITableView> tableView) {
    tableView_ = std::move(tableView);
    setView(tableView_);
}

void UITableViewController::loadView() {
    // A table set beforehand is kept; otherwise the constructor's style is used.
    if (!tableView_) tableView_ = UITableView::make(UIScreen::main().bounds(), style_);
    setView(tableView_);
}

void UITableViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Reads the field, since tableView() would load the view.
    if (!clearsSelectionOnViewWillAppear || !tableView_) return;
    for (const auto& p : tableView_->indexPathsForSelectedRows()) tableView_->deselectRow(p, animated);
}

}  // namespace UIKit
