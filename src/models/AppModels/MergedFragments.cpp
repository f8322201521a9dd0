/*
 * Folds a run of neighbouring tool fragments into one item. joinsRun decides whether a fragment
 * belongs to the run, and the merging functions turn the collected payloads into one value: the
 * first member's id, a status reduced from all members and the first non-empty content. No state
 * is kept between calls. Status and content are snapshots that don't follow later patches to the
 * members, so merging has to run again after a change.
 */
#include "src/models/AppModels/MergedFragments.hpp"

#include <unordered_set>

#include "src/models/AppModels/UniqueSearchResults.hpp"

namespace AppModels::MessageParts {

namespace {

template <class Member>
std::optional<std::string> firstContent(const std::vector<std::shared_ptr<Member>>& members) {
    for (const auto& m : members) {
        // An empty string counts as no content, so a later member can still supply the text:
        // absent, "" and "b" give "b". Texts are not joined.
        if (m->content && !m->content->empty()) return m->content;
    }
    return std::nullopt;
}

// wip/finished flags decide; failed and unknown count for neither.
MergedSearchFragment::Status merge(bool anyFinished, bool anyWip) {
    using C = MergedSearchFragment::Status::Case;
    // Finished wins over running, and the second field records that work is left: finished, wip
    // and failed members give {finished, true}, two failed ones {failed, false}.
    if (anyFinished) return {C::finished, anyWip};
    if (anyWip) return {C::wip, false};
    return {C::failed, false};
}

// Only the three kinds that can form a run report a stage; other payloads with a stageId, such as
// a response, give nullopt here.
std::optional<std::int64_t> stageOf(const Fragment& f) {
    switch (f.kind()) {
        case Fragment::Case::toolSearch: return f.search()->stageId;
        case Fragment::Case::toolOpen: return f.toolOpen()->stageId;
        case Fragment::Case::toolFind: return f.toolFind()->stageId;
        default: return std::nullopt;
    }
}

}  // namespace

MergedSearchFragment::Status MergedSearchFragment::mergedStatus(const std::vector<SearchStatus>& statuses) {
    bool finished = false, wip = false;
    for (const auto s : statuses) {
        finished |= s == SearchStatus::finished;
        wip |= s == SearchStatus::wip;
    }
    return merge(finished, wip);
}

std::optional<MergedSearchFragment> MergedSearchFragment::merging(const std::vector<std::shared_ptr<SearchFragment>>& members) {
    if (members.empty()) return std::nullopt;
    MergedSearchFragment merged;
    merged.id = members.front()->id;
    merged.isToolSearch = members.front()->isToolSearch;
    std::vector<SearchStatus> statuses;
    UniqueSearchResults results;
    std::unordered_set<std::string> texts;
    for (const auto& m : members) {
        statuses.push_back(m->status);
        if (m->results) {
            for (const auto& r : *m->results) results.add(r, DuplicateURLPolicy::keepFirst);
        }
        if (m->queries) {
            for (const auto& q : *m->queries) {
                // insert tells whether the text is new, so queries "a", "b", "a" keep the first
                // two in order. The kept query object is shared with its member.
                if (texts.insert(q->query).second) merged.queries.push_back(q);
            }
        }
    }
    merged.results = results.results();
    merged.status = mergedStatus(statuses);
    merged.content = firstContent(members);
    return merged;
}

MergedOpenFragment::Status MergedOpenFragment::mergedStatus(const std::vector<ToolOpenFragment::Status>& statuses) {
    bool finished = false, wip = false;
    for (const auto s : statuses) {
        finished |= s == ToolOpenFragment::Status::finished;
        wip |= s == ToolOpenFragment::Status::wip;
    }
    return merge(finished, wip);
}

std::optional<MergedOpenFragment> MergedOpenFragment::merging(const std::vector<std::shared_ptr<ToolOpenFragment>>& members) {
    if (members.empty()) return std::nullopt;
    MergedOpenFragment merged;
    merged.id = members.front()->id;
    std::vector<ToolOpenFragment::Status> statuses;
    for (const auto& m : members) statuses.push_back(m->status);
    merged.status = mergedStatus(statuses);
    merged.content = firstContent(members);
    merged.rawOpens = members;
    return merged;
}

ToolFindFragment::Status MergedFindFragment::mergedStatus(const std::vector<ToolFindFragment::Status>& statuses) {
    using S = ToolFindFragment::Status;
    const auto any = [&](S wanted) {
        for (const auto s : statuses) {
            if (s == wanted) return true;
        }
        return false;
    };
    // The order of these checks is the precedence: failed plus noResult gives noResult. An empty
    // list, or unknown alone, falls through to failed.
    if (any(S::finished)) return S::finished;
    if (any(S::wip)) return S::wip;
    if (any(S::noResult)) return S::noResult;
    return S::failed;
}

std::optional<MergedFindFragment> MergedFindFragment::merging(const std::vector<std::shared_ptr<ToolFindFragment>>& members) {
    if (members.empty()) return std::nullopt;
    MergedFindFragment merged;
    merged.id = members.front()->id;
    std::vector<ToolFindFragment::Status> statuses;
    for (const auto& m : members) {
        statuses.push_back(m->status);
        merged.patterns.push_back(m->pattern);
        // Null references are skipped while every pattern is kept, repeats included, so the two
        // lists can differ in length and must not be paired by index.
        if (m->reference) merged.references.push_back(m->reference);
    }
    merged.status = mergedStatus(statuses);
    merged.content = firstContent(members);
    return merged;
}

bool joinsRun(const Fragment& first, const Fragment& next) {
    const auto kind = first.kind();
    if (kind != Fragment::Case::toolSearch && kind != Fragment::Case::toolOpen && kind != Fragment::Case::toolFind) {
        return false;
    }
    if (next.kind() != kind) return false;
    const auto nextStage = stageOf(next);
    if (!nextStage) return true;
    const auto firstStage = stageOf(first);
    // A first member without a stage matches no staged fragment. After a first member of stage 2,
    // a fragment of stage 3 starts a new run.
    return firstStage && *firstStage == *nextStage;
}

}  // namespace AppModels::MessageParts
