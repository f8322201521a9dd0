// The fragment rule, the field tables of the fragment payloads and of the records inside them, and
// the search-result record rule.

#include "src/chat/POVRules.hpp"

#include "platform/json/JSONDecoding.hpp"

namespace POVRules {

namespace {

namespace P = AppModels::MessageParts;

// A request, response or think text: the change flag follows its UTF-8 length.
void applyContent(std::string& content, const POVView& pov, POVApplyResult& result) {
    // Length is compared rather than the text, which spares a copy of a possibly long answer:
    // growing from 10 to 14 bytes sets the flag, while a replacement of equal length clears it.
    const std::size_t before = content.size();
    applyPlain<StringRule>(pov, result, content);
    result.contentChanged = content.size() != before;
}

// Turns a raw JSON value into a service record through the given decode function. A failure is put
// into the result here, so callers just return none and must not reject a second time.
template <class T>
std::optional<T> decodeRecord(const boost::json::value& v, T (*decode)(const Foundation::JSONNode&),
                              POVApplyResult& result) {
    auto decoded = Foundation::decodeJSONValue<T>(v, decode);
    if (!decoded) {
        result.reject(495, POVErrorKind::parse);
        return std::nullopt;
    }
    return std::move(*decoded);
}

// Compares two optional lists by presence, then by size. Going from absent to an empty list counts
// as a difference; going from three entries to three others does not, and two absent lists are
// equal.
template <class List>
bool presenceOrCountDiffers(const List& before, const List& after) {
    if (before.has_value() != after.has_value()) return true;
    return before && before->size() != after->size();
}

}  // namespace

// ---- Fragment rule: by kind, to the payload's object handling; `unknown` takes nothing.

void FragmentRule::apply(const POVView& pov, POVApplyResult& result, Value& fragment) {
    using Case = Value::Case;
    // Each case takes its own handle to the payload and patches through it, so the change lands in
    // the payload the fragment already holds. The fragment's kind never changes here.
    switch (fragment.kind()) {
        case Case::request: {
            const auto payload = fragment.request();
            return applyObject(pov, result, *payload);
        }
        case Case::response: {
            const auto payload = fragment.response();
            return applyObject(pov, result, *payload);
        }
        case Case::think: {
            const auto payload = fragment.think();
            return applyObject(pov, result, *payload);
        }
        // Both search kinds carry the same payload type, so they share one accessor and one field
        // table.
        case Case::search:
        case Case::toolSearch: {
            const auto payload = fragment.search();
            return applyObject(pov, result, *payload);
        }
        case Case::toolOpen: {
            const auto payload = fragment.toolOpen();
            return applyObject(pov, result, *payload);
        }
        case Case::toolFind: {
            const auto payload = fragment.toolFind();
            return applyObject(pov, result, *payload);
        }
        case Case::readLink: {
            const auto payload = fragment.readLink();
            return applyObject(pov, result, *payload);
        }
        case Case::tip: {
            const auto payload = fragment.tip();
            return applyObject(pov, result, *payload);
        }
        // Returns without a rejection, so a patch aimed at a fragment of an unknown kind is
        // dropped and the result stays as it was.
        case Case::unknown: return;
    }
}

// Builds a fragment in two steps: decode the service's record, then convert it to the app's type.
// None means that decodeRecord has already recorded the parse error.
std::optional<FragmentRule::Value> FragmentRule::make(const boost::json::value& v, POVApplyResult& result) {
    auto server = decodeRecord<ServerModels::Message::Fragment>(v, &ServerModels::Message::Fragment::decode, result);
    if (!server) return std::nullopt;
    return Value::fromServer(*server);
}

// ---- Field tables.

void applyField(P::RequestFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    // Other names fall through without a rejection, as in the field tables below, so a field
    // unknown to this table does not fail the patch.
    if (name == "content") applyContent(f.content, pov, result);
}

void applyField(P::ResponseFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "content") {
        applyContent(f.content, pov, result);
    } else if (name == "references") {
        applyList<ReferenceRule>(pov, result, f.references);
    }
}

void applyField(P::ThinkFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "content") {
        applyContent(f.content, pov, result);
    } else if (name == "elapsed_secs") {
        // The elapsed time may be absent, hence the optional wrapper around the plain rule; the
        // content is always present and is patched directly.
        applyOptional<Plain<DoubleRule>>(pov, result, f.elapsedSecs);
    }
}

