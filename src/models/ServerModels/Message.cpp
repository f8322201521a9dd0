/*
 * Decodes a message and its nested records from a JSON tree, and encodes the few small records
 * that are written back. Message::decode reads the top-level keys and hands each nested object to
 * that type's own decode. A fragment is read in two steps: Fragment::decode finds its case from
 * the "type" string, then decodeKnown reads the keys of that case, or the whole object is kept if
 * the type is not listed. Enum strings go through small decode functions, which either name a
 * fallback or pass nullopt to fail on an unlisted string.
 */
#include "src/models/ServerModels/Message.hpp"

#include <boost/json/value.hpp>

#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"

namespace ServerModels {

using Foundation::JSONNode;
using Foundation::JSONObjectDecoder;

Message::ToolOpenFragment::Status decodeToolOpenStatus(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::ToolOpenFragment::Status>(node, std::nullopt);
}
Message::ToolFindFragment::Status decodeToolFindStatus(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::ToolFindFragment::Status>(node, std::nullopt);
}
Message::ReadLinkFragment::Status decodeReadLinkStatus(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::ReadLinkFragment::Status>(node, std::nullopt);
}

namespace {

Message::Feedback::Type decodeFeedbackType(const JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(Message::Feedback::Type::none));
}
Message::Tip::TipType decodeTipType(const JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(Message::Tip::TipType::unknown));
}
// The fallback applies to an unlisted string; Tip::decode reads the key as optional, so a missing
// position stays absent and does not become top.
Message::Tip::TipPosition decodeTipPosition(const JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(Message::Tip::TipPosition::top));
}

// `type` is the record's "type", read already.
template <class F>
F readHeader(const JSONObjectDecoder& o, std::string& type) {
    F f;
    f.id = o.required<std::int64_t>("id");
    // This empties the caller's string, so a branch of decodeKnown calls readHeader once and takes
    // the type text from the record afterwards.
    f.type = std::move(type);
    return f;
}

Message::Fragment::Value decodeKnown(Message::Fragment::Case kind, const JSONObjectDecoder& o,
                                     std::string type) {
    using M = Message;
    // Each branch returns its own record type, and that type selects the variant alternative. The
    // result's kind() is therefore the case that was passed in, as long as Case and Value keep the
    // same order.
    switch (kind) {
        case M::Fragment::Case::request: {
            auto f = readHeader<M::RequestFragment>(o, type);
            f.content = o.required<std::string>("content");
            return f;
        }
        case M::Fragment::Case::response: {
            auto f = readHeader<M::ResponseFragment>(o, type);
            f.content = o.required<std::string>("content");
            f.references = o.optionalArray("references", &M::FragmentReference::decode);
            f.stage_id = o.optional<std::int64_t>("stage_id");
            return f;
        }
        case M::Fragment::Case::think: {
            auto f = readHeader<M::ThinkFragment>(o, type);
            f.content = o.required<std::string>("content");
            f.elapsed_secs = o.optional<double>("elapsed_secs");
            f.references = o.optionalArray("references", &M::FragmentReference::decode);
            f.stage_id = o.optional<std::int64_t>("stage_id");
            return f;
        }
        case M::Fragment::Case::search: {
            auto f = readHeader<M::SearchFragment>(o, type);
            // Required as a key, but the search status has an unknown value to hold a string that
            // is not listed; the tool statuses below have none.
            f.status = o.required("status", &decodeSearchStatus);
            f.results = o.optionalArray("results", &SearchResult::decode);
            f.queries = o.optionalArray("queries", &M::SearchQuery::decode);
            f.content = o.optional<std::string>("content");
            return f;
        }
        case M::Fragment::Case::toolSearch: {
            auto f = readHeader<M::ToolSearchFragment>(o, type);
            f.status = o.required("status", &decodeSearchStatus);
            f.results = o.optionalArray("results", &SearchResult::decode);
            f.queries = o.optionalArray("queries", &M::SearchQuery::decode);
            f.content = o.optional<std::string>("content");
            f.stage_id = o.optional<std::int64_t>("stage_id");
            return f;
        }
        case M::Fragment::Case::toolOpen: {
            auto f = readHeader<M::ToolOpenFragment>(o, type);
            f.status = o.required("status", &decodeToolOpenStatus);
            f.content = o.optional<std::string>("content");
            f.result = o.optional("result", &SearchResult::decode);
            f.reference = o.optional("reference", &M::FragmentReference::decode);
            f.stage_id = o.optional<std::int64_t>("stage_id");
            return f;
        }
        case M::Fragment::Case::toolFind: {
            auto f = readHeader<M::ToolFindFragment>(o, type);
            f.status = o.required("status", &decodeToolFindStatus);
            f.content = o.optional<std::string>("content");
            // Unlike the content of a tool fragment, the pattern must be there: a find record
            // without it fails.
            f.pattern = o.required<std::string>("pattern");
            f.reference = o.optional("reference", &M::FragmentReference::decode);
            f.stage_id = o.optional<std::int64_t>("stage_id");
            return f;
        }
        case M::Fragment::Case::readLink: {
            auto f = readHeader<M::ReadLinkFragment>(o, type);
            f.status = o.required("status", &decodeReadLinkStatus);
            f.content = o.optional<std::string>("content");
            return f;
        }
        case M::Fragment::Case::tip: {
            auto f = readHeader<M::TipFragment>(o, type);
            f.content = o.required<std::string>("content");
            f.style = o.optional<std::string>("style");
            f.hide_on_wip = o.optional<bool>("hide_on_wip");
            f.is_group_delimeter = o.optional<bool>("is_group_delimeter");
            return f;
        }
        case M::Fragment::Case::templateResponse: {
            auto f = readHeader<M::TemplateResponseFragment>(o, type);
            f.content = o.required<std::string>("content");
            return f;
        }
        case M::Fragment::Case::unknown: break;
    }
    return M::Fragment::Unknown{};
}


}  // namespace

