#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/uikit/IndexPath.hpp"

namespace UIKit {

// The state of a diffable list: sections in order, each with its items in order. Sections and
// items are identified by value (equality and std::hash); an identifier appears at most once.
// Finding an item's section is a hash look-up, so building a list of thousands of items stays
// linear.
template <class SectionId, class ItemId>
class NSDiffableDataSourceSnapshot {
public:
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfItems() const { return static_cast<int>(owner_.size()); }
    std::vector<SectionId> sectionIdentifiers() const {
        std::vector<SectionId> r;
        r.reserve(sections_.size());
        for (const auto& s : sections_) r.push_back(s.first);
        return r;
    }
    // The section at an index, without copying the others.
    std::optional<SectionId> sectionIdentifierAt(int index) const {
        if (index < 0 || index >= static_cast<int>(sections_.size())) return std::nullopt;
        return sections_[static_cast<std::size_t>(index)].first;
    }
    std::vector<ItemId> itemIdentifiers() const {
        std::vector<ItemId> r;
        r.reserve(owner_.size());
        for (const auto& s : sections_) r.insert(r.end(), s.second.begin(), s.second.end());
        return r;
    }
    std::vector<ItemId> itemIdentifiersInSection(const SectionId& section) const {
        const auto i = sectionIndex(section);
        return i ? sections_[*i].second : std::vector<ItemId>{};
    }
    // The items of the section at an index; empty past the end.
    const std::vector<ItemId>& itemsAtSectionIndex(int index) const {
        static const std::vector<ItemId> none;
        if (index < 0 || index >= static_cast<int>(sections_.size())) return none;
        return sections_[static_cast<std::size_t>(index)].second;
    }
    int numberOfItemsInSection(const SectionId& section) const {
        const auto i = sectionIndex(section);
        return i ? static_cast<int>(sections_[*i].second.size()) : 0;
    }
    std::optional<int> indexOfSection(const SectionId& section) const {
        const auto i = sectionIndex(section);
        return i ? std::optional<int>(static_cast<int>(*i)) : std::nullopt;
    }
    bool containsItem(const ItemId& item) const { return owner_.count(item) > 0; }
    // The item's place counting every item of the sections before it.
    std::optional<int> indexOfItem(const ItemId& item) const {
        const auto p = indexPathForItem(item);
        if (!p) return std::nullopt;
        int n = p->item;
        for (int s = 0; s < p->section; ++s) n += static_cast<int>(sections_[static_cast<std::size_t>(s)].second.size());
        return n;
    }
    std::optional<SectionId> sectionIdentifierForSectionContainingItem(const ItemId& item) const {
        auto it = owner_.find(item);
        if (it == owner_.end()) return std::nullopt;
        return it->second;
    }
    std::optional<IndexPath> indexPathForItem(const ItemId& item) const {
        auto it = owner_.find(item);
        if (it == owner_.end()) return std::nullopt;
        const auto s = sectionIndex(it->second);
        if (!s) return std::nullopt;
        const auto& items = sections_[*s].second;
        auto at = std::find(items.begin(), items.end(), item);
        if (at == items.end()) return std::nullopt;
        return IndexPath{static_cast<int>(*s), static_cast<int>(at - items.begin())};
    }
    std::optional<ItemId> itemIdentifierAt(IndexPath p) const {
        if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
        const auto& items = sections_[static_cast<std::size_t>(p.section)].second;
        if (p.item < 0 || p.item >= static_cast<int>(items.size())) return std::nullopt;
        return items[static_cast<std::size_t>(p.item)];
    }

