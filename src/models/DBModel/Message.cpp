/*
 * Converts messages between three forms: the struct in memory, the thirteen-value database row,
 * and the JSON text held in the row's list columns. columnValues() writes the plain fields
 * directly and sends files, fragments and tips through the encode functions; fromColumns() goes
 * the other way and gives no message if a required part cannot be read. Fragments are chosen by
 * their "type" text, and one with an unrecognised type keeps its raw JSON so that it can be
 * written out again. Column order, JSON keys and the fragment type table are each relied on in
 * more than one place and must change together.
 */
#include "src/models/DBModel/Message.hpp"

#include <boost/json/value.hpp>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONTextWriter.hpp"
#include "platform/json/JSONURL.hpp"

namespace DBModel {

using Foundation::JSONNode;
using Foundation::JSONObjectDecoder;
using Foundation::JSONTextWriter;
namespace Wire = ServerModels;

namespace {

// Stores an enumeration as its text from the RawEnum table, not as a number:
// SearchStatus::finished becomes "finished". Renaming an entry in such a table therefore leaves
// stored rows with text that is no longer recognised.
template <class E>
void setRaw(JSONTextWriter& w, std::string_view key, E value) {
    w.setString(key, Foundation::toRaw(value));
}

// Works for element types that have their own write(); each one must emit exactly one complete
// JSON value for the array to stay well formed.
template <class T>
void writeArray(JSONTextWriter& w, const std::vector<T>& elements) {
    w.beginArray();
    for (const auto& element : elements) element.write(w);
    w.endArray();
}

// Keeps absent and empty apart: nullopt writes no key at all, while an empty vector writes the key
// with []. The optionalArray calls in decodeKnown rely on this to bring back the same state.
template <class T>
void setArrayIfPresent(JSONTextWriter& w, std::string_view key, const std::optional<std::vector<T>>& list) {
    if (!list) return;
    w.key(key);
    writeArray(w, *list);
}

// As FragmentReference::encode() and SearchQuery::encode() write them.
void writeReference(JSONTextWriter& w, const Message::FragmentReference& r) {
    w.beginObject();
    w.setInt("id", r.id);
    w.setString("type", r.type);
    w.endObject();
}
// Follows the same key rule as setArrayIfPresent, but the elements go through writeReference
// because they are server model records and not types with a write() defined here.
void setReferencesIfPresent(JSONTextWriter& w, std::string_view key,
                            const std::optional<std::vector<Message::FragmentReference>>& list) {
    if (!list) return;
    w.key(key);
    w.beginArray();
    for (const auto& r : *list) writeReference(w, r);
    w.endArray();
}
void setQueriesIfPresent(JSONTextWriter& w, std::string_view key,
                         const std::optional<std::vector<ServerModels::Message::SearchQuery>>& list) {
    if (!list) return;
    w.key(key);
    w.beginArray();
    for (const auto& q : *list) {
        w.beginObject();
        w.setString("query", q.query);
        w.endObject();
    }
    w.endArray();
}

// This and the two functions below give decodeRawEnum the plain node-to-value shape that
// JSONObjectDecoder::required takes as a function pointer.
Message::SearchStatus decodeSearchStatus(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::SearchStatus>(node, std::nullopt);
}
Message::Tip::TipType decodeTipType(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::Tip::TipType>(node, std::nullopt);
}
Message::Tip::TipPosition decodeTipPosition(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::Tip::TipPosition>(node, std::nullopt);
}

// `type` is the record's "type", read already.
template <class F>
F readHeader(const JSONObjectDecoder& o, std::string& type) {
    // Moves the caller's string away, so it can be called just once per record. The id is required
    // here, unlike in an unrecognised fragment, where a missing id becomes -1.
    F f;
    f.id = o.required<std::int64_t>("id");
    f.type = std::move(type);
    return f;
}

// Builds the record for one recognised type. Each case must read the same keys that the matching
// FragmentWriter overload writes; a key changed on one side is lost or fails on the next load. The
// returned record also selects the variant alternative, and Fragment::kind() is computed from that
// alternative's index, so a case must return its own record type.
Message::Fragment::Value decodeKnown(Message::Fragment::Case kind, const JSONObjectDecoder& o,
                                     std::string type) {
    using M = Message;
    using C = M::Fragment::Case;
    switch (kind) {
        case C::request: {
            auto f = readHeader<M::RequestFragment>(o, type);
            f.content = o.required<std::string>("content");
            return f;
        }
        case C::response: {
            auto f = readHeader<M::ResponseFragment>(o, type);
            f.content = o.required<std::string>("content");
            f.references = o.optionalArray("references", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::think: {
            auto f = readHeader<M::ThinkFragment>(o, type);
            f.content = o.required<std::string>("content");
            f.elapsedSecs = o.optional<double>("elapsedSecs");
            f.references = o.optionalArray("references", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::search: {
            auto f = readHeader<M::SearchFragment>(o, type);
            // Search and tool search use this model's own SearchStatus. Open, find and read-link
            // fragments below hold the server model's status enumerations, so they use the server
            // model's decoders instead.
            f.status = o.required("status", &decodeSearchStatus);
            f.results = o.optionalArray("results", &M::SearchResult::decode);
            f.queries = o.optionalArray("queries", &M::SearchQuery::decode);
            f.content = o.optional<std::string>("content");
            return f;
        }
        case C::toolSearch: {
            auto f = readHeader<M::ToolSearchFragment>(o, type);
            f.status = o.required("status", &decodeSearchStatus);
            f.results = o.optionalArray("results", &M::SearchResult::decode);
            f.queries = o.optionalArray("queries", &M::SearchQuery::decode);
            f.content = o.optional<std::string>("content");
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::toolOpen: {
            auto f = readHeader<M::ToolOpenFragment>(o, type);
            f.status = o.required("status", &Wire::decodeToolOpenStatus);
            f.content = o.optional<std::string>("content");
            f.result = o.optional("result", &M::SearchResult::decode);
            f.reference = o.optional("reference", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::toolFind: {
            auto f = readHeader<M::ToolFindFragment>(o, type);
            f.status = o.required("status", &Wire::decodeToolFindStatus);
            f.content = o.optional<std::string>("content");
            // The pattern is required although content is optional, and the writer matches this by
            // always emitting "pattern", even when it is empty.
            f.pattern = o.required<std::string>("pattern");
            f.reference = o.optional("reference", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::readLink: {
            auto f = readHeader<M::ReadLinkFragment>(o, type);
            f.status = o.required("status", &Wire::decodeReadLinkStatus);
            f.content = o.optional<std::string>("content");
            return f;
        }
        case C::tip: {
            auto f = readHeader<M::TipFragment>(o, type);
            f.content = o.required<std::string>("content");
            f.style = o.optional<std::string>("style");
            f.hideOnWip = o.optional<bool>("hideOnWip");
            // The spelling of this key is part of the stored format and is the same in the writer.
            // As the field is optional, a key changed on one side would read back as absent
            // without an error.
            f.isGroupDelimeter = o.optional<bool>("isGroupDelimeter");
            return f;
        }
        case C::templateResponse: {
            auto f = readHeader<M::TemplateResponseFragment>(o, type);
            f.content = o.required<std::string>("content");
            return f;
        }
        case C::unknown: break;
    }
    // Case::unknown has no keys to read, so the result is an empty Unknown. Fragments with an
    // unrecognised type do not come this way; Fragment::decode builds them itself with their raw
    // JSON.
    return M::Fragment::Unknown{};
}

// The position in this table is cast to Fragment::Case and must also equal the index of the record
// in Fragment::Value. For example, "TIP" is at 8 and TipFragment is alternative 8. Unknown is
// alternative 10 and has no entry, so a new type must go in at the same position in the table, the
// enumeration and the variant, ahead of Unknown.
constexpr std::array<std::string_view, 10> fragmentTypes{
    "REQUEST", "RESPONSE", "THINK", "SEARCH", "TOOL_SEARCH", "TOOL_OPEN", "TOOL_FIND", "READ_LINK", "TIP", "TEMPLATE_RESPONSE"};

// Writes "id" and "type" first, then the record's own keys.
template <class F>
void header(JSONTextWriter& w, const F& f) {
    // Leaves the object open: each caller adds its own keys and must then call endObject().
    w.beginObject();
    w.setInt("id", f.id);
    w.setString("type", f.type);
}

// Visitor for Fragment::Value with one overload per alternative, so std::visit does not compile if
// a new record type lacks one. Optional fields are written only when set, which lets decodeKnown
// restore them as nullopt.
struct FragmentWriter {
    JSONTextWriter& w;

    void operator()(const Message::RequestFragment& f) const {
        header(w, f);
        w.setString("content", f.content);
        w.endObject();
    }
    void operator()(const Message::ResponseFragment& f) const {
        header(w, f);
        w.setString("content", f.content);
        setReferencesIfPresent(w, "references", f.references);
        w.setIntIfPresent("stageId", f.stageId);
        w.endObject();
    }
    void operator()(const Message::ThinkFragment& f) const {
        header(w, f);
        w.setString("content", f.content);
        w.setNumberIfPresent("elapsedSecs", f.elapsedSecs);
        setReferencesIfPresent(w, "references", f.references);
        w.setIntIfPresent("stageId", f.stageId);
        w.endObject();
    }
    void operator()(const Message::SearchFragment& f) const {
        header(w, f);
        setRaw(w, "status", f.status);
        setArrayIfPresent(w, "results", f.results);
        setQueriesIfPresent(w, "queries", f.queries);
        w.setStringIfPresent("content", f.content);
        w.endObject();
    }
    void operator()(const Message::ToolSearchFragment& f) const {
        header(w, f);
        setRaw(w, "status", f.status);
        setArrayIfPresent(w, "results", f.results);
        setQueriesIfPresent(w, "queries", f.queries);
        w.setStringIfPresent("content", f.content);
        w.setIntIfPresent("stageId", f.stageId);
        w.endObject();
    }
    void operator()(const Message::ToolOpenFragment& f) const {
        header(w, f);
        setRaw(w, "status", f.status);
        w.setStringIfPresent("content", f.content);
        // The nested object needs its key written by hand, since write() emits just the value.
        // Without the check, an absent result would be dereferenced.
        if (f.result) {
            w.key("result");
            f.result->write(w);
        }
        if (f.reference) {
            w.key("reference");
            writeReference(w, *f.reference);
        }
        w.setIntIfPresent("stageId", f.stageId);
        w.endObject();
    }
    void operator()(const Message::ToolFindFragment& f) const {
        header(w, f);
        setRaw(w, "status", f.status);
        w.setStringIfPresent("content", f.content);
        w.setString("pattern", f.pattern);
        if (f.reference) {
            w.key("reference");
            writeReference(w, *f.reference);
        }
        w.setIntIfPresent("stageId", f.stageId);
        w.endObject();
    }
    void operator()(const Message::ReadLinkFragment& f) const {
        header(w, f);
        setRaw(w, "status", f.status);
        w.setStringIfPresent("content", f.content);
        w.endObject();
    }
    void operator()(const Message::TipFragment& f) const {
        header(w, f);
        w.setString("content", f.content);
        w.setStringIfPresent("style", f.style);
        w.setBoolIfPresent("hideOnWip", f.hideOnWip);
        w.setBoolIfPresent("isGroupDelimeter", f.isGroupDelimeter);
        w.endObject();
    }
    void operator()(const Message::TemplateResponseFragment& f) const {
        header(w, f);
        w.setString("content", f.content);
        w.endObject();
    }
    // Writes no header, because the raw object already carries its own "id" and "type"; the id
    // field in Unknown is a copy for lookup and is not written.
    void operator()(const Message::Fragment::Unknown& f) const { w.value(f.raw.value()); }
};

// Written straight as text: a tree built only to be written out cost more than the writing.
template <class T>
std::string encodeList(const std::vector<T>& list) {
    std::string text;
    JSONTextWriter w(text);
    writeArray(w, list);
    return text;
}

// decodeJSON takes one decoder for the whole document, so these wrappers turn an element decoder
// into one for a top-level array.
std::vector<Message::File> decodeFileArray(const JSONNode& node) { return node.array(&Message::File::decode); }
std::vector<Message::Fragment> decodeFragmentArray(const JSONNode& node) {
    return node.array(&Message::Fragment::decode);
}
std::vector<Message::Tip> decodeTipArray(const JSONNode& node) { return node.array(&Message::Tip::decode); }

// A NULL column is an absent list; text that no longer decodes makes the row unreadable.
template <class T>
bool readListColumn(const ColumnValue& column, Foundation::JSONResult<std::vector<T>> (*decode)(std::string_view),
                    std::optional<std::vector<T>>& out) {
    // Leaves out untouched, so a list that starts as nullopt stays absent. This differs from the
    // text "[]", which sets out to an empty vector.
    if (isNull(column)) return true;
    const auto text = textColumn(column);
    // A column that holds a number instead of text is an error, not an absent list.
    if (!text) return false;
    auto list = decode(*text);
    if (!list) return false;
    out = std::move(*list);
    return true;
}

// Counterpart of readListColumn: nullopt becomes NULL and an empty vector becomes "[]", so both
// states survive a save and a load.
template <class T>
ColumnValue listColumn(const std::optional<std::vector<T>>& list, std::string (*encode)(const std::vector<T>&)) {
    if (!list) return std::monostate{};
    return encode(*list);
}

}  // namespace

Message::File Message::File::decode(const JSONNode& node) {
    const auto o = node.object();
    File f;
    f.id = o.required<std::string>("id");
    f.fileName = o.required<std::string>("fileName");
    f.fileSize = o.required<std::uint64_t>("fileSize");
    f.insertedAt = o.required<double>("insertedAt");
    f.updatedAt = o.required<double>("updatedAt");
    f.previewable = o.optional<bool>("previewable");
    return f;
}

void Message::File::write(JSONTextWriter& w) const {
    w.beginObject();
    w.setString("id", id);
    // The file size is unsigned 64-bit on both sides, so it goes through setUInt; setInt takes
    // signed values and could not hold the upper half of the range.
    w.setString("fileName", fileName);
    w.setUInt("fileSize", fileSize);
    w.setNumber("insertedAt", insertedAt);
    w.setNumber("updatedAt", updatedAt);
    w.setBoolIfPresent("previewable", previewable);
    w.endObject();
}

Message::Tip Message::Tip::decode(const JSONNode& node) {
    const auto o = node.object();
    Tip t;
    t.type = o.required("type", &decodeTipType);
    t.content = o.required<std::string>("content");
    t.position = o.required("position", &decodeTipPosition);
    return t;
}

void Message::Tip::write(JSONTextWriter& w) const {
    w.beginObject();
    setRaw(w, "type", type);
    w.setString("content", content);
    setRaw(w, "position", position);
    w.endObject();
}

std::optional<Message::SearchResult> Message::SearchResult::fromServer(const ServerModels::SearchResult& server) {
    auto url = server.parsedURL();
    if (!url) return std::nullopt;
    // The values are matched to the fields by position, so this list must follow the declaration
    // order in SearchResult: url, title, citeIndex, snippet, publishedAt, siteName, siteIcon.
    // Swapping two fields of the same type there would still compile and mix up their contents.
    return SearchResult{std::move(*url), server.title,     server.cite_index, server.snippet,
                        server.published_at, server.site_name, server.site_icon};
}

std::optional<std::vector<Message::SearchResult>> Message::SearchResult::list(
    const std::optional<std::vector<ServerModels::SearchResult>>& server) {
    if (!server) return std::nullopt;
    std::vector<SearchResult> results;
    results.reserve(server->size());
    for (const auto& result : *server) {
        // Skipping a result shortens the list but never makes it absent: three results with one
        // bad address give two, and if none converts the list is present and empty. A position in
        // the output may thus differ from the position in the server's list.
        if (auto converted = fromServer(result)) results.push_back(std::move(*converted));
    }
    return results;
}

Message::SearchResult Message::SearchResult::decode(const JSONNode& node) {
    const auto o = node.object();
    auto url = o.required("url", &Foundation::decodeURL);
    // The url and title are given at construction and the optional fields are filled in
    // afterwards, so a result always starts with an address.
    SearchResult r{std::move(url), o.required<std::string>("title")};
    r.citeIndex = o.optional<std::int64_t>("citeIndex");
    r.snippet = o.optional<std::string>("snippet");
    r.publishedAt = o.optional<double>("publishedAt");
    r.siteName = o.optional<std::string>("siteName");
    r.siteIcon = o.optional("siteIcon", &Foundation::decodeURL);
    return r;
}

void Message::SearchResult::write(JSONTextWriter& w) const {
    w.beginObject();
    w.setString("url", url.absoluteString());
    w.setString("title", title);
    w.setIntIfPresent("citeIndex", citeIndex);
    w.setStringIfPresent("snippet", snippet);
    w.setNumberIfPresent("publishedAt", publishedAt);
    w.setStringIfPresent("siteName", siteName);
    if (siteIcon) w.setString("siteIcon", siteIcon->absoluteString());
    w.endObject();
}

// Reads "type" first, since it decides which keys are required. A name found in fragmentTypes goes
// to decodeKnown; any other name gives an Unknown that holds the whole node, so fragment types
// that this code does not know are kept through a load and save.
Message::Fragment Message::Fragment::decode(const JSONNode& node) {
    const auto o = node.object();
    std::string type = o.required<std::string>("type");
    // With no readable type there is nothing to match, so decoding stops with an empty placeholder
    // instead of treating the node as an unrecognised fragment.
    if (o.failed()) return Fragment{Unknown{}};
    for (std::size_t i = 0; i < fragmentTypes.size(); ++i) {
        // The comparison is exact and case-sensitive, so "tip" does not match "TIP". The index
        // becomes the Case: "THINK" is found at 2 and decoded as Case::think.
        if (fragmentTypes[i] == type) return Fragment{decodeKnown(static_cast<Case>(i), o, std::move(type))};
    }
    // The id starts at -1 and stays so when "id" is missing, is not an integer or does not fit in
    // a signed 64-bit value. Such an id does not fail the fragment, as its meaning here is
    // unknown.
    Unknown unknown{node.anyValue(), -1};
    if (const auto* id = o.find("id")) {
        if (id->is_int64()) {
            unknown.id = id->get_int64();
        } else if (id->is_uint64() && id->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
            unknown.id = static_cast<std::int64_t>(id->get_uint64());
        }
    }
    return Fragment{std::move(unknown)};
}

void Message::Fragment::write(JSONTextWriter& w) const {
    std::visit(FragmentWriter{w}, value);
}

// These functions and the decoders below serve as function pointers for listColumn and
// readListColumn, so each pair must stay symmetrical for a stored column to load again.
std::string Message::encodeFiles(const std::vector<File>& files) { return encodeList(files); }
std::string Message::encodeFragments(const std::vector<Fragment>& fragments) { return encodeList(fragments); }
std::string Message::encodeTips(const std::vector<Tip>& tips) { return encodeList(tips); }

Foundation::JSONResult<std::vector<Message::File>> Message::decodeFiles(std::string_view json) {
    return Foundation::decodeJSON(json, &decodeFileArray);
}
Foundation::JSONResult<std::vector<Message::Fragment>> Message::decodeFragments(std::string_view json) {
    return Foundation::decodeJSON(json, &decodeFragmentArray);
}
Foundation::JSONResult<std::vector<Message::Tip>> Message::decodeTips(std::string_view json) {
    return Foundation::decodeJSON(json, &decodeTipArray);
}

// The position of each entry is a contract with columnValues() and fromColumns(), which use no
// names: "files" is column 4, "fragments" 6 and "tips" 11. Adding or moving a column means
// changing all three functions, and the count of 13 as well.
const TableDeclaration& Message::tableDeclaration() {
    using T = TableDeclaration::ColumnType;
    static const TableDeclaration declaration{{
        {"id", T::integer},
        {"parentId", T::integer},
        {"conversationMode", T::text},
        {"role", T::text},
        {"files", T::text},
        {"thinkEnable", T::integer},
        {"fragments", T::text},
        {"status", T::text},
        {"accumulatedTokenUsage", T::integer},
        {"banEdit", T::integer},
        {"banRegenerate", T::integer},
        {"tips", T::text},
        {"searchEnable", T::integer},
    }};
    return declaration;
}

std::vector<ColumnValue> Message::columnValues() const {
    std::vector<ColumnValue> row;
    row.reserve(13);
    row.emplace_back(id);
    row.emplace_back(parentId);
    row.emplace_back(conversationMode);
    row.emplace_back(std::string(Foundation::toRaw(role)));
    row.push_back(listColumn(files, &encodeFiles));
    // Widened to a 64-bit integer so that the column holds 0 or 1 in the integer kind, which is
    // the one boolColumn accepts.
    row.emplace_back(std::int64_t{thinkEnable});
    row.push_back(listColumn(fragments, &encodeFragments));
    row.emplace_back(std::string(Foundation::toRaw(status)));
    row.emplace_back(accumulatedTokenUsage);
    row.emplace_back(std::int64_t{banEdit});
    row.emplace_back(std::int64_t{banRegenerate});
    row.push_back(listColumn(tips, &encodeTips));
    row.emplace_back(std::int64_t{searchEnable});
    return row;
}

std::optional<Message> Message::fromColumns(std::span<const ColumnValue> c) {
    // The indexing below is unchecked, so the size has to be tested first; a row with any other
    // number of columns is refused.
    if (c.size() != 13) return std::nullopt;
    const auto id = integerColumn(c[0]);
    const auto parentId = integerColumn(c[1]);
    const auto mode = textColumn(c[2]);
    const auto roleText = textColumn(c[3]);
    const auto thinkEnable = boolColumn(c[5]);
    const auto statusText = textColumn(c[7]);
    const auto usage = integerColumn(c[8]);
    const auto banEdit = boolColumn(c[9]);
    const auto banRegenerate = boolColumn(c[10]);
    const auto searchEnable = boolColumn(c[12]);
    if (!id || !parentId || !mode || !roleText || !thinkEnable || !statusText || !usage || !banEdit ||
        !banRegenerate || !searchEnable) {
        return std::nullopt;
    }
    // Role and status must match a known text exactly. The conversation mode is kept as free text,
    // so any string is accepted there.
    const auto role = Foundation::fromRaw<MessageRole>(*roleText);
    const auto status = Foundation::fromRaw<Status>(*statusText);
    if (!role || !status) return std::nullopt;

    Message m;
    m.id = *id;
    m.parentId = *parentId;
    m.conversationMode = *mode;
    m.role = *role;
    m.thinkEnable = *thinkEnable;
    m.status = *status;
    m.accumulatedTokenUsage = *usage;
    m.banEdit = *banEdit;
    m.banRegenerate = *banRegenerate;
    m.searchEnable = *searchEnable;
    // The lists are decoded last, so a row with a bad plain column is refused before any JSON is
    // parsed. One undecodable list drops the whole message, not just that list.
    if (!readListColumn(c[4], &decodeFiles, m.files) || !readListColumn(c[6], &decodeFragments, m.fragments) ||
        !readListColumn(c[11], &decodeTips, m.tips)) {
        return std::nullopt;
    }
    return m;
}

}  // namespace DBModel
