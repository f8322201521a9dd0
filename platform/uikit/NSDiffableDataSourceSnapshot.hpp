/*
 * Holds an ordered list of sections with their items, edited step by step, and compares two such
 * states by index path. Everything lives in one vector of section and item-list pairs, so lookups
 * are linear scans and positions are worked out on demand instead of being stored. Edits keep
 * identifiers unique: a section already present is not added again, and an item is taken out of
 * its old place before it is put in a new one. Reload and reconfigure marks are kept beside the
 * sections and last until clearReloads; diffableChanges turns the reload marks into index paths.
 */
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/uikit/IndexPath.hpp"

namespace UIKit {

// The state of a diffable list: sections in order, each with its items in order. Sections and
// items are identified by value (equality and std::hash); an identifier appears at most once.
template <class SectionId, class ItemId>
class NSDiffableDataSourceSnapshot {
public:
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfItems() const {
        int n = 0;
        for (const auto& s : sections_) n += static_cast<int>(s.second.size());
        return n;
    }
    std::vector<SectionId> sectionIdentifiers() const {
        std::vector<SectionId> r;
        for (const auto& s : sections_) r.push_back(s.first);
        return r;
    }
    std::vector<ItemId> itemIdentifiers() const {
        std::vector<ItemId> r;
        for (const auto& s : sections_) r.insert(r.end(), s.second.begin(), s.second.end());
        return r;
    }
    // Returns a copy, and an empty list for an unknown section, so a caller cannot tell that case
    // from a section without items.
    std::vector<ItemId> itemIdentifiersInSection(const SectionId& section) const {
        const auto i = sectionIndex(section);
        return i ? sections_[*i].second : std::vector<ItemId>{};
    }
    int numberOfItemsInSection(const SectionId& section) const {
        return static_cast<int>(itemIdentifiersInSection(section).size());
    }
    std::optional<int> indexOfSection(const SectionId& section) const {
        const auto i = sectionIndex(section);
        return i ? std::optional<int>(static_cast<int>(*i)) : std::nullopt;
    }
    // The position counted across all sections: with sections [a, b] and [c], c gives 2, whereas
    // indexPathForItem gives section 1, item 0.
    std::optional<int> indexOfItem(const ItemId& item) const {
        int n = 0;
        for (const auto& s : sections_) {
            for (const auto& it : s.second) {
                if (it == item) return n;
                ++n;
            }
        }
        return std::nullopt;
    }
    std::optional<SectionId> sectionIdentifierForSectionContainingItem(const ItemId& item) const {
        for (const auto& s : sections_)
            if (std::find(s.second.begin(), s.second.end(), item) != s.second.end()) return s.first;
        return std::nullopt;
    }
    std::optional<IndexPath> indexPathForItem(const ItemId& item) const {
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const auto& items = sections_[s].second;
            auto it = std::find(items.begin(), items.end(), item);
            if (it != items.end()) return IndexPath{static_cast<int>(s), static_cast<int>(it - items.begin())};
        }
        return std::nullopt;
    }
    std::optional<ItemId> itemIdentifierAt(IndexPath p) const {
        // Negative values are ruled out before the casts to std::size_t below, which would turn
        // them into huge indices.
        if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
        const auto& items = sections_[static_cast<std::size_t>(p.section)].second;
        if (p.item < 0 || p.item >= static_cast<int>(items.size())) return std::nullopt;
        return items[static_cast<std::size_t>(p.item)];
    }