    // Sections already present are left where they are.
    void appendSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections) {
            if (sectionIndex(s)) continue;
            sectionPos_.emplace(s, sections_.size());
            sections_.emplace_back(s, std::vector<ItemId>{});
        }
    }
    void insertSectionsBefore(const std::vector<SectionId>& sections, const SectionId& before) {
        for (const auto& s : sections) {
            if (sectionIndex(s)) continue;
            const auto at = sectionIndex(before);
            if (!at) return;
            sections_.insert(sections_.begin() + static_cast<long>(*at), {s, {}});
            reindexSections();
        }
    }
    void insertSectionsAfter(const std::vector<SectionId>& sections, const SectionId& after) {
        std::optional<SectionId> anchor = after;
        for (const auto& s : sections) {
            if (sectionIndex(s)) continue;
            const auto at = sectionIndex(*anchor);
            if (!at) return;
            sections_.insert(sections_.begin() + static_cast<long>(*at) + 1, {s, {}});
            reindexSections();
            anchor = s;
        }
    }
    // With their items.
    void deleteSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections) {
            const auto i = sectionIndex(s);
            if (!i) continue;
            for (const auto& item : sections_[*i].second) owner_.erase(item);
            sections_.erase(sections_.begin() + static_cast<long>(*i));
            reindexSections();
        }
    }
    void moveSectionAfter(const SectionId& section, const SectionId& after) { moveSection(section, after, true); }
    void moveSectionBefore(const SectionId& section, const SectionId& before) { moveSection(section, before, false); }
    // Into the last section when none is given; nothing happens without any section. Items
    // already present move to the new place.
    void appendItems(const std::vector<ItemId>& items, std::optional<SectionId> section = std::nullopt) {
        std::optional<std::size_t> target = section ? sectionIndex(*section)
                                                    : (sections_.empty() ? std::nullopt
                                                                         : std::optional<std::size_t>(sections_.size() - 1));
        if (!target) return;
        auto& list = sections_[*target].second;
        list.reserve(list.size() + items.size());
        for (const auto& item : items) {
            removeItem(item);
            list.push_back(item);
            owner_.insert_or_assign(item, sections_[*target].first);
        }
    }
    void insertItemsBefore(const std::vector<ItemId>& items, const ItemId& before) { insertItems(items, before, false); }
    void insertItemsAfter(const std::vector<ItemId>& items, const ItemId& after) { insertItems(items, after, true); }
    void deleteItems(const std::vector<ItemId>& items) {
        for (const auto& item : items) removeItem(item);
    }
    void deleteAllItems() {
        sections_.clear();
        sectionPos_.clear();
        owner_.clear();
        reloaded_.clear();
        reconfigured_.clear();
    }
    // Marks items whose cells are made again (reload) or configured again in place
    // (reconfigure) on the next apply.
    void reloadItems(const std::vector<ItemId>& items) { mark(items, reloaded_); }
    void reconfigureItems(const std::vector<ItemId>& items) { mark(items, reconfigured_); }
    void reloadSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections) reloadItems(itemIdentifiersInSection(s));
    }
    void reconfigureSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections) reconfigureItems(itemIdentifiersInSection(s));
    }
    const std::vector<ItemId>& reloadedItemIdentifiers() const { return reloaded_; }
    const std::vector<ItemId>& reconfiguredItemIdentifiers() const { return reconfigured_; }
    void clearReloads() {
        reloaded_.clear();
        reconfigured_.clear();
    }
    // The section's items replaced, in order (items elsewhere move here).
    void replaceItemsInSection(const SectionId& section, const std::vector<ItemId>& items) {
        const auto i = sectionIndex(section);
        if (!i) return;
        for (const auto& item : sections_[*i].second) owner_.erase(item);
        sections_[*i].second.clear();
        appendItems(items, section);
    }

