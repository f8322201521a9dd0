/*
 * Turns an answer's references into search results, badges and lists of opened pages. The badge
 * and the opened pages both go through one recursive walk over the message's fragments, which ends
 * at a search, at an opened page with a result, or at nothing. Broken references found on the way
 * are reported through a flag on the message, which is why the message is passed as mutable. The
 * resolver wraps the badge lookup in a closure that a document can keep.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReferenceResolution.hpp"

#include <boost/json/object.hpp>

#include <set>

#include "src/network/ClientMonitorEvent.hpp"

using AppModels::Message;
using Fragment = AppModels::Message::Fragment;

std::string_view referenceErrorText(ReferenceErrorReason reason) {
    switch (reason) {
        case ReferenceErrorReason::badIndex: return "error_index";
        case ReferenceErrorReason::badFragmentId: return "invalid_fragment_id";
        case ReferenceErrorReason::typeMismatch: return "error_type";
        case ReferenceErrorReason::nullReference: return "reference_is_null";
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return "error_type";
}

void reportReferenceError(const std::string& sessionId, Message& message, std::int64_t fragmentId,
                          ReferenceErrorReason reason) {
    // The flag covers all reasons together: once a bad index has been reported, a type mismatch in
    // the same message is dropped. It is set before sending, so the event counts as reported
    // whatever becomes of it.
    if (message.clientStatus.hasReportedReferenceError) return;
    message.clientStatus.hasReportedReferenceError = true;
    boost::json::object extra;
    extra["session_id"] = sessionId;
    extra["message_id"] = message.id;
    extra["fragment_id"] = fragmentId;
    extra["error_type"] = referenceErrorText(reason);
    sendClientMonitorEvent("reference_error", extra);
}

namespace {

// One step of the walk: finds the named fragment, checks it, then either returns it or calls
// itself with the reference found there. `passed` is shared by all steps of one walk. `holderId`
// moves along, so a type mismatch further down is reported against the fragment that holds the bad
// reference, not the one where the walk began.
std::optional<Message::ReferenceTarget> followReference(const Message::FragmentReference& reference, Message& message,
                                                        const std::string& sessionId, std::int64_t holderId,
                                                        std::set<std::int64_t>& passed) {
    const Fragment* target = nullptr;
    for (const auto& fragment : message.fragments) {
        if (fragment.id() == reference.id) {
            target = &fragment;
            break;
        }
    }
    if (!target) return std::nullopt;
    // The id alone is not enough: the reference also states a type, and a fragment of another type
    // is rejected before its contents are read.
    if (target->typeName() != reference.type) {
        reportReferenceError(sessionId, message, holderId, ReferenceErrorReason::typeMismatch);
        return std::nullopt;
    }
    // Service data may point in a circle; each fragment is followed once.
    if (!passed.insert(target->id()).second) return std::nullopt;
    // Example of a circle: open 5 points to 6 and 6 back to 5, both without results. The walk
    // records 5, then 6, and at the second visit to 5 the insert fails, so it ends without a
    // target.
    switch (target->kind()) {
        case Fragment::Case::toolSearch: return Message::ReferenceTarget(target->search());
        case Fragment::Case::toolOpen:
        case Fragment::Case::toolFind: {
            // Opens and finds share this branch, and a null toolOpen() marks the find. An open
            // with a result is an end point; otherwise its own reference leads on, as a find's
            // reference does.
            const auto open = target->toolOpen();
            if (open && open->result) return Message::ReferenceTarget(open);
            const auto onward = open ? open->reference : target->toolFind()->reference;
            if (!onward) {
                reportReferenceError(sessionId, message, holderId, ReferenceErrorReason::nullReference);
                return std::nullopt;
            }
            return followReference(*onward, message, sessionId, target->id(), passed);
        }
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Message::ReferenceTarget> resolveReferenceTarget(const Message::FragmentReference& reference,
                                                               Message& message, const std::string& sessionId,
                                                               std::int64_t holderId) {
    // Each walk starts with an empty set, so a fragment visited for one reference can be visited
    // again for the next.
    std::set<std::int64_t> passed;
    return followReference(reference, message, sessionId, holderId, passed);
}

std::optional<DocumentContext::ReferenceDisplay> resolveReferenceDisplay(std::int64_t index, Message& message,
                                                                         const Message::ResponseFragment& fragment,
                                                                         const std::string& sessionId,
                                                                         const Message::SearchSummary& summary) {
    // The index comes from the answer's text and may be anything. Checking for a negative value
    // first keeps the cast to an unsigned index below valid; with 3 references, 0 to 2 pass.
    if (index < 0 || index >= static_cast<std::int64_t>(fragment.references.size())) {
        reportReferenceError(sessionId, message, fragment.id, ReferenceErrorReason::badIndex);
        return std::nullopt;
    }
    const auto& reference = fragment.references[static_cast<std::size_t>(index)];
    // An empty slot keeps the numbering of the others intact; it gives no badge and no report.
    if (!reference) return std::nullopt;
    const auto target = resolveReferenceTarget(*reference, message, sessionId, fragment.id);
    if (!target) return std::nullopt;
    const auto shown = target->referenceType();
    if (!shown) return std::nullopt;
    if (shown->list()) return DocumentContext::ReferenceDisplay{CitationMaker::Display::searchList(), fragment.id};
    // The badge number is the position of the page's URL in the summary, counted from one:
    // position 0 shows as 1. A page the summary doesn't have gets no badge.
    const auto place = summary.urlIndex(shown->result()->url);
    if (!place) return std::nullopt;
    return DocumentContext::ReferenceDisplay{CitationMaker::Display::number(static_cast<std::int64_t>(*place) + 1),
                                             fragment.id};
}

std::function<std::optional<DocumentContext::ReferenceDisplay>(std::int64_t)> makeReferenceDisplayResolver(
    const std::shared_ptr<Message>& message, std::shared_ptr<Message::ResponseFragment> fragment, std::string sessionId,
    std::shared_ptr<Message::SearchSummary> summary) {
    // A document may keep the resolver for long, so the message is held weakly and locked only for
    // the length of a call. The fragment and the summary are shared owners and may be null, which
    // is checked on each call.
    std::weak_ptr<Message> weakMessage = message;
    return [weakMessage, fragment = std::move(fragment), sessionId = std::move(sessionId),
            summary = std::move(summary)](std::int64_t index) -> std::optional<DocumentContext::ReferenceDisplay> {
        const auto owner = weakMessage.lock();
        if (!owner || !fragment || !summary) return std::nullopt;
        return resolveReferenceDisplay(index, *owner, *fragment, sessionId, *summary);
    };
}

std::vector<Message::SearchResult> collectOpenedReferences(const Message::MergedOpenFragment& opens,
                                                           const std::string& sessionId, Message& message) {
    std::vector<Message::SearchResult> results;
    for (const auto& open : opens.rawOpens) {
        // Null entries and opens that are not finished are passed over without a report.
        if (!open || open->status != Message::ToolOpenFragment::Status::finished) continue;
        if (open->result) {
            results.push_back(*open->result);
            continue;
        }
        if (!open->reference) {
            reportReferenceError(sessionId, message, open->id, ReferenceErrorReason::nullReference);
            continue;
        }
        const auto target = resolveReferenceTarget(*open->reference, message, sessionId, open->id);
        if (!target) continue;
        if (const auto shown = target->referenceType(); shown && shown->result()) results.push_back(*shown->result());
    }
    return results;
}
