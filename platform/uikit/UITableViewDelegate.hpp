#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/UIScrollViewDelegate.hpp"

namespace UIKit {

class UITableView;
class UITableViewCell;
class UIView;

// Row and section questions; an absent answer takes the table's own value.
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<CGFloat> heightForRowAt(UITableView& /*view*/, IndexPath /*indexPath*/) { return std::nullopt; }
    virtual std::optional<CGFloat> heightForHeaderInSection(UITableView& /*view*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> heightForFooterInSection(UITableView& /*view*/, int /*section*/) {
        return std::nullopt;
    }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView& /*view*/, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView& /*view*/, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(UITableView& /*view*/, UITableViewCell& /*cell*/, IndexPath /*indexPath*/) {}
    virtual void didEndDisplayingCell(UITableView& /*view*/, UITableViewCell& /*cell*/, IndexPath /*indexPath*/) {}
    virtual bool shouldHighlightRowAt(UITableView& /*view*/, IndexPath /*indexPath*/) { return true; }
    // The row to select instead (or none to refuse).
    virtual std::optional<IndexPath> willSelectRowAt(UITableView& /*view*/, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAt(UITableView& /*view*/, IndexPath /*indexPath*/) {}
    virtual void didDeselectRowAt(UITableView& /*view*/, IndexPath /*indexPath*/) {}
};

}  // namespace UIKit