private:
    std::optional<std::size_t> sectionIndex(const SectionId& s) const {
        auto it = sectionPos_.find(s);
        if (it == sectionPos_.end()) return std::nullopt;
        return it->second;
    }
    void reindexSections() {
        sectionPos_.clear();
        for (std::size_t i = 0; i < sections_.size(); ++i) sectionPos_.emplace(sections_[i].first, i);
    }
    void mark(const std::vector<ItemId>& items, std::vector<ItemId>& into) {
        for (const auto& i : items)
            if (owner_.count(i) && std::find(into.begin(), into.end(), i) == into.end()) into.push_back(i);
    }
    bool removeItem(const ItemId& item) {
        auto it = owner_.find(item);
        if (it == owner_.end()) return false;
        if (const auto s = sectionIndex(it->second)) {
            auto& list = sections_[*s].second;
            if (auto at = std::find(list.begin(), list.end(), item); at != list.end()) list.erase(at);
        }
        owner_.erase(it);
        return true;
    }
    void moveSection(const SectionId& section, const SectionId& anchor, bool after) {
        if (section == anchor) return;
        auto from = sectionIndex(section);
        if (!from || !sectionIndex(anchor)) return;
        auto moved = std::move(sections_[*from]);
        sections_.erase(sections_.begin() + static_cast<long>(*from));
        reindexSections();
        const std::size_t at = *sectionIndex(anchor) + (after ? 1 : 0);
        sections_.insert(sections_.begin() + static_cast<long>(at), std::move(moved));
        reindexSections();
    }
    void insertItems(const std::vector<ItemId>& items, const ItemId& anchor, bool after) {
        std::size_t offset = 0;
        for (const auto& item : items) {
            if (item == anchor) continue;
            removeItem(item);
            const auto p = indexPathForItem(anchor);
            if (!p) return;
            auto& entry = sections_[static_cast<std::size_t>(p->section)];
            entry.second.insert(entry.second.begin() + p->item + (after ? 1 + static_cast<long>(offset) : 0), item);
            owner_.insert_or_assign(item, entry.first);
            if (after) ++offset;
        }
    }

    std::vector<std::pair<SectionId, std::vector<ItemId>>> sections_;
    std::unordered_map<SectionId, std::size_t> sectionPos_;
    std::unordered_map<ItemId, SectionId> owner_;
    std::vector<ItemId> reloaded_;
    std::vector<ItemId> reconfigured_;
};

// Between two snapshots: where each item that stays moved (old index path to new), the new index
// paths of the items marked for reloading, those marked for reconfiguring, and where each section
// that stays moved (old index to new).
struct DiffableChanges {
    std::map<IndexPath, IndexPath> kept;
    std::set<IndexPath> reloaded;
    std::set<IndexPath> reconfigured;
    std::map<int, int> keptSections;
};

template <class SectionId, class ItemId>
DiffableChanges diffableChanges(const NSDiffableDataSourceSnapshot<SectionId, ItemId>& from,
                                const NSDiffableDataSourceSnapshot<SectionId, ItemId>& to) {
    DiffableChanges c;
    std::unordered_map<ItemId, IndexPath> placed;
    placed.reserve(static_cast<std::size_t>(to.numberOfItems()));
    for (int s = 0; s < to.numberOfSections(); ++s) {
        const auto& items = to.itemsAtSectionIndex(s);
        for (std::size_t i = 0; i < items.size(); ++i) placed.emplace(items[i], IndexPath{s, static_cast<int>(i)});
    }
    for (int s = 0; s < from.numberOfSections(); ++s)
        if (const auto n = to.indexOfSection(*from.sectionIdentifierAt(s))) c.keptSections[s] = *n;
    for (int s = 0; s < from.numberOfSections(); ++s) {
        const auto& items = from.itemsAtSectionIndex(s);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (auto it = placed.find(items[i]); it != placed.end()) c.kept[IndexPath{s, static_cast<int>(i)}] = it->second;
    }
    for (const auto& item : to.reloadedItemIdentifiers())
        if (auto it = placed.find(item); it != placed.end()) c.reloaded.insert(it->second);
    for (const auto& item : to.reconfiguredItemIdentifiers())
        if (auto it = placed.find(item); it != placed.end() && !c.reloaded.count(it->second))
            c.reconfigured.insert(it->second);
    return c;
}

}  // namespace UIKit
