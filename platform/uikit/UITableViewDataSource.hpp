/*
 * Answers a table's questions about its sections, rows and cells, with the asking view passed to
 * each call. An implementer must supply the row count and the cells; the defaults give one section
 * with no header or footer title.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/IndexPath.hpp"

namespace UIKit {

class UITableView;
class UITableViewCell;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSections(UITableView& /*view*/) { return 1; }
    virtual int numberOfRowsInSection(UITableView& view, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(UITableView& /*view*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(UITableView& /*view*/, int /*section*/) {
        return std::nullopt;
    }
};

}  // namespace UIKit
