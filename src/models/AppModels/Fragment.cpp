/*
 * Turns message fragments from the server or the database into Fragment values, each a case plus a
 * payload, and answers questions about them. Both factories visit the record's variant and pass
 * the record inside to one Converter, whose overloads build the payload and fill its fields
 * through the helpers above it. Whether strings and lists are moved or copied follows from how the
 * record was passed: the server path gives its record up, the database path leaves it untouched. A
 * record of unknown kind keeps nothing but its id.
 */
#include "src/models/AppModels/Fragment.hpp"

namespace AppModels::MessageParts {

namespace {

namespace S = ServerModels;
namespace D = DBModel;

// A member of a record that came as F: moved out of an rvalue record, copied from an lvalue one.
template <class F, class M>
decltype(auto) take(M& member) {
    // F must be the type deduced for a forwarding reference. For an lvalue record it is a
    // reference type and the caller gets a const reference to copy from; for an rvalue it is a
    // plain type and the member may be moved out. The decltype(auto) return type preserves that
    // difference, where plain auto would make a copy here.
    if constexpr (std::is_lvalue_reference_v<F>) {
        return static_cast<const M&>(member);
    } else {
        return std::move(member);
    }
}

// An absent list and an empty one both give an empty vector, unlike the queries and results below,
// which stay absent. The elements are lvalues even in a list that was passed as an rvalue, so L
// has to tell take whether they may be moved from.
template <class L>
std::vector<std::shared_ptr<FragmentReference>> references(L&& list) {
    std::vector<std::shared_ptr<FragmentReference>> result;
    if (!list) return result;
    result.reserve(list->size());
    for (auto& r : *list) result.push_back(std::make_shared<FragmentReference>(r.id, take<L>(r.type)));
    return result;
}

// An absent reference becomes a null pointer, so readers must test it.
template <class R>
std::shared_ptr<FragmentReference> reference(R&& r) {
    if (!r) return nullptr;
    return std::make_shared<FragmentReference>(r->id, take<R>(r->type));
}

// Keeps "no list" apart from "a list without queries": the first gives nullopt, the second an
// empty vector.
template <class L>
std::optional<std::vector<std::shared_ptr<SearchQuery>>> queries(L&& list) {
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<SearchQuery>> result;
    result.reserve(list->size());
    for (auto& q : *list) result.push_back(std::make_shared<SearchQuery>(take<L>(q.query)));
    return result;
}

template <class L>
std::optional<std::vector<SearchResult>> serverResults(L&& list) {
    if (!list) return std::nullopt;
    std::vector<SearchResult> result;
    result.reserve(list->size());
    for (auto& r : *list) {
        // A result that cannot be converted is dropped without a trace, so the list may be shorter
        // than the server's: of three results with one rejected, two remain in their old order. If
        // all are rejected the list is empty but still present. Positions here therefore need not
        // match those in the record.
        if (auto converted = SearchResult::fromServer(take<L>(r))) result.push_back(std::move(*converted));
    }
    return result;
}

// Unlike the server version this one filters nothing: each stored result yields one entry at the
// same position.
std::optional<std::vector<SearchResult>> storedResults(const std::optional<std::vector<D::Message::SearchResult>>& list) {
    if (!list) return std::nullopt;
    std::vector<SearchResult> result;
    result.reserve(list->size());
    for (const auto& r : *list) result.push_back(SearchResult::fromDB(r));
    return result;
}

ToolOpenFragment::Status openStatus(S::Message::ToolOpenFragment::Status s) {
    switch (s) {
        case S::Message::ToolOpenFragment::Status::WIP: return ToolOpenFragment::Status::wip;
        case S::Message::ToolOpenFragment::Status::FINISHED: return ToolOpenFragment::Status::finished;
        case S::Message::ToolOpenFragment::Status::FAILED: return ToolOpenFragment::Status::failed;
    }
    // Takes any status value not named above, so an unexpected one still gives a usable fragment.
    // The two functions below end the same way.
    return ToolOpenFragment::Status::unknown;
}

ToolFindFragment::Status findStatus(S::Message::ToolFindFragment::Status s) {
    switch (s) {
        case S::Message::ToolFindFragment::Status::WIP: return ToolFindFragment::Status::wip;
        case S::Message::ToolFindFragment::Status::FINISHED: return ToolFindFragment::Status::finished;
        case S::Message::ToolFindFragment::Status::FAILED: return ToolFindFragment::Status::failed;
        case S::Message::ToolFindFragment::Status::NO_RESULT: return ToolFindFragment::Status::noResult;
    }
    return ToolFindFragment::Status::unknown;
}

ReadLinkFragment::Status readLinkStatus(S::Message::ReadLinkFragment::Status s) {
    switch (s) {
        case S::Message::ReadLinkFragment::Status::WIP: return ReadLinkFragment::Status::wip;
        case S::Message::ReadLinkFragment::Status::FINISHED: return ReadLinkFragment::Status::finished;
        case S::Message::ReadLinkFragment::Status::FAILED: return ReadLinkFragment::Status::failed;
    }
    return ReadLinkFragment::Status::unknown;
}

// The same mapping for wire and stored records, which differ only in key names, search statuses and
// the form of their search results.
template <class Req, class Resp, class Think, class Search, class ToolSearch, class Open, class Find, class Read,
          class TipF, class Template, class ResultsFn, class ResultFn>
struct Converter {
    // Converts a whole optional list; an absent list stays absent.
    ResultsFn results;
    // Converts a single result and returns an optional, which is empty when a server result is
    // rejected.
    ResultFn result;

