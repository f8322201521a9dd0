/*
 * Converts session and message records from the service into the rows that the database stores.
 * messageRow is the entry for a message: it maps files, tips and fragments through mapList, and
 * fragmentRow picks the conversion for each fragment by its kind. Fields that the service left out
 * get fixed defaults, except lists, which stay absent. The functions keep no state, so
 * saveSessionNow can run them before it opens its transaction.
 */
#include "src/storage/StoredRows.hpp"

#include <limits>

namespace StoredRows {

namespace {

namespace Wire = ServerModels;
using Row = DBModel::Message;

Row::SearchStatus searchStatus(Wire::SearchStatus status) {
    // Without a default label, compilers can warn when a new wire status is not handled.
    switch (status) {
        case Wire::SearchStatus::WIP: return Row::SearchStatus::wip;
        case Wire::SearchStatus::FINISHED: return Row::SearchStatus::finished;
        case Wire::SearchStatus::FAILED: return Row::SearchStatus::failed;
        case Wire::SearchStatus::unknown: return Row::SearchStatus::unknown;
    }
    // Reached only by a value outside the enumeration.
    return Row::SearchStatus::unknown;
}

Row::Status status(Wire::MessageStatus status) {
    switch (status) {
        // The one pair whose names differ: a finished message is stored as ok, which is also the
        // fallback below.
        case Wire::MessageStatus::FINISHED: return Row::Status::ok;
        case Wire::MessageStatus::WIP: return Row::Status::wip;
        case Wire::MessageStatus::CONTENT_FILTER: return Row::Status::contentFilter;
        case Wire::MessageStatus::INCOMPLETE: return Row::Status::incomplete;
        case Wire::MessageStatus::CONTEXT_LENGTH_EXCEEDED: return Row::Status::contextLengthExceeded;
    }
    return Row::Status::ok;
}

Row::File file(const Wire::File& f) {
    // The braces fill the row by position, so the order must follow the declaration of Row::File.
    // A missing previewable counts as true.
    return Row::File{f.id, f.file_name, f.file_size, f.inserted_at, f.updated_at, f.previewable.value_or(true)};
}

Row::Tip tip(const Wire::Message::Tip& t) {
    Row::Tip row;
    switch (t.type) {
        case Wire::Message::Tip::TipType::error: row.type = Row::Tip::TipType::error; break;
        case Wire::Message::Tip::TipType::warning: row.type = Row::Tip::TipType::warning; break;
        case Wire::Message::Tip::TipType::unknown: row.type = Row::Tip::TipType::unknown; break;
    }
    row.content = t.content;
    // Any position other than bottom becomes top.
    row.position = t.position == Wire::Message::Tip::TipPosition::bottom ? Row::Tip::TipPosition::bottom
                                                                          : Row::Tip::TipPosition::top;
    return row;
}

// Keeps an absent list apart from an empty one: nullopt stays nullopt, an empty list stays empty,
// and three elements give three rows in the same order. The caller names To; the other types are
// deduced.
template <class To, class From, class Fn>
std::optional<std::vector<To>> mapList(const std::optional<std::vector<From>>& list, Fn convert) {
    if (!list) return std::nullopt;
    std::vector<To> rows;
    rows.reserve(list->size());
    for (const auto& element : *list) rows.push_back(convert(element));
    return rows;
}

// One overload per fragment kind for std::visit, which needs all of them to return the same type,
// hence Value rather than the concrete row. The braces fill each row by position, so a field moved
// in a row type must be moved here too.
struct FragmentConverter {
    Row::Fragment::Value operator()(const Wire::Message::RequestFragment& f) const {
        return Row::RequestFragment{f.id, f.type, f.content};
    }
    Row::Fragment::Value operator()(const Wire::Message::ResponseFragment& f) const {
        return Row::ResponseFragment{f.id, f.type, f.content, f.references, f.stage_id};
    }
    Row::Fragment::Value operator()(const Wire::Message::ThinkFragment& f) const {
        return Row::ThinkFragment{f.id, f.type, f.content, f.elapsed_secs, f.references, f.stage_id};
    }
    Row::Fragment::Value operator()(const Wire::Message::SearchFragment& f) const {
        return Row::SearchFragment{f.id,      f.type,     searchStatus(f.status), Row::SearchResult::list(f.results),
                                   f.queries, f.content};
    }
    Row::Fragment::Value operator()(const Wire::Message::ToolSearchFragment& f) const {
        return Row::ToolSearchFragment{f.id,      f.type,    searchStatus(f.status), Row::SearchResult::list(f.results),
                                       f.queries, f.content, f.stage_id};
    }
    Row::Fragment::Value operator()(const Wire::Message::ToolOpenFragment& f) const {
        std::optional<Row::SearchResult> result;
        // A missing result stays absent instead of becoming an empty search result.
        if (f.result) result = Row::SearchResult::fromServer(*f.result);
        return Row::ToolOpenFragment{f.id, f.type, f.status, f.content, std::move(result), f.reference, f.stage_id};
    }
    Row::Fragment::Value operator()(const Wire::Message::ToolFindFragment& f) const {
        return Row::ToolFindFragment{f.id, f.type, f.status, f.content, f.pattern, f.reference, f.stage_id};
    }
    Row::Fragment::Value operator()(const Wire::Message::ReadLinkFragment& f) const {
        return Row::ReadLinkFragment{f.id, f.type, f.status, f.content};
    }
    Row::Fragment::Value operator()(const Wire::Message::TipFragment& f) const {
        return Row::TipFragment{f.id, f.type, f.content, f.style, f.hide_on_wip, f.is_group_delimeter};
    }
    Row::Fragment::Value operator()(const Wire::Message::TemplateResponseFragment& f) const {
        return Row::TemplateResponseFragment{f.id, f.type, f.content};
    }
    Row::Fragment::Value operator()(const Wire::Message::Fragment::Unknown& f) const {
        // A kind this build does not know keeps its raw content, so it is stored rather than
        // dropped.
        return Row::Fragment::Unknown{f.raw, f.id};
    }
};

}  // namespace

// Fills the cache columns too, which the list saves leave out; that is why only a row made here
// marks the stored messages as usable.
DBModel::Session sessionRow(const ServerModels::Session& session) {
    DBModel::Session row;
    row.id = session.id;
    row.title = session.title.value_or("");
    row.pinned = session.pinned;
    // A missing time is stored as 0.
    row.createdAt = session.inserted_at.value_or(0);
    row.updatedAt = session.updated_at.value_or(0);
    row.cacheVersion = session.version;
    row.currentMessageId = session.current_message_id;
    row.schemaVersion = messageSchemaVersion;
    row.seqId = -1;
    return row;
}

DBModel::Message::Fragment fragmentRow(const ServerModels::Message::Fragment& fragment) {
    return Row::Fragment{std::visit(FragmentConverter{}, fragment.value)};
}

DBModel::Message messageRow(const ServerModels::Message& message) {
    Row row;
    row.id = message.message_id;
    // No parent is stored as the smallest 64-bit integer, so it cannot be confused with a parent
    // id of 0: nullopt gives -9223372036854775808, while 0 stays 0. Code that reads the row has to
    // treat that value as no parent.
    row.parentId = message.parent_id.value_or(std::numeric_limits<std::int64_t>::min());
    row.conversationMode = message.conversation_mode.value_or("DEFAULT");
    // Every role other than ASSISTANT is stored as user.
    row.role = message.role == Wire::MessageRole::ASSISTANT ? Row::MessageRole::assistant : Row::MessageRole::user;
    row.files = mapList<Row::File>(message.files, &file);
    row.thinkEnable = message.thinking_enabled.value_or(false);
    // An absent fragment list stays absent here, unlike the flags and the token count, whose
    // absence becomes false or 0.
    row.fragments = mapList<Row::Fragment>(message.fragments, &fragmentRow);
    row.status = status(message.status);
    row.accumulatedTokenUsage = message.accumulated_token_usage.value_or(0);
    row.banEdit = message.ban_edit.value_or(false);
    row.banRegenerate = message.ban_regenerate.value_or(false);
    row.tips = mapList<Row::Tip>(message.tips, &tip);
    row.searchEnable = message.search_enabled.value_or(false);
    return row;
}

}  // namespace StoredRows
