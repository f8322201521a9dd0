#include "platform/uikit/ViewFlexLayout.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/UIView.hpp"
#include "platform/uikit/detail/FlexChangeNotes.hpp"

namespace UIKit {

namespace {

struct Binding;

// A subview that takes part, as its parent's node saw it at the last look.
struct TakingPart {
    UIView* view;
    Binding* binding;
    std::size_t subviewIndex;
};

// A view's node. The view is held weakly, so that a new view at the address of a released one
// starts afresh.
struct Binding {
    std::weak_ptr<UIView> owner;
    bool tracked = false;
    std::shared_ptr<Layout::FlexNode> node;
    bool measured = false;
    bool synced = false;
    // The node's children, in order. The views are the view's subviews while it holds them, and
    // the bindings stay where they are in the table: entries are only ever erased for views that
    // are gone, and a view goes only once its superview has let it go (a change of its subviews).
    std::vector<TakingPart> children;
    // The subviews through which a descendant's change came since the last look; past a few,
    // every child is looked at.
    std::vector<UIView*> changedChildren;
    bool manyChildrenChanged = false;
};

// Views may outlive the table at exit: they find it gone.
struct BindingTable {
    std::unordered_map<const UIView*, Binding> entries;
    static inline bool gone = false;
    ~BindingTable() { gone = true; }
};

std::unordered_map<const UIView*, Binding>& bindings() {
    static BindingTable table;
    return table.entries;
}

bool isCurrent(const Binding& binding, const UIView& view) {
    return !binding.tracked || binding.owner.lock().get() == &view;
}

Binding* find(const UIView& view) {
    auto found = bindings().find(&view);
    if (found == bindings().end() || !isCurrent(found->second, view)) return nullptr;
    return &found->second;
}


}  // namespace

// Binding, syncing and applying frames touch the views' flex marks.
class ViewFlexLayout::Pass {
  public:
    static Binding& bind(UIView& view) {
        if (auto* binding = find(view)) return *binding;
        auto owner = view.weak_from_this().lock();
        auto& binding = bindings()[&view];
        binding = Binding{owner, owner != nullptr, Layout::FlexNode::make(), false, false, {}};
        // The superview's node gains a child.
        if (UIView* parent = view.superviewPointer()) {
            // New views are mostly the last ones.
            const auto& siblings = parent->subviews();
            std::size_t index = siblings.size();
            while (index > 0 && siblings[index - 1].get() != &view) --index;
            parent->noteSubviewsChanged(index > 0 ? index - 1 : 0);
        }
        return binding;
    }

    // Brings the node tree in line with the views that take part, and leaves measuring to the
    // leaves. Only views whose subviews changed are looked at again, and only from the first
    // subview that changed.
    static void sync(UIView& view, Binding& binding) {
        auto& marks = view.flexMarks_;
        bool everyChild = binding.manyChildrenChanged;
        if (marks.subviewsChanged || !binding.synced) {
            everyChild = true;
            const std::size_t from = binding.synced ? marks.firstChangedSubview : 0;
            auto& children = binding.children;
            const auto kept = std::lower_bound(children.begin(), children.end(), from,
                                               [](const TakingPart& c, std::size_t i) { return c.subviewIndex < i; });
            children.erase(kept, children.end());
            const std::size_t keep = children.size();
            const auto& subviews = view.subviews();
            for (std::size_t i = keep > 0 ? children.back().subviewIndex + 1 : 0; i < subviews.size(); ++i)
                if (auto* child = find(*subviews[i])) children.push_back({subviews[i].get(), child, i});
            std::vector<std::shared_ptr<Layout::FlexNode>> nodes;
            nodes.reserve(children.size());
            for (const auto& child : children) nodes.push_back(child.binding->node);
            auto& node = *binding.node;
            node.setChildren(nodes);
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
            binding.synced = true;
            marks.subviewsChanged = false;
            marks.firstChangedSubview = static_cast<std::size_t>(-1);
            marks.descendantChanged = true;  // the new children are looked at below
        }
        const auto changed = std::move(binding.changedChildren);
        binding.changedChildren.clear();
        binding.manyChildrenChanged = false;
        if (!marks.descendantChanged) return;
        marks.descendantChanged = false;
        const auto needsSync = [](const UIView& child, const Binding& childBinding) {
            const auto& childMarks = child.flexMarks_;
            return childMarks.subviewsChanged || childMarks.descendantChanged || !childBinding.synced;
        };
        if (everyChild) {
            for (const auto& child : binding.children)
                if (needsSync(*child.view, *child.binding)) sync(*child.view, *child.binding);
            return;
        }
        // The subviews are those the node holds: any change to them would have looked at all.
        for (UIView* child : changed) {
            Binding* childBinding = child->superviewPointer() == &view ? find(*child) : nullptr;
            if (childBinding && needsSync(*child, *childBinding)) sync(*child, *childBinding);
        }
    }

