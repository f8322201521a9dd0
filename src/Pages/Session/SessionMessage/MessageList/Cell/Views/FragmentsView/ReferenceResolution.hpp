#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"
#include "src/models/AppModels/Message.hpp"

// Following an answer's inline references to the fragments they name, and reporting broken ones
// (once per message, as "reference_error").

enum class ReferenceErrorReason { badIndex, badFragmentId, typeMismatch, nullReference };
// "error_index", "invalid_fragment_id", "error_type", "reference_is_null".
std::string_view referenceErrorText(ReferenceErrorReason reason);

// Sends the report unless the message has sent one already.
void reportReferenceError(const std::string& sessionId, AppModels::Message& message, std::int64_t fragmentId,
                          ReferenceErrorReason reason);

// The fragment the reference ends at, following opened pages without a result and finds through
// their own references; `holderId` is the fragment holding the reference, for reports. A chain
// that comes back to a fragment it passed ends there, without a target.
std::optional<AppModels::Message::ReferenceTarget> resolveReferenceTarget(
    const AppModels::Message::FragmentReference& reference, AppModels::Message& message, const std::string& sessionId,
    std::int64_t holderId);

// The badge of a response's reference number: the place of its result in the summary, or the list
// icon for a whole search; absent for a broken or unknown one.
std::optional<DocumentContext::ReferenceDisplay> resolveReferenceDisplay(
    std::int64_t index, AppModels::Message& message, const AppModels::Message::ResponseFragment& fragment,
    const std::string& sessionId, const AppModels::Message::SearchSummary& summary);

// The resolver of one response's document: holds the message weakly, and nothing when it is gone.
std::function<std::optional<DocumentContext::ReferenceDisplay>(std::int64_t)> makeReferenceDisplayResolver(
    const std::shared_ptr<AppModels::Message>& message, std::shared_ptr<AppModels::Message::ResponseFragment> fragment,
    std::string sessionId, std::shared_ptr<AppModels::Message::SearchSummary> summary);

// The pages a row of opened pages read, in order, duplicates kept: finished opens' own results,
// or what their references resolve to when that is one result.
std::vector<AppModels::Message::SearchResult> collectOpenedReferences(
    const AppModels::Message::MergedOpenFragment& opens, const std::string& sessionId, AppModels::Message& message);
