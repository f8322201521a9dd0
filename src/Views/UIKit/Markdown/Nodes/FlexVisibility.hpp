#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/layout/FlexEnums.hpp"
#include "platform/uikit/UIView.hpp"

// Showing or hiding a view of a flex layout is three steps together: the flex display (a hidden
// view takes no space), the hidden flag (set only when it changes) and the accessibility elements.
void setFlexShown(UIKit::UIView& view, bool shown);

// A row, or a reversed row when the application lays out right to left.
Layout::FlexDirection flexRowDirection();
bool isRightToLeftLayout();

// Lays the views out as the view's flex column with the gap between them, in list order (views
// already in place move to the end as they are added again). An empty list hides the view.
void setFlexColumnItems(UIKit::UIView& view, const std::vector<std::shared_ptr<UIKit::UIView>>& items,
                        UIKit::CGFloat gap);
// The same for a column whose first `unchanged` items are its first subviews already, in order:
// `items` are the ones after them. Only what is out of place is added again.
void setFlexColumnItemsAfter(UIKit::UIView& view, std::size_t unchanged,
                             const std::vector<std::shared_ptr<UIKit::UIView>>& items, UIKit::CGFloat gap);