    // Sets the frames of the views the layout placed again, and puts back those moved since by
    // anything but a layout pass. Views the layout left where they were keep their frames.
    // `pass` is the first layout of this one: a measurement may lay a subtree out on its own.
    static void applyFrames(UIView& view, Binding& binding, std::uint64_t pass) {
        const auto& node = *binding.node;
        auto& marks = view.flexMarks_;
        const bool placed = node.childrenPlacedIn() >= pass;
        if (!placed && !marks.descendantMoved) return;
        const bool moved = marks.descendantMoved;
        marks.descendantMoved = false;
        const std::size_t firstPlaced = placed ? node.firstPlacedChild() : binding.children.size();
        for (std::size_t i = moved ? 0 : firstPlaced; i < binding.children.size(); ++i) {
            const auto& child = binding.children[i];
            auto& childMarks = child.view->flexMarks_;
            const bool childPlaced = i >= firstPlaced;
            if (!childPlaced && !childMarks.moved && !childMarks.descendantMoved) continue;
            const auto& childNode = *child.binding->node;
            if (!childNode.isIncludedInLayout() || childNode.style().display == Layout::FlexDisplay::none) {
                childMarks.moved = false;
                childMarks.descendantMoved = false;
                continue;
            }
            const auto& frame = childNode.frame();
            child.view->setFrame({frame.x, frame.y, frame.width, frame.height});
            childMarks.moved = false;
            applyFrames(*child.view, *child.binding, pass);
        }
    }
};

void detail::noteFlexChildChanged(UIView& parent, UIView& child) {
    constexpr std::size_t kFewChangedChildren = 16;
    if (BindingTable::gone) return;
    Binding* binding = find(parent);
    if (!binding || binding->manyChildrenChanged) return;
    auto& changed = binding->changedChildren;
    if (!changed.empty() && changed.back() == &child) return;
    if (changed.size() < kFewChangedChildren) {
        changed.push_back(&child);
        return;
    }
    changed.clear();
    binding->manyChildrenChanged = true;
}

Layout::FlexNode& ViewFlexLayout::of(UIView& view) {
    return *Pass::bind(view).node;
}

void ViewFlexLayout::forget(const UIView& view) {
    // Every view's entry goes with it, so the table holds only live views.
    if (!BindingTable::gone) bindings().erase(&view);
}

bool ViewFlexLayout::isEnabled(const UIView& view) {
    return find(view) != nullptr;
}

void ViewFlexLayout::markDirty(UIView& view) {
    if (auto* binding = find(view)) binding->node->markDirty();
}

CGSize ViewFlexLayout::layout(UIView& root, Layout::FlexLayoutMode mode) {
    auto& binding = Pass::bind(root);
    Pass::sync(root, binding);
    const CGSize container = root.bounds().size;
    const auto pass = Layout::FlexNode::layoutCount() + 1;
    ++UIView::layoutDepth;
    const auto size = binding.node->layout(mode, {container.width, container.height});
    const CGSize found{size.width, size.height};
    if (found != container) {
        const CGRect frame = root.frame();
        root.setFrame({frame.origin.x, frame.origin.y, found.width, found.height});
    }
    Pass::applyFrames(root, binding, pass);
    --UIView::layoutDepth;
    return found;
}

CGSize ViewFlexLayout::sizeThatFits(UIView& root, CGSize size) {
    auto& binding = Pass::bind(root);
    Pass::sync(root, binding);
    const auto fits = binding.node->sizeThatFits({size.width, size.height});
    return {fits.width, fits.height};
}

}  // namespace UIKit
