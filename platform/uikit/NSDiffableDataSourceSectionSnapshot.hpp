#pragma once

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace UIKit {

// The items of one section as a tree: top-level items, each with children shown only while it is
// expanded. The section shows its visible items (those whose ancestors are all expanded) in
// depth-first order. An item appears at most once; deleting an item deletes its descendants.
// An item's expanded state belongs to its identifier: deleted and appended again, it is expanded
// or collapsed as it was.
template <class ItemId>
class NSDiffableDataSourceSectionSnapshot {
  public:
    // Under the parent's children (at the top level without one). Items already present move
    // here with their children; a parent that is not present adds nothing.
    void append(const std::vector<ItemId>& items, std::optional<ItemId> parent = std::nullopt) {
        if (parent && !contains(*parent)) return;
        for (const auto& item : items) {
            if (parent && (item == *parent || isAncestor(item, *parent))) continue;
            detach(item);
            nodes_[item].parent = parent;
            childrenOf(parent).push_back(item);
        }
    }
    void insertBefore(const std::vector<ItemId>& items, const ItemId& before) {
        insert(items, before, false);
    }
    void insertAfter(const std::vector<ItemId>& items, const ItemId& after) { insert(items, after, true); }
    // With their descendants.
    void deleteItems(const std::vector<ItemId>& items) {
        for (const auto& item : items) {
            if (!contains(item)) continue;
            unlink(item);
            forget(item);
        }
    }
    void deleteAll() {
        nodes_.clear();
        roots_.clear();
    }
    void expand(const std::vector<ItemId>& items) {
        for (const auto& item : items) expanded_.insert(item);
    }
    void collapse(const std::vector<ItemId>& items) {
        for (const auto& item : items) expanded_.erase(item);
    }
    bool isExpanded(const ItemId& item) const { return expanded_.count(item) > 0; }
    bool contains(const ItemId& item) const { return nodes_.count(item) > 0; }
    // Present with every ancestor expanded.
    bool isVisible(const ItemId& item) const {
        if (!contains(item)) return false;
        for (auto p = parent(item); p; p = parent(*p))
            if (!isExpanded(*p)) return false;
        return true;
    }
    std::optional<ItemId> parent(const ItemId& item) const {
        auto it = nodes_.find(item);
        return it == nodes_.end() ? std::nullopt : it->second.parent;
    }
    // 0 for top-level items; -1 for items not present.
    int level(const ItemId& item) const {
        if (!contains(item)) return -1;
        int n = 0;
        for (auto p = parent(item); p; p = parent(*p)) ++n;
        return n;
    }
    const std::vector<ItemId>& rootItems() const { return roots_; }
    std::vector<ItemId> children(const ItemId& item) const {
        auto it = nodes_.find(item);
        return it == nodes_.end() ? std::vector<ItemId>{} : it->second.children;
    }
    // Every item, depth-first.
    std::vector<ItemId> items() const {
        std::vector<ItemId> out;
        out.reserve(nodes_.size());
        for (const auto& r : roots_) walk(r, out, false);
        return out;
    }
    std::vector<ItemId> visibleItems() const {
        std::vector<ItemId> out;
        for (const auto& r : roots_) walk(r, out, true);
        return out;
    }
    std::optional<int> index(const ItemId& item) const {
        const auto all = items();
        auto it = std::find(all.begin(), all.end(), item);
        if (it == all.end()) return std::nullopt;
        return static_cast<int>(it - all.begin());
    }
    // The parent's descendants as a section of their own (with the parent on top when asked);
    // their expanded states come along.
    NSDiffableDataSourceSectionSnapshot snapshotOf(const ItemId& parentItem, bool includingParent) const {
        NSDiffableDataSourceSectionSnapshot out;
        out.expanded_ = expanded_;
        if (!contains(parentItem)) return out;
        if (includingParent) {
            out.append({parentItem});
            copyChildren(parentItem, out, parentItem);
        } else {
            for (const auto& c : children(parentItem)) {
                out.append({c});
                copyChildren(c, out, c);
            }
        }
        return out;
    }

  private:
    struct Node {
        std::optional<ItemId> parent;
        std::vector<ItemId> children;
    };

    std::vector<ItemId>& childrenOf(const std::optional<ItemId>& parent) {
        return parent ? nodes_[*parent].children : roots_;
    }
    bool isAncestor(const ItemId& candidate, const ItemId& item) const {
        for (auto p = parent(item); p; p = parent(*p))
            if (*p == candidate) return true;
        return false;
    }
    // Out of its parent's list, keeping its own children.
    void unlink(const ItemId& item) {
        auto it = nodes_.find(item);
        if (it == nodes_.end()) return;
        auto& siblings = it->second.parent ? nodes_[*it->second.parent].children : roots_;
        if (auto at = std::find(siblings.begin(), siblings.end(), item); at != siblings.end())
            siblings.erase(at);
    }
    void detach(const ItemId& item) {
        if (!contains(item)) return;
        unlink(item);
        nodes_[item].parent.reset();
    }
    void forget(const ItemId& item) {
        auto it = nodes_.find(item);
        if (it == nodes_.end()) return;
        const auto kids = it->second.children;
        nodes_.erase(it);
        for (const auto& c : kids) forget(c);
    }
    void insert(const std::vector<ItemId>& items, const ItemId& anchor, bool after) {
        std::size_t offset = 0;
        for (const auto& item : items) {
            if (item == anchor || !contains(anchor) || isAncestor(item, anchor)) continue;
            detach(item);
            const auto p = parent(anchor);
            auto& siblings = childrenOf(p);
            auto at = std::find(siblings.begin(), siblings.end(), anchor);
            const long pos = (at - siblings.begin()) + (after ? 1 + static_cast<long>(offset) : 0);
            siblings.insert(siblings.begin() + pos, item);
            nodes_[item].parent = p;
            if (after) ++offset;
        }
    }
    void walk(const ItemId& item, std::vector<ItemId>& out, bool onlyVisible) const {
        out.push_back(item);
        if (onlyVisible && !isExpanded(item)) return;
        auto it = nodes_.find(item);
        if (it == nodes_.end()) return;
        for (const auto& c : it->second.children) walk(c, out, onlyVisible);
    }
    void copyChildren(const ItemId& from, NSDiffableDataSourceSectionSnapshot& out,
                      const ItemId& under) const {
        for (const auto& c : children(from)) {
            out.append({c}, under);
            copyChildren(c, out, c);
        }
    }

    std::vector<ItemId> roots_;
    std::unordered_map<ItemId, Node> nodes_;
    std::unordered_set<ItemId> expanded_;
};

}  // namespace UIKit
