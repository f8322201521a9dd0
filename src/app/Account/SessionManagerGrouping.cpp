/*
 * Turns the flat session list into ordered sidebar sections. Unpinned sessions are assigned by the
 * calendar day of their last update, pinned ones are collected apart, and then the sections and
 * the sessions inside them are sorted. Section objects come from a pool that lives as long as the
 * manager, so the same kind keeps its identity from one grouping to the next. The collapsed flag
 * is shared between the grouping and the pool, and must be settled before grouping starts.
 */
#include "src/app/Account/SessionManager.hpp"

#include "platform/foundation/Calendar.hpp"
#include "src/storage/SingleUserKV.hpp"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// The order of the section kinds: pinned, today, yesterday, this month, then the months.
int sectionRank(const SessionManager::SectionType& type) {
    using Type = SessionManager::SectionType;
    return std::visit(
        [](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, Type::Pinned>) return 0;
            if constexpr (std::is_same_v<V, Type::Today>) return 1;
            if constexpr (std::is_same_v<V, Type::Yesterday>) return 2;
            if constexpr (std::is_same_v<V, Type::CurrentMonth>) return 3;
            return 4;
        },
        type.value);
}

// A number per section key: the kind, and for a month its year and month.
long long sectionKey(const SessionManager::SectionType& type) {
    const auto* month = std::get_if<SessionManager::SectionType::AbsoluteMonth>(&type.value);
    if (!month) return sectionRank(type);
    // The fixed kinds use keys 0 to 3 and months start at 16, so they cannot meet. May 2024 gives
    // 16 + (2024 * 16 + 5) * 8 = 259128; the factor 16 leaves room for twelve months per year.
    return 16 + (static_cast<long long>(month->year) * 16 + month->month) * 8;
}

}  // namespace

SessionManager::GroupList SessionManager::groupSessions(const SessionList& sessions) {
    if (sessions.empty()) return {};
    const Foundation::Calendar calendar(Foundation::Calendar::Identifier::iso8601,
                                        Foundation::TimeZone::current());
    const auto now = clocks_.now();
    // Today, yesterday and this month are read once, and each session's day once, then compared.
    using Day = std::tuple<std::optional<int>, std::optional<int>, std::optional<int>>;
    const auto dayOf = [](const Foundation::DateComponents& c) { return Day{c.year, c.month, c.day}; };
    const auto today = calendar.dateComponents(now);
    // Steps back one calendar day instead of 24 hours, as a day with a clock change is shorter or
    // longer. If no date results, no session counts as yesterday's.
    const auto yesterdayDate = calendar.date(now, Foundation::Calendar::Component::day, -1);
    const std::optional<Day> yesterday =
        yesterdayDate ? std::optional(dayOf(calendar.dateComponents(*yesterdayDate))) : std::nullopt;
    SessionList pinned;
    GroupList groups;
    // One pool look-up per kind and grouping: the group of each kind met so far, by its key.
    std::unordered_map<long long, std::size_t> groupIndex;
    for (const auto& session : sessions) {
        if (session->pinned) {
            pinned.push_back(session);
            continue;
        }
        const auto components = calendar.dateComponents(session->updatedAt);
        SectionType type;
        // The order matters, since today and yesterday usually lie in this month too. On 15 May,
        // 14 May is yesterday, 3 May is this month and 30 April gets a month section. On 1 May, 30
        // April is still yesterday.
        if (dayOf(components) == dayOf(today)) {
            type = SectionType{SectionType::Today{}};
        } else if (yesterday && dayOf(components) == *yesterday) {
            type = SectionType{SectionType::Yesterday{}};
        } else if (components.year == today.year && components.month == today.month) {
            type = SectionType{SectionType::CurrentMonth{}};
        } else {
            type = SectionType{
                SectionType::AbsoluteMonth{components.year.value_or(0), components.month.value_or(0)}};
        }
        // The size is taken before the push, so it is the index the new group will get. Indexes
        // stay valid when the vector grows, where pointers would not.
        const auto [it, inserted] = groupIndex.try_emplace(sectionKey(type), groups.size());
        if (inserted) groups.push_back(SessionGroup{section(type), {}});
        groups[it->second].sessions.push_back(session);
    }
    if (!pinned.empty()) {
        // Counted before the vector is moved into the group below.
        const auto count = static_cast<int>(pinned.size());
        groups.push_back(SessionGroup{
            section(SectionType{SectionType::Pinned{pinInfo_.pinnedCollapsed, count}}), std::move(pinned)});
    }
    // Puts the pinned group, appended last, in front. No two groups share a key, so the unstable
    // sort meets no ties.
    std::sort(groups.begin(), groups.end(), sectionPrecedes);
    for (auto& group : groups) group.sessions = sortedByUpdate(std::move(group.sessions));
    return groups;
}

SessionManager::SectionRef SessionManager::section(const SectionType& type) {
    for (const auto& pooled : sectionPool_) {
        if (pooled->type.wrappedValue() == type) {
            // The match ignores the pinned state, so the new collapsed flag and count have to be
            // written into the pooled object.
            pooled->type = type;
            return pooled;
        }
    }
    auto made = std::make_shared<Section>(type);
    sectionPool_.push_back(made);
    return made;
}

bool SessionManager::sectionPrecedes(const SessionGroup& a, const SessionGroup& b) {
    const auto typeA = a.section->type.wrappedValue();
    const auto typeB = b.section->type.wrappedValue();
    const int rankA = sectionRank(typeA);
    const int rankB = sectionRank(typeB);
    if (rankA != rankB) return rankA < rankB;
    const auto* monthA = std::get_if<SectionType::AbsoluteMonth>(&typeA.value);
    const auto* monthB = std::get_if<SectionType::AbsoluteMonth>(&typeB.value);
    // Two sections of the same fixed kind are equivalent, and a strict ordering must answer false
    // for them.
    if (!monthA || !monthB) return false;
    // Newest month first: January 2025 precedes December 2024.
    if (monthA->year != monthB->year) return monthA->year > monthB->year;
    return monthA->month > monthB->month;
}

void SessionManager::setPinnedCollapsed(bool collapsed) {
    // The flag is kept in three places: here for the next grouping, in the store for the next
    // start, and in the pooled section for the sidebar now.
    pinInfo_.pinnedCollapsed = collapsed;
    if (kv_) kv_->pinnedSessionsCollapsed = collapsed;
    for (const auto& pooled : sectionPool_) {
        const auto type = pooled->type.wrappedValue();
        if (const auto* pinnedType = type.pinned()) {
            // Only the flag changes; the count stays until the next grouping supplies a new one.
            pooled->type = SectionType{SectionType::Pinned{collapsed, pinnedType->count}};
        }
    }
}
