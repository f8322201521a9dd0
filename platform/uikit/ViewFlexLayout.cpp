#include "platform/uikit/ViewFlexLayout.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {

// A view's node. The view is held weakly, so that a new view at the address of a released one
// starts afresh.
struct Binding {
    std::weak_ptr<UIView> owner;
    bool tracked = false;
    std::shared_ptr<Layout::FlexNode> node;
    bool measured = false;
};

std::unordered_map<const UIView*, Binding>& bindings() {
    static std::unordered_map<const UIView*, Binding> table;
    return table;
}

bool isCurrent(const Binding& binding, const UIView& view) {
    return !binding.tracked || binding.owner.lock().get() == &view;
}

Binding* find(const UIView& view) {
    auto found = bindings().find(&view);
    if (found == bindings().end() || !isCurrent(found->second, view)) return nullptr;
    return &found->second;
}

void dropReleasedViews() {
    std::erase_if(bindings(),
                  [](const auto& entry) { return entry.second.tracked && entry.second.owner.expired(); });
}

Binding& bind(UIView& view) {
    if (auto* binding = find(view)) return *binding;
    dropReleasedViews();
    auto owner = view.weak_from_this().lock();
    auto& binding = bindings()[&view];
    binding = Binding{owner, owner != nullptr, Layout::FlexNode::make(), false};
    return binding;
}

// Brings the node tree in line with the views that take part, and leaves measuring to the leaves.
void sync(UIView& view, Binding& binding) {
    std::vector<std::shared_ptr<Layout::FlexNode>> children;
    std::vector<std::pair<UIView*, Binding*>> taking;
    for (const auto& subview : view.subviews()) {
        auto* child = find(*subview);
        if (!child) continue;
        children.push_back(child->node);
        taking.emplace_back(subview.get(), child);
    }
    auto& node = *binding.node;
    if (node.children() != children) {
        node.removeAllChildren();
        for (const auto& child : children) node.addChild(child);
    }
    const bool leaf = children.empty();
    if (leaf && !binding.measured) {
        std::weak_ptr<UIView> weak = view.weak_from_this();
        UIView* raw = weak.expired() ? &view : nullptr;
        node.setMeasureFunction([weak, raw](Layout::Size fitting) {
            const UIView* measured = raw ? raw : weak.lock().get();
            if (!measured) return Layout::Size{};
            const CGSize size = measured->sizeThatFits({fitting.width, fitting.height});
            return Layout::Size{size.width, size.height};
        });
    } else if (!leaf && binding.measured) {
        node.setMeasureFunction({});
    }
    binding.measured = leaf;
    for (auto& [subview, child] : taking) sync(*subview, *child);
}

void applyFrames(UIView& view) {
    for (const auto& subview : view.subviews()) {
        auto* child = find(*subview);
        if (!child || !child->node->isIncludedInLayout()) continue;
        if (child->node->style().display == Layout::FlexDisplay::none) continue;
        const auto& frame = child->node->frame();
        subview->setFrame({frame.x, frame.y, frame.width, frame.height});
        applyFrames(*subview);
    }
}

}  // namespace

Layout::FlexNode& ViewFlexLayout::of(UIView& view) {
    return *bind(view).node;
}

bool ViewFlexLayout::isEnabled(const UIView& view) {
    return find(view) != nullptr;
}

void ViewFlexLayout::markDirty(UIView& view) {
    if (auto* binding = find(view)) binding->node->markDirty();
}

CGSize ViewFlexLayout::layout(UIView& root, Layout::FlexLayoutMode mode) {
    auto& binding = bind(root);
    sync(root, binding);
    const CGSize container = root.bounds().size;
    const auto size = binding.node->layout(mode, {container.width, container.height});
    const CGSize found{size.width, size.height};
    if (found != container) {
        const CGRect frame = root.frame();
        root.setFrame({frame.origin.x, frame.origin.y, found.width, found.height});
    }
    applyFrames(root);
    return found;
}

CGSize ViewFlexLayout::sizeThatFits(UIView& root, CGSize size) {
    auto& binding = bind(root);
    sync(root, binding);
    const auto fits = binding.node->sizeThatFits({size.width, size.height});
    return {fits.width, fits.height};
}

}  // namespace UIKit