Message::Feedback Message::Feedback::decode(const JSONNode& node) {
    const auto o = node.object();
    Feedback f;
    f.feedback_type = o.required("feedback_type", &decodeFeedbackType);
    return f;
}

boost::json::value Message::Feedback::encode(Type type) {
    // Tested before toRaw, because the raw table has an entry for none as well and would give the
    // string "none" where null is wanted.
    if (type == Type::none) return nullptr;
    const auto raw = Foundation::toRaw(type);
    return boost::json::string(raw.data(), raw.size());
}

Message::SearchQuery Message::SearchQuery::decode(const JSONNode& node) {
    const auto o = node.object();
    SearchQuery q;
    q.query = o.required<std::string>("query");
    return q;
}

boost::json::value Message::SearchQuery::encode() const {
    boost::json::object object;
    // The encoder writes into the object it was given, so a temporary encoder is enough for a
    // single key.
    Foundation::JSONObjectEncoder(object).setString("query", query);
    return object;
}

Message::FragmentReference Message::FragmentReference::decode(const JSONNode& node) {
    const auto o = node.object();
    FragmentReference r;
    r.id = o.required<std::int64_t>("id");
    r.type = o.required<std::string>("type");
    return r;
}

boost::json::value Message::FragmentReference::encode() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setInt("id", id);
    e.setString("type", type);
    return object;
}

Message::Tip Message::Tip::decode(const JSONNode& node) {
    const auto o = node.object();
    Tip t;
    t.type = o.required("type", &decodeTipType);
    t.content = o.required<std::string>("content");
    t.position = o.optional("position", &decodeTipPosition);
    return t;
}

Message::Fragment Message::Fragment::decode(const JSONNode& node) {
    const auto o = node.object();
    std::string type = o.required<std::string>("type");
    // Without a type there is nothing to choose a case by. The decoder has already noted the
    // failure, so the empty Unknown merely gives the function a value to return.
    if (o.failed()) return Fragment{Unknown{}};
    // The index in typeNames is the case: "THINK" is at 2, and Case::think is 2. The list has no
    // entry for unknown, so an unlisted string runs through the loop and reaches the code below.
    for (std::size_t i = 0; i < typeNames.size(); ++i) {
        if (typeNames[i] == type) return Fragment{decodeKnown(static_cast<Case>(i), o, std::move(type))};
    }
    // Starts with id -1, which stays if the object has no usable id. The type string needs no copy
    // of its own, since the raw object still contains it.
    Unknown unknown{node.anyValue(), -1};
    // Looked up with find() and not required(), so that a missing or non-integer id does not fail
    // a fragment whose form is unknown anyway.
    if (const auto* id = o.find("id")) {
        if (id->is_int64()) {
            unknown.id = id->get_int64();
        } else if (id->is_uint64() && id->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
            // The range test makes this cast exact: an unsigned 7 becomes 7, while
            // 9223372036854775808, one above INT64_MAX, leaves the id at -1.
            unknown.id = static_cast<std::int64_t>(id->get_uint64());
        }
    }
    return Fragment{std::move(unknown)};
}

Message Message::decode(const JSONNode& node) {
    const auto o = node.object();
    Message m;
    m.message_id = o.required<std::int64_t>("message_id");
    m.parent_id = o.optional<std::int64_t>("parent_id");
    m.role = o.required("role", &decodeMessageRole);
    // The fragments keep their order in the array, which is the order of the message's content.
    m.fragments = o.optionalArray("fragments", &Fragment::decode);
    m.status = o.required("status", &decodeMessageStatus);
    // Has to come after the line that reads status, because that value is the fallback when
    // quasi_status is missing or null.
    m.quasi_status = o.optional("quasi_status", &decodeMessageStatus).value_or(m.status);
    m.accumulated_token_usage = o.optional<std::int64_t>("accumulated_token_usage");
    m.feedback = o.optional("feedback", &Feedback::decode);
    m.files = o.optionalArray("files", &File::decode);
    m.thinking_enabled = o.optional<bool>("thinking_enabled");
    m.ban_edit = o.optional<bool>("ban_edit");
    m.ban_regenerate = o.optional<bool>("ban_regenerate");
    m.tips = o.optionalArray("tips", &Tip::decode);
    m.conversation_mode = o.optional<std::string>("conversation_mode");
    m.search_enabled = o.optional<bool>("search_enabled");
    return m;
}

}  // namespace ServerModels
