/*
 * Turns the JSON value of a patch into the typed value a node stores, and unpacks batches into
 * single patches. The templates in the header walk the path and choose the operation, then call a
 * rule's make for a SET; what make returns is stored, and an empty optional leaves the old value
 * in place. Refusals go into the shared POVApplyResult and throw nothing, so a caller must look
 * there to learn that a patch failed. Status rules can do both at once: record an error and still
 * hand back a value to store.
 */
#include "src/chat/POVRules.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONNode.hpp"

#include <limits>

namespace POVRules {

namespace {

std::vector<ServerModels::POV> decodePatchList(const Foundation::JSONNode& node) {
    return node.array<ServerModels::POV>(&ServerModels::POV::decode);
}

// Records the refusal and yields the empty optional in one expression. Value appears only in the
// return type, so callers have to spell it out.
template <class Value>
std::optional<Value> refuse(POVApplyResult& result, int site, POVErrorKind kind) {
    result.reject(site, kind);
    return std::nullopt;
}

}  // namespace

// Because a patch list reads as null here, a SET carrying one is refused by the plain rules, but
// clears an optional that currently holds a value.
const boost::json::value& POVView::json() const {
    if (const auto* plain = std::get_if<Foundation::JSONValue>(v)) return plain->value();
    return Foundation::JSONNode::nullValue();
}

void batch(const POVView& pov, POVApplyResult& result, const Each& each) {
    // Declared outside the branch because patches may point into it until the loop ends.
    std::vector<ServerModels::POV> decoded;
    const auto* patches = std::get_if<std::vector<ServerModels::POV>>(pov.v);
    if (!patches) {
        auto list = Foundation::decodeJSONValue<std::vector<ServerModels::POV>>(pov.json(), &decodePatchList);
        if (!list) return result.reject(495, POVErrorKind::parse);
        decoded = std::move(*list);
        patches = &decoded;
    }
    // Local to this call, so a nested batch starts from an empty path and SET, not from the state
    // of the batch around it.
    std::vector<AppModels::POVPathType> lastPath;
    POVOperation lastOperation = POVOperation::set;
    // A refused element does not stop the loop: later elements still apply, and earlier changes
    // are not rolled back.
    for (const auto& element : *patches) {
        const AppModels::POV completed(element, lastPath, lastOperation);
        each(POVView::of(completed));
    }
}

std::optional<std::int64_t> IntRule::make(const boost::json::value& v, POVApplyResult& result) {
    if (v.is_int64()) return v.get_int64();
    // The bound is checked while still unsigned, so the cast cannot turn a large number negative:
    // 9223372036854775807 fits, 9223372036854775808 is refused. A double such as 3.0 is refused
    // too, not rounded.
    if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(v.get_uint64());
    }
    return refuse<std::int64_t>(result, 149, POVErrorKind::parse);
}

std::optional<bool> BoolRule::make(const boost::json::value& v, POVApplyResult& result) {
    if (v.is_bool()) return v.get_bool();
    return refuse<bool>(result, 223, POVErrorKind::parse);
}

std::optional<double> DoubleRule::make(const boost::json::value& v, POVApplyResult& result) {
    if (v.is_double()) return v.get_double();
    // JSON writes a whole number without a fraction, so 3 arrives as an integer and becomes 3.0.
    // Beyond 2^53 the conversion may round.
    if (v.is_int64()) return static_cast<double>(v.get_int64());
    if (v.is_uint64()) return static_cast<double>(v.get_uint64());
    return refuse<double>(result, 179, POVErrorKind::parse);
}

std::optional<std::string> StringRule::make(const boost::json::value& v, POVApplyResult& result) {
    if (v.is_string()) return std::string(v.get_string());
    return refuse<std::string>(result, 253, POVErrorKind::parse);
}

// applyPlain detects this function at compile time; rules without an append refuse the operation.
// A wrong value is a type error here but a parse error in make, and the text stays as it was.
void StringRule::append(const POVView& pov, POVApplyResult& result, std::string& value) {
    const auto& v = pov.json();
    if (!v.is_string()) return result.reject(245, POVErrorKind::type);
    value.append(v.get_string());
}

// Even null is refused here. applyOptional clears a URL that is present before it would call this,
// so only a null SET on an already empty optional ends in this refusal.
std::optional<Foundation::URL> URLRule::make(const boost::json::value&, POVApplyResult& result) {
    return refuse<Foundation::URL>(result, 201, POVErrorKind::parse);
}

