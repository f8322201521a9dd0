#pragma once

#include <memory>

#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

// A controller whose view is a table view.
class UITableViewController : public UIViewController {
public:
    explicit UITableViewController(UITableViewStyle style = UITableViewStyle::plain) : style_(style) {}
    std::string_view className() const override { return "UITableViewController"; }

    // Loads the view on first use.
    const std::shared_ptr<UITableView>& tableView();
    void setTableView(std::shared_ptr<UITableView> tableView);
    bool clearsSelectionOnViewWillAppear = true;

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    UITableViewStyle style_;
    std::shared_ptr<UITableView> tableView_;
};

}  // namespace UIKit
