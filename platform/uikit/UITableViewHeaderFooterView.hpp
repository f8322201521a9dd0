/*
 * Declares the header and footer view, whose content view exists from construction while its label
 * waits for the first textLabel() call.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

// A section header or footer of a table view, reusable like a cell.
class UITableViewHeaderFooterView : public UIView {
public:
    explicit UITableViewHeaderFooterView(std::string reuseIdentifier = {});
    std::string_view className() const override { return "UITableViewHeaderFooterView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Does nothing by default; a subclass overrides it to clear what its last use left behind.
    virtual void prepareForReuse() {}
    UIView& contentView() const { return *contentView_; }
    // Creates the label if needed, so calling it is not a pure read.
    UILabel& textLabel();

    void layoutSubviews() override;

private:
    friend class UITableView;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
};

}  // namespace UIKit