    // Sections already present are left where they are.
    void appendSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections)
            if (!sectionIndex(s)) sections_.emplace_back(s, std::vector<ItemId>{});
    }
    void insertSectionsBefore(const std::vector<SectionId>& sections, const SectionId& before) {
        for (const auto& s : sections) {
            if (sectionIndex(s)) continue;
            // The anchor is looked up again for each section because every insertion pushes it one
            // to the right. That also keeps the given order: [A, B] before X goes through [A, X]
            // to [A, B, X].
            const auto at = sectionIndex(before);
            if (!at) return;
            sections_.insert(sections_.begin() + static_cast<long>(*at), {s, {}});
        }
    }
    void deleteSections(const std::vector<SectionId>& sections) {
        // The index is found afresh for each identifier, since an erase shifts the sections behind
        // it. Items go with their section; unknown identifiers are skipped.
        for (const auto& s : sections)
            if (auto i = sectionIndex(s)) sections_.erase(sections_.begin() + static_cast<long>(*i));
    }
    void moveSectionAfter(const SectionId& section, const SectionId& after) {
        moveSection(section, after, true);
    }
    void moveSectionBefore(const SectionId& section, const SectionId& before) {
        moveSection(section, before, false);
    }
    // Into the last section when none is given; nothing happens without any section. Items
    // already present move to the new place.
    void appendItems(const std::vector<ItemId>& items, std::optional<SectionId> section = std::nullopt) {
        // A section that is given but not present yields no target; it does not fall back to the
        // last one.
        std::optional<std::size_t> target = section ? sectionIndex(*section)
                                                    : (sections_.empty() ? std::nullopt
                                                                         : std::optional<std::size_t>(sections_.size() - 1));
        if (!target) return;
        for (const auto& item : items) {
            // Removing first keeps the item unique, and an item already in the target section goes
            // to its end: appending a to [a, b] gives [b, a]. The target index stays valid because
            // removing items never removes a section.
            removeItem(item);
            sections_[*target].second.push_back(item);
        }
    }
    void insertItemsBefore(const std::vector<ItemId>& items, const ItemId& before) { insertItems(items, before, false); }
    void insertItemsAfter(const std::vector<ItemId>& items, const ItemId& after) { insertItems(items, after, true); }
    void deleteItems(const std::vector<ItemId>& items) {
        for (const auto& item : items) removeItem(item);
    }
    // The sections go too, so appendItems without a section does nothing until a section is
    // appended again.
    void deleteAllItems() { sections_.clear(); }
    // Marks items whose cells must be configured again on the next apply.
    void reloadItems(const std::vector<ItemId>& items) {
        // Only items present at the time of the call are marked, each once, so a section's items
        // must be in place before reloadSections is called for it.
        for (const auto& i : items)
            if (indexOfItem(i) && std::find(reloaded_.begin(), reloaded_.end(), i) == reloaded_.end())
                reloaded_.push_back(i);
    }
    // Marks items whose cells stay and are configured again on the next apply.
    void reconfigureItems(const std::vector<ItemId>& items) {
        for (const auto& i : items)
            if (indexOfItem(i) && std::find(reconfigured_.begin(), reconfigured_.end(), i) == reconfigured_.end())
                reconfigured_.push_back(i);
    }
    void reloadSections(const std::vector<SectionId>& sections) {
        for (const auto& s : sections) reloadItems(itemIdentifiersInSection(s));
    }
    const std::vector<ItemId>& reloadedItemIdentifiers() const { return reloaded_; }
    const std::vector<ItemId>& reconfiguredItemIdentifiers() const { return reconfigured_; }
    void clearReloads() {
        reloaded_.clear();
        reconfigured_.clear();
    }