void applyField(P::SearchFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "status") {
        // The old status is kept so that a patch repeating the current one raises nothing. This
        // table only ever raises searchChanged and never clears it, so a change noted by an
        // earlier patch into the same result survives.
        const auto before = f.status;
        applyPlain<SearchStatusRule>(pov, result, f.status);
        if (f.status != before) result.searchChanged = true;
    } else if (name == "results") {
        // The list is copied before the patch because it may be changed in place. Only presence
        // and count are compared afterwards, so a new title in an existing result does not raise
        // the flag here.
        const auto before = f.results;
        applyOptional<ListRule<SearchResultRule>>(pov, result, f.results);
        if (presenceOrCountDiffers(before, f.results)) result.searchChanged = true;
    } else if (name == "queries") {
        // An absent list is kept apart from an empty one: the first query takes the count from
        // none to 1, and an empty list arriving takes it from none to 0; both raise the flag. A
        // changed text within an existing query is noticed by the SearchQuery table instead.
        const std::optional<std::size_t> before = f.queries ? std::optional(f.queries->size()) : std::nullopt;
        applyOptional<ListRule<QueryRule>>(pov, result, f.queries);
        const std::optional<std::size_t> after = f.queries ? std::optional(f.queries->size()) : std::nullopt;
        if (before != after) result.searchChanged = true;
    } else if (name == "content") {
        // Only a search that already has a text takes patches of it.
        if (!f.content) return;
        // The whole text is compared, not its length, so replacing "abc" with "abd" counts as a
        // change too.
        const std::string before = *f.content;
        applyPlain<StringRule>(pov, result, *f.content);
        if (*f.content != before) result.searchChanged = true;
    }
}

// Status is a plain field, the other three are optional. Unlike the search table, this one does
// not touch searchChanged.
void applyField(P::ToolOpenFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "status") {
        applyPlain<ToolOpenStatusRule>(pov, result, f.status);
    } else if (name == "content") {
        applyOptional<Plain<StringRule>>(pov, result, f.content);
    } else if (name == "result") {
        // A single optional record that follows the same rule as the entries of a search's results
        // list.
        applyOptional<SearchResultRule>(pov, result, f.result);
    } else if (name == "reference") {
        applyOptional<ReferenceRule>(pov, result, f.reference);
    }
}

void applyField(P::ToolFindFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "status") {
        applyPlain<ToolFindStatusRule>(pov, result, f.status);
    } else if (name == "content") {
        applyOptional<Plain<StringRule>>(pov, result, f.content);
    } else if (name == "pattern") {
        // The pattern is a plain string, so unlike the content beside it, it has no absent state.
        applyPlain<StringRule>(pov, result, f.pattern);
    } else if (name == "reference") {
        applyOptional<ReferenceRule>(pov, result, f.reference);
    }
}

void applyField(P::ReadLinkFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "status") {
        applyPlain<ReadLinkStatusRule>(pov, result, f.status);
    } else if (name == "content") {
        applyOptional<Plain<StringRule>>(pov, result, f.content);
    }
}

void applyField(P::TipFragment& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name == "content") {
        applyPlain<StringRule>(pov, result, f.content);
    } else if (name == "style") {
        applyOptional<Plain<StringRule>>(pov, result, f.style);
    } else if (name == "hideOnWip") {  // camel case on this path, unlike the stored record's key
        applyOptional<Plain<BoolRule>>(pov, result, f.hideOnWip);
    }
}

void applyField(P::FragmentReference& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    // Only the type can be patched in place. The id is given when ReferenceRule::make builds the
    // record, and a patch naming it is ignored.
    if (name == "type") applyPlain<StringRule>(pov, result, f.type);
}

void applyField(P::SearchQuery& f, std::string_view name, const POVView& pov, POVApplyResult& result) {
    if (name != "query") return;
    // Raises the flag for a changed text, which the owning search cannot see from its count of
    // queries.
    const std::string before = f.query;
    applyPlain<StringRule>(pov, result, f.query);
    if (f.query != before) result.searchChanged = true;
}

// ---- Records inside fragments.

void ReferenceRule::apply(const POVView& pov, POVApplyResult& result, Value& reference) {
    // The copied shared pointer keeps the record alive while it is patched, even if the slot it
    // came from is reassigned. Whoever else holds the record sees the change, as it is made in
    // place.
    const auto held = reference;
    applyObject(pov, result, *held);
}

std::optional<ReferenceRule::Value> ReferenceRule::make(const boost::json::value& v, POVApplyResult& result) {
    auto server = decodeRecord<ServerModels::Message::FragmentReference>(
        v, &ServerModels::Message::FragmentReference::decode, result);
    if (!server) return std::nullopt;
    // Every call allocates a new record, so the result shares nothing with references made
    // earlier.
    return std::make_shared<P::FragmentReference>(server->id, server->type);
}

void QueryRule::apply(const POVView& pov, POVApplyResult& result, Value& query) {
    // Held for the same reason as a reference: the record must outlive the patch.
    const auto held = query;
    applyObject(pov, result, *held);
}

