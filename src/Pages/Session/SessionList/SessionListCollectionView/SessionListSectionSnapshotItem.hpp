/*
 * Gives the list's data source a small value that it can compare and hash to tell which rows
 * stayed, came or went. The two factories fill only the fields of their kind, and equality and
 * hash read only those fields, so they must be changed together.
 */
#pragma once

#include "src/app/Account/SessionManager.hpp"

#include <cstddef>
#include <functional>
#include <memory>

// An item of the sidebar list: a section's root row, or one conversation row, which the pinned
// section and a dated section tell apart by `isPinned`. Compared and hashed by identity.
struct SessionListSectionSnapshotItem {
    enum class Kind { root, session };
    Kind kind = Kind::root;
    SessionManager::SectionRef section;
    bool isPinned = false;
    std::shared_ptr<AppModels::Session> session;

    static SessionListSectionSnapshotItem root(SessionManager::SectionRef section) {
        return {Kind::root, std::move(section), false, nullptr};
    }
    static SessionListSectionSnapshotItem sessionRow(bool isPinned,
                                                     std::shared_ptr<AppModels::Session> session) {
        return {Kind::session, nullptr, isPinned, std::move(session)};
    }

    friend bool operator==(const SessionListSectionSnapshotItem& a, const SessionListSectionSnapshotItem& b) {
        if (a.kind != b.kind) return false;
        if (a.kind == Kind::root) return a.section == b.section;
        // A conversation shown under the pinned group and under a date counts as two different
        // items, so moving it between them is a removal and an insertion.
        return a.isPinned == b.isPinned && a.session == b.session;
    }
};

template <>
struct std::hash<SessionListSectionSnapshotItem> {
    std::size_t operator()(const SessionListSectionSnapshotItem& item) const noexcept {
        using Item = SessionListSectionSnapshotItem;
        std::size_t h = item.kind == Item::Kind::root ? 0 : 1;
        const void* object = item.kind == Item::Kind::root ? static_cast<const void*>(item.section.get())
                                                           : static_cast<const void*>(item.session.get());
        // Mixes in the same flag that equality reads. Before the pointer is added, a root gives 0,
        // a dated row 31 and a pinned row 32, so both rows of one session normally hash apart.
        if (item.kind == Item::Kind::session) h = h * 31 + (item.isPinned ? 1 : 0);
        return h * 1000003u ^ std::hash<const void*>{}(object);
    }
};