private:
    std::optional<std::size_t> sectionIndex(const SectionId& s) const {
        for (std::size_t i = 0; i < sections_.size(); ++i)
            if (sections_[i].first == s) return i;
        return std::nullopt;
    }
    // Stops at the first match, which is enough because an item appears at most once. Marks are
    // left alone, so an item that is removed in order to be moved keeps its reload or reconfigure
    // mark.
    bool removeItem(const ItemId& item) {
        for (auto& s : sections_) {
            auto it = std::find(s.second.begin(), s.second.end(), item);
            if (it != s.second.end()) {
                s.second.erase(it);
                return true;
            }
        }
        return false;
    }
    void moveSection(const SectionId& section, const SectionId& anchor, bool after) {
        if (section == anchor) return;
        auto from = sectionIndex(section);
        // Both sections must exist before anything is taken out; this is what makes the unchecked
        // dereference of the anchor's index below valid.
        if (!from || !sectionIndex(anchor)) return;
        auto moved = std::move(sections_[*from]);
        sections_.erase(sections_.begin() + static_cast<long>(*from));
        // Looked up after the erase, which may have shifted the anchor. Moving A after C in [A, B,
        // C] leaves [B, C], finds C at 1 and inserts at 2, giving [B, C, A].
        const std::size_t at = *sectionIndex(anchor) + (after ? 1 : 0);
        sections_.insert(sections_.begin() + static_cast<long>(at), std::move(moved));
    }
    void insertItems(const std::vector<ItemId>& items, const ItemId& anchor, bool after) {
        std::size_t offset = 0;
        for (const auto& item : items) {
            // The anchor itself is skipped, as removing it would lose the position the others are
            // placed by.
            if (item == anchor) continue;
            removeItem(item);
            // Found again on each pass, because the removal above or the previous insertion may
            // have shifted the anchor.
            const auto p = indexPathForItem(anchor);
            if (!p) return;
            auto& list = sections_[static_cast<std::size_t>(p->section)].second;
            // Inserting before pushes the anchor along, so its own index is the right place each
            // time. Inserting after leaves it still, so offset counts the items already placed:
            // [a, b] after x in [x, y] go to 1 and 2, giving [x, a, b, y].
            list.insert(list.begin() + p->item + (after ? 1 + static_cast<long>(offset) : 0), item);
            if (after) ++offset;
        }
    }

    std::vector<std::pair<SectionId, std::vector<ItemId>>> sections_;
    // Deleting an item does not drop its marks here or in reconfigured_, so readers must allow for
    // identifiers that are no longer in any section.
    std::vector<ItemId> reloaded_;
    std::vector<ItemId> reconfigured_;
};

// Between two snapshots: where each item that stays moved (old index path to new), and the new
// index paths of the items marked for reloading.
template <class SectionId, class ItemId>
std::pair<std::map<IndexPath, IndexPath>, std::set<IndexPath>> diffableChanges(
    const NSDiffableDataSourceSnapshot<SectionId, ItemId>& from, const NSDiffableDataSourceSnapshot<SectionId, ItemId>& to) {
    // Maps each item to its new place, so the old items can be matched by hash without scanning
    // the new snapshot for each one.
    std::unordered_map<ItemId, IndexPath> placed;
    for (int s = 0; s < to.numberOfSections(); ++s) {
        const auto items = to.itemIdentifiersInSection(to.sectionIdentifiers()[static_cast<std::size_t>(s)]);
        for (std::size_t i = 0; i < items.size(); ++i) placed.emplace(items[i], IndexPath{s, static_cast<int>(i)});
    }
    // Items whose path is unchanged are included as well; those found in just one snapshot are
    // left out. From [a, b] to [b, c] in section 0, the only entry takes item 1 to item 0, for b.
    std::map<IndexPath, IndexPath> kept;
    const auto sections = from.sectionIdentifiers();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto items = from.itemIdentifiersInSection(sections[s]);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (auto it = placed.find(items[i]); it != placed.end())
                kept[IndexPath{static_cast<int>(s), static_cast<int>(i)}] = it->second;
    }
    // A marked item without a place in the new snapshot is passed over. Reconfigure marks are not
    // part of the result and have to be read from the snapshot itself.
    std::set<IndexPath> reloaded;
    for (const auto& item : to.reloadedItemIdentifiers())
        if (auto it = placed.find(item); it != placed.end()) reloaded.insert(it->second);
    return {std::move(kept), std::move(reloaded)};
}

}  // namespace UIKit