std::optional<QueryRule::Value> QueryRule::make(const boost::json::value& v, POVApplyResult& result) {
    auto server =
        decodeRecord<ServerModels::Message::SearchQuery>(v, &ServerModels::Message::SearchQuery::decode, result);
    if (!server) return std::nullopt;
    return std::make_shared<P::SearchQuery>(server->query);
}

// Search results are stored by value, so this rule does its own dispatch instead of going through
// applyObject: with path steps left it patches one field, at the record itself it applies the
// operation to the whole. For "results/0/title", the step that reaches this rule is "title".
void SearchResultRule::apply(const POVView& pov, POVApplyResult& result, Value& record) {
    if (!pov.atNode()) {
        const std::string* name = pov.p.front().name();
        // An index where a field name belongs is a path error, whereas an unknown name falls
        // through the chain below and is ignored.
        if (!name) return result.reject(367, POVErrorKind::path);
        // The field rules must see the path without the name just consumed, otherwise they would
        // take it for a step below the field.
        const POVView rest = pov.rest();
        if (*name == "url") {
            applyPlain<URLRule>(rest, result, record.url);
        } else if (*name == "title") {
            applyPlain<StringRule>(rest, result, record.title);
        } else if (*name == "cite_index") {
            applyOptional<Plain<IntRule>>(rest, result, record.citeIndex);
        } else if (*name == "snippet") {
            applyOptional<Plain<StringRule>>(rest, result, record.snippet);
        } else if (*name == "published_at") {
            applyOptional<Plain<DoubleRule>>(rest, result, record.publishedAt);
        } else if (*name == "site_name") {
            applyOptional<Plain<StringRule>>(rest, result, record.siteName);
        } else if (*name == "site_icon") {
            applyOptional<Plain<URLRule>>(rest, result, record.siteIcon);
        }
        return;
    }
    switch (pov.o) {
        case POVOperation::set:
            // The record is overwritten only once the new one is complete; if make fails, the old
            // record stays and the result already holds the rejection.
            if (auto made = make(pov.json(), result)) record = std::move(*made);
            return;
        case POVOperation::append: return result.reject(384, POVErrorKind::operation);
        case POVOperation::batch: {
            // Each nested patch comes back through apply with the same record, so one batch may
            // set a title and a snippet in turn, or replace the record and then patch the new one.
            const Each each = [&](const POVView& element) { apply(element, result, record); };
            batch(pov, result, each);
            return;
        }
    }
}

std::optional<SearchResultRule::Value> SearchResultRule::make(const boost::json::value& v, POVApplyResult& result) {
    auto server = decodeRecord<ServerModels::SearchResult>(v, &ServerModels::SearchResult::decode, result);
    if (!server) return std::nullopt;
    auto converted = Value::fromServer(*server);
    // A record can decode well and still not convert to the app's type. That is a parse error as
    // well, but with its own code, so the two failures can be told apart.
    if (!converted) {
        result.reject(397, POVErrorKind::parse);
        return std::nullopt;
    }
    return converted;
}

// ---- Tips of the message: one tip is replaced whole; a path below it is ignored.

void TipRule::apply(const POVView& pov, POVApplyResult& result, Value& tip) {
    // Unlike a search result, a tip has no field table, so a deeper path ends here without a
    // rejection.
    if (!pov.atNode()) return;
    switch (pov.o) {
        case POVOperation::set:
            // A tip that fails to decode leaves the present one in place.
            if (auto made = make(pov.json(), result)) tip = std::move(*made);
            return;
        case POVOperation::append: return result.reject(346, POVErrorKind::operation);
        case POVOperation::batch: {
            // Elements meet the same check at the top, so within a batch only those addressing the
            // tip itself have an effect.
            const Each each = [&](const POVView& element) { apply(element, result, tip); };
            batch(pov, result, each);
            return;
        }
    }
}

std::optional<TipRule::Value> TipRule::make(const boost::json::value& v, POVApplyResult& result) {
    using S = ServerModels::Message::Tip;
    auto server = decodeRecord<S>(v, &S::decode, result);
    if (!server) return std::nullopt;
    Value tip;
    // Types other than error and warning become unknown rather than failing the tip.
    tip.type = server->type == S::TipType::error     ? Value::TipType::error
               : server->type == S::TipType::warning ? Value::TipType::warning
                                                     : Value::TipType::unknown;
    tip.content = server->content;
    // Any position other than bottom is shown at the top.
    tip.position = server->position == S::TipPosition::bottom ? Value::TipPosition::bottom : Value::TipPosition::top;
    return tip;
}

}  // namespace POVRules