    // Strips const and reference first, so one overload serves both the const records of the
    // database and the rvalue records of the server.
    template <class F, class R>
    static constexpr bool is = std::is_same_v<std::remove_cvref_t<F>, R>;

    // The constraints on the overloads choose by exact record type. A record type that none of
    // them names does not compile when the variant is visited, so a new kind of fragment needs an
    // overload here before either factory builds.
    template <class F>
        requires is<F, Req>
    Fragment operator()(F&& f) const {
        return Fragment(std::make_shared<RequestFragment>(f.id, take<F>(f.content)));
    }
    template <class F>
        requires is<F, Resp>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<ResponseFragment>(f.id, take<F>(f.content));
        // Passes on the whole optional with the record's value category, so that references can
        // move the strings out of an rvalue list. Each member is taken only once; a second take
        // from an rvalue record would find it moved from.
        p->references = references(take<F>(f.references));
        p->stageId = stage(f);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, Think>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<ThinkFragment>(f.id, take<F>(f.content));
        p->elapsedSecs = elapsed(f);
        p->references = references(take<F>(f.references));
        p->stageId = stage(f);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, Search>
    Fragment operator()(F&& f) const {
        // Shares its payload type with the tool search below. The flag and the missing stageId are
        // what set the two apart.
        auto p = std::make_shared<SearchFragment>(f.id, false, searchStatus(f.status));
        p->results = results(take<F>(f.results));
        p->queries = queries(take<F>(f.queries));
        p->content = take<F>(f.content);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, ToolSearch>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<SearchFragment>(f.id, true, searchStatus(f.status));
        p->results = results(take<F>(f.results));
        p->queries = queries(take<F>(f.queries));
        p->content = take<F>(f.content);
        p->stageId = stage(f);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, Open>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<ToolOpenFragment>(f.id, openStatus(f.status));
        p->content = take<F>(f.content);
        // The result can end up empty in two ways: the record had none, or the conversion rejected
        // the one it had.
        if (f.result) p->result = result(take<F>(*f.result));
        p->reference = reference(take<F>(f.reference));
        p->stageId = stage(f);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, Find>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<ToolFindFragment>(f.id, findStatus(f.status), take<F>(f.pattern));
        p->content = take<F>(f.content);
        p->reference = reference(take<F>(f.reference));
        p->stageId = stage(f);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, Read>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<ReadLinkFragment>(f.id, readLinkStatus(f.status));
        p->content = take<F>(f.content);
        return Fragment(std::move(p));
    }
    template <class F>
        requires is<F, TipF>
    Fragment operator()(F&& f) const {
        auto p = std::make_shared<TipFragment>(f.id, take<F>(f.content));
        // Tips get no stageId, so the field keeps its default, as it does for requests, plain
        // searches, read links and templated answers.
        p->style = take<F>(f.style);
        p->hideOnWip = hideOnWip(f);
        p->isGroupDelimeter = groupDelimeter(f);
        return Fragment(std::move(p));
    }
    // A templated answer is shown as a plain response.
    template <class F>
        requires is<F, Template>
    Fragment operator()(F&& f) const {
        // Only the id and the content are carried over; references and stageId stay at their
        // defaults.
        return Fragment(std::make_shared<ResponseFragment>(f.id, take<F>(f.content)));
    }