std::optional<AppModels::MessageStatus> MessageStatusRule::make(const boost::json::value& v, POVApplyResult& result) {
    using S = AppModels::MessageStatus;
    // A value that is no string leaves the old status untouched, unlike an unknown word below.
    if (!v.is_string()) return refuse<S>(result, 269, POVErrorKind::type);
    const std::string_view text = v.get_string();
    if (text == "FINISHED") return S::finished;
    if (text == "WIP") return S::wip;
    if (text == "CONTENT_FILTER") return S::contentFilter;
    if (text == "INCOMPLETE") return S::incomplete;
    if (text == "CONTEXT_LENGTH_EXCEEDED") return S::contextLengthExceeded;
    // An unknown word is both reported and applied: "PAUSED" records 273 and the status still
    // becomes finished. Both refusals are type errors, so only the site number tells them apart.
    result.reject(273, POVErrorKind::type);
    return S::finished;
}

// Knows the same five words as MessageStatusRule, but keeps its own table; a new word must be
// added to both to be recognised by both.
std::optional<ServerModels::MessageStatus> QuasiStatusRule::make(const boost::json::value& v, POVApplyResult& result) {
    using S = ServerModels::MessageStatus;
    if (!v.is_string()) return refuse<S>(result, 292, POVErrorKind::type);
    const std::string_view text = v.get_string();
    if (text == "FINISHED") return S::FINISHED;
    if (text == "WIP") return S::WIP;
    if (text == "CONTENT_FILTER") return S::CONTENT_FILTER;
    if (text == "INCOMPLETE") return S::INCOMPLETE;
    if (text == "CONTEXT_LENGTH_EXCEEDED") return S::CONTEXT_LENGTH_EXCEEDED;
    result.reject(296, POVErrorKind::type);
    return S::FINISHED;
}

std::optional<AppModels::Message::SearchStatus> SearchStatusRule::make(const boost::json::value& v,
                                                                       POVApplyResult& result) {
    using S = AppModels::Message::SearchStatus;
    if (!v.is_string()) return refuse<S>(result, 315, POVErrorKind::type);
    const std::string_view text = v.get_string();
    if (text == "WIP") return S::wip;
    if (text == "FINISHED") return S::finished;
    if (text == "FAILED") return S::failed;
    // This enum has an unknown case, so an unrecognised word is stored as that instead of
    // finished.
    result.reject(319, POVErrorKind::type);
    return S::unknown;
}

std::optional<ToolOpenStatusRule::Value> ToolOpenStatusRule::make(const boost::json::value& v,
                                                                  POVApplyResult& result) {
    if (!v.is_string()) return refuse<Value>(result, 643, POVErrorKind::type);
    const std::string_view text = v.get_string();
    if (text == "WIP") return Value::wip;
    if (text == "FINISHED") return Value::finished;
    if (text == "FAILED") return Value::failed;
    result.reject(651, POVErrorKind::type);
    return Value::unknown;
}

std::optional<ToolFindStatusRule::Value> ToolFindStatusRule::make(const boost::json::value& v,
                                                                  POVApplyResult& result) {
    if (!v.is_string()) return refuse<Value>(result, 683, POVErrorKind::type);
    const std::string_view text = v.get_string();
    if (text == "WIP") return Value::wip;
    if (text == "FINISHED") return Value::finished;
    if (text == "FAILED") return Value::failed;
    // Known to this rule only; ToolOpenStatusRule and ReadLinkStatusRule would report the same
    // word and store unknown.
    if (text == "NO_RESULT") return Value::noResult;
    result.reject(691, POVErrorKind::type);
    return Value::unknown;
}

std::optional<ReadLinkStatusRule::Value> ReadLinkStatusRule::make(const boost::json::value& v,
                                                                  POVApplyResult& result) {
    if (!v.is_string()) return refuse<Value>(result, 723, POVErrorKind::type);
    const std::string_view text = v.get_string();
    if (text == "WIP") return Value::wip;
    if (text == "FINISHED") return Value::finished;
    if (text == "FAILED") return Value::failed;
    result.reject(731, POVErrorKind::type);
    return Value::unknown;
}

}  // namespace POVRules