    // Server records spell the field stage_id and stored ones stageId. The test is made at compile
    // time and the branch not chosen is discarded, so each record type needs just one of the
    // names. A type with neither fails to compile instead of quietly losing the value. The three
    // helpers below work alike.
    template <class F>
    static std::optional<std::int64_t> stage(const F& f) {
        if constexpr (requires { f.stage_id; }) {
            return f.stage_id;
        } else {
            return f.stageId;
        }
    }
    template <class F>
    static std::optional<double> elapsed(const F& f) {
        if constexpr (requires { f.elapsed_secs; }) {
            return f.elapsed_secs;
        } else {
            return f.elapsedSecs;
        }
    }
    template <class F>
    static std::optional<bool> hideOnWip(const F& f) {
        if constexpr (requires { f.hide_on_wip; }) {
            return f.hide_on_wip;
        } else {
            return f.hideOnWip;
        }
    }
    template <class F>
    static std::optional<bool> groupDelimeter(const F& f) {
        if constexpr (requires { f.is_group_delimeter; }) {
            return f.is_group_delimeter;
        } else {
            return f.isGroupDelimeter;
        }
    }
};

}  // namespace

Fragment Fragment::fromServer(const S::Message::Fragment& server) {
    // The copy is what gets emptied, so the caller's record stays intact and both overloads share
    // one conversion path.
    auto copy = server;
    return fromServer(std::move(copy));
}

// Taken, not copied: a history's fragments are many and their records no longer hot.
Fragment Fragment::fromServer(S::Message::Fragment&& server) {
    using M = S::Message;
    // Both lambdas accept only rvalues, so this converter cannot be used with a record that has to
    // be kept.
    auto convertResults = [](std::optional<std::vector<S::SearchResult>>&& l) {
        return serverResults(std::move(l));
    };
    auto convertResult = [](S::SearchResult&& r) { return SearchResult::fromServer(std::move(r)); };
    const Converter<M::RequestFragment, M::ResponseFragment, M::ThinkFragment, M::SearchFragment, M::ToolSearchFragment,
                    M::ToolOpenFragment, M::ToolFindFragment, M::ReadLinkFragment, M::TipFragment,
                    M::TemplateResponseFragment, decltype(convertResults), decltype(convertResult)>
        converter{convertResults, convertResult};
    return std::visit(
        [&](auto&& f) -> Fragment {
            // Unknown has no overload in the converter and must be split off at compile time; an
            // ordinary if would still instantiate the call and fail to build.
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, M::Fragment::Unknown>) {
                return Fragment(Unknown{f.id});
            } else {
                // Inside the lambda f is a named variable and thus an lvalue; without the move F
                // would be deduced as a reference and the rvalue-only lambdas would not accept the
                // results.
                return converter(std::move(f));
            }
        },
        std::move(server.value));
}

Fragment Fragment::fromDB(const D::Message::Fragment& stored) {
    using M = D::Message;
    auto convertResults = [](const std::optional<std::vector<M::SearchResult>>& l) { return storedResults(l); };
    // Always holds a value, whereas the server's counterpart may come back empty.
    auto convertResult = [](const M::SearchResult& r) { return std::optional(SearchResult::fromDB(r)); };
    const Converter<M::RequestFragment, M::ResponseFragment, M::ThinkFragment, M::SearchFragment, M::ToolSearchFragment,
                    M::ToolOpenFragment, M::ToolFindFragment, M::ReadLinkFragment, M::TipFragment,
                    M::TemplateResponseFragment, decltype(convertResults), decltype(convertResult)>
        converter{convertResults, convertResult};
    return std::visit(
        [&](const auto& f) -> Fragment {
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, M::Fragment::Unknown>) {
                return Fragment(Unknown{f.id});
            } else {
                // Here f is a const lvalue, so every take yields a const reference and the stored
                // record is copied from, not changed.
                return converter(f);
            }
        },
        stored.value);
}

std::int64_t Fragment::id() const {
    return std::visit(
        [](const auto& p) -> std::int64_t {
            // Unknown is held by value and the other payloads through pointers, which must not be
            // null here.
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, Unknown>) {
                return p.id;
            } else {
                return p->id;
            }
        },
        payload_);
}

std::string_view Fragment::typeName() const {
    // Goes by the case, not the payload's type, since search and toolSearch both hold a
    // SearchFragment.
    switch (case_) {
        case Case::request: return "REQUEST";
        case Case::response: return "RESPONSE";
        case Case::think: return "THINK";
        case Case::search: return "SEARCH";
        case Case::toolSearch: return "TOOL_SEARCH";
        case Case::toolOpen: return "TOOL_OPEN";
        case Case::toolFind: return "TOOL_FIND";
        case Case::readLink: return "READ_LINK";
        case Case::tip: return "TIP";
        case Case::unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

// Copying a Fragment the usual way shares the payload object; this makes a new one with the
// payload's copy constructor. Use it when the two must be able to change separately.
Fragment Fragment::copy() const {
    return std::visit(
        [](const auto& p) -> Fragment {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, Unknown>) {
                return Fragment(p);
            } else {
                auto copied = std::make_shared<typename P::element_type>(*p);
                // The copy starts again at 0 whatever index the original had reached.
                if constexpr (std::is_same_v<typename P::element_type, SearchFragment>) copied->displayingQueryIndex = 0;
                return Fragment(std::move(copied));
            }
        },
        payload_);
}

// Takes the first match in list order and gives null when there is none, an empty list included.
// It relies on request() being null for other kinds of fragment.
std::shared_ptr<RequestFragment> Fragment::firstRequest(const std::vector<Fragment>& fragments) {
    for (const auto& f : fragments) {
        if (auto request = f.request()) return request;
    }
    return nullptr;
}

// Returns copies, so changing them does not affect the fragment. A search passes its list on as it
// is, absent or empty. An opened page with a result gives a list of one; without a result it gives
// nullopt, not an empty list, as do all remaining kinds.
std::optional<std::vector<SearchResult>> Fragment::searchResults() const {
    switch (case_) {
        case Case::search:
        case Case::toolSearch: return search()->results;
        case Case::toolOpen:
            if (const auto& result = toolOpen()->result) return std::vector<SearchResult>{*result};
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace AppModels::MessageParts
