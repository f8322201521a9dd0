#include "src/models/DBModel/Message.hpp"

#include <boost/json/value.hpp>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "platform/json/JSONURL.hpp"

namespace DBModel {

using Foundation::JSONNode;
using Foundation::JSONObjectDecoder;
using Foundation::JSONObjectEncoder;
namespace Wire = ServerModels;

namespace {

template <class E>
boost::json::value rawString(E value) {
    const auto raw = Foundation::toRaw(value);
    return boost::json::string(raw.data(), raw.size());
}

template <class T>
boost::json::value encodeArray(const std::vector<T>& elements) {
    boost::json::array array;
    array.reserve(elements.size());
    for (const auto& element : elements) array.push_back(element.encode());
    return array;
}

template <class T>
void setArrayIfPresent(JSONObjectEncoder& e, std::string_view key, const std::optional<std::vector<T>>& list) {
    if (list) e.setValue(key, encodeArray(*list));
}

Message::SearchStatus decodeSearchStatus(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::SearchStatus>(node, std::nullopt);
}
Message::Tip::TipType decodeTipType(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::Tip::TipType>(node, std::nullopt);
}
Message::Tip::TipPosition decodeTipPosition(const JSONNode& node) {
    return Foundation::decodeRawEnum<Message::Tip::TipPosition>(node, std::nullopt);
}

template <class F>
F readHeader(const JSONObjectDecoder& o) {
    F f;
    f.id = o.required<std::int64_t>("id");
    f.type = o.required<std::string>("type");
    return f;
}

Message::Fragment::Value decodeKnown(Message::Fragment::Case kind, const JSONObjectDecoder& o) {
    using M = Message;
    using C = M::Fragment::Case;
    switch (kind) {
        case C::request: {
            auto f = readHeader<M::RequestFragment>(o);
            f.content = o.required<std::string>("content");
            return f;
        }
        case C::response: {
            auto f = readHeader<M::ResponseFragment>(o);
            f.content = o.required<std::string>("content");
            f.references = o.optionalArray("references", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::think: {
            auto f = readHeader<M::ThinkFragment>(o);
            f.content = o.required<std::string>("content");
            f.elapsedSecs = o.optional<double>("elapsedSecs");
            f.references = o.optionalArray("references", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::search: {
            auto f = readHeader<M::SearchFragment>(o);
            f.status = o.required("status", &decodeSearchStatus);
            f.results = o.optionalArray("results", &M::SearchResult::decode);
            f.queries = o.optionalArray("queries", &M::SearchQuery::decode);
            f.content = o.optional<std::string>("content");
            return f;
        }
        case C::toolSearch: {
            auto f = readHeader<M::ToolSearchFragment>(o);
            f.status = o.required("status", &decodeSearchStatus);
            f.results = o.optionalArray("results", &M::SearchResult::decode);
            f.queries = o.optionalArray("queries", &M::SearchQuery::decode);
            f.content = o.optional<std::string>("content");
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::toolOpen: {
            auto f = readHeader<M::ToolOpenFragment>(o);
            f.status = o.required("status", &Wire::decodeToolOpenStatus);
            f.content = o.optional<std::string>("content");
            f.result = o.optional("result", &M::SearchResult::decode);
            f.reference = o.optional("reference", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::toolFind: {
            auto f = readHeader<M::ToolFindFragment>(o);
            f.status = o.required("status", &Wire::decodeToolFindStatus);
            f.content = o.optional<std::string>("content");
            f.pattern = o.required<std::string>("pattern");
            f.reference = o.optional("reference", &M::FragmentReference::decode);
            f.stageId = o.optional<std::int64_t>("stageId");
            return f;
        }
        case C::readLink: {
            auto f = readHeader<M::ReadLinkFragment>(o);
            f.status = o.required("status", &Wire::decodeReadLinkStatus);
            f.content = o.optional<std::string>("content");
            return f;
        }
        case C::tip: {
            auto f = readHeader<M::TipFragment>(o);
            f.content = o.required<std::string>("content");
            f.style = o.optional<std::string>("style");
            f.hideOnWip = o.optional<bool>("hideOnWip");
            f.isGroupDelimeter = o.optional<bool>("isGroupDelimeter");
            return f;
        }
        case C::templateResponse: {
            auto f = readHeader<M::TemplateResponseFragment>(o);
            f.content = o.required<std::string>("content");
            return f;
        }
        case C::unknown: break;
    }
    return M::Fragment::Unknown{};
}

constexpr std::array<std::string_view, 10> fragmentTypes{
    "REQUEST", "RESPONSE", "THINK", "SEARCH", "TOOL_SEARCH", "TOOL_OPEN", "TOOL_FIND", "READ_LINK", "TIP", "TEMPLATE_RESPONSE"};

// Writes "id" and "type" first, then the record's own keys.
template <class F>
JSONObjectEncoder header(boost::json::object& object, const F& f) {
    JSONObjectEncoder e(object);
    e.setInt("id", f.id);
    e.setString("type", f.type);
    return e;
}

struct FragmentEncoder {
    boost::json::value operator()(const Message::RequestFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setString("content", f.content);
        return o;
    }
    boost::json::value operator()(const Message::ResponseFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setString("content", f.content);
        setArrayIfPresent(e, "references", f.references);
        e.setIntIfPresent("stageId", f.stageId);
        return o;
    }
    boost::json::value operator()(const Message::ThinkFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setString("content", f.content);
        e.setNumberIfPresent("elapsedSecs", f.elapsedSecs);
        setArrayIfPresent(e, "references", f.references);
        e.setIntIfPresent("stageId", f.stageId);
        return o;
    }
    boost::json::value operator()(const Message::SearchFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setValue("status", rawString(f.status));
        setArrayIfPresent(e, "results", f.results);
        setArrayIfPresent(e, "queries", f.queries);
        e.setStringIfPresent("content", f.content);
        return o;
    }
    boost::json::value operator()(const Message::ToolSearchFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setValue("status", rawString(f.status));
        setArrayIfPresent(e, "results", f.results);
        setArrayIfPresent(e, "queries", f.queries);
        e.setStringIfPresent("content", f.content);
        e.setIntIfPresent("stageId", f.stageId);
        return o;
    }
    boost::json::value operator()(const Message::ToolOpenFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setValue("status", rawString(f.status));
        e.setStringIfPresent("content", f.content);
        if (f.result) e.setValue("result", f.result->encode());
        if (f.reference) e.setValue("reference", f.reference->encode());
        e.setIntIfPresent("stageId", f.stageId);
        return o;
    }
    boost::json::value operator()(const Message::ToolFindFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setValue("status", rawString(f.status));
        e.setStringIfPresent("content", f.content);
        e.setString("pattern", f.pattern);
        if (f.reference) e.setValue("reference", f.reference->encode());
        e.setIntIfPresent("stageId", f.stageId);
        return o;
    }
    boost::json::value operator()(const Message::ReadLinkFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setValue("status", rawString(f.status));
        e.setStringIfPresent("content", f.content);
        return o;
    }
    boost::json::value operator()(const Message::TipFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setString("content", f.content);
        e.setStringIfPresent("style", f.style);
        e.setBoolIfPresent("hideOnWip", f.hideOnWip);
        e.setBoolIfPresent("isGroupDelimeter", f.isGroupDelimeter);
        return o;
    }
    boost::json::value operator()(const Message::TemplateResponseFragment& f) const {
        boost::json::object o;
        auto e = header(o, f);
        e.setString("content", f.content);
        return o;
    }
    boost::json::value operator()(const Message::Fragment::Unknown& f) const { return f.raw.value(); }
};

template <class T>
std::string encodeList(const std::vector<T>& list) {
    return Foundation::serializeJSON(encodeArray(list));
}

std::vector<Message::File> decodeFileArray(const JSONNode& node) { return node.array(&Message::File::decode); }
std::vector<Message::Fragment> decodeFragmentArray(const JSONNode& node) {
    return node.array(&Message::Fragment::decode);
}
std::vector<Message::Tip> decodeTipArray(const JSONNode& node) { return node.array(&Message::Tip::decode); }

// A NULL column is an absent list; text that no longer decodes makes the row unreadable.
template <class T>
bool readListColumn(const ColumnValue& column, Foundation::JSONResult<std::vector<T>> (*decode)(std::string_view),
                    std::optional<std::vector<T>>& out) {
    if (isNull(column)) return true;
    const auto text = textColumn(column);
    if (!text) return false;
    auto list = decode(*text);
    if (!list) return false;
    out = std::move(*list);
    return true;
}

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

boost::json::value Message::File::encode() const {
    boost::json::object object;
    JSONObjectEncoder e(object);
    e.setString("id", id);
    e.setString("fileName", fileName);
    e.setUInt("fileSize", fileSize);
    e.setNumber("insertedAt", insertedAt);
    e.setNumber("updatedAt", updatedAt);
    e.setBoolIfPresent("previewable", previewable);
    return object;
}

Message::Tip Message::Tip::decode(const JSONNode& node) {
    const auto o = node.object();
    Tip t;
    t.type = o.required("type", &decodeTipType);
    t.content = o.required<std::string>("content");
    t.position = o.required("position", &decodeTipPosition);
    return t;
}

boost::json::value Message::Tip::encode() const {
    boost::json::object object;
    JSONObjectEncoder e(object);
    e.setValue("type", rawString(type));
    e.setString("content", content);
    e.setValue("position", rawString(position));
    return object;
}

std::optional<Message::SearchResult> Message::SearchResult::fromServer(const ServerModels::SearchResult& server) {
    auto url = server.parsedURL();
    if (!url) return std::nullopt;
    return SearchResult{std::move(*url), server.title,     server.cite_index, server.snippet,
                        server.published_at, server.site_name, server.site_icon};
}

std::optional<std::vector<Message::SearchResult>> Message::SearchResult::list(
    const std::optional<std::vector<ServerModels::SearchResult>>& server) {
    if (!server) return std::nullopt;
    std::vector<SearchResult> results;
    results.reserve(server->size());
    for (const auto& result : *server) {
        if (auto converted = fromServer(result)) results.push_back(std::move(*converted));
    }
    return results;
}

Message::SearchResult Message::SearchResult::decode(const JSONNode& node) {
    const auto o = node.object();
    auto url = o.required("url", &Foundation::decodeURL);
    SearchResult r{std::move(url), o.required<std::string>("title")};
    r.citeIndex = o.optional<std::int64_t>("citeIndex");
    r.snippet = o.optional<std::string>("snippet");
    r.publishedAt = o.optional<double>("publishedAt");
    r.siteName = o.optional<std::string>("siteName");
    r.siteIcon = o.optional("siteIcon", &Foundation::decodeURL);
    return r;
}

boost::json::value Message::SearchResult::encode() const {
    boost::json::object object;
    JSONObjectEncoder e(object);
    e.setString("url", url.absoluteString());
    e.setString("title", title);
    e.setIntIfPresent("citeIndex", citeIndex);
    e.setStringIfPresent("snippet", snippet);
    e.setNumberIfPresent("publishedAt", publishedAt);
    e.setStringIfPresent("siteName", siteName);
    if (siteIcon) e.setString("siteIcon", siteIcon->absoluteString());
    return object;
}

Message::Fragment Message::Fragment::decode(const JSONNode& node) {
    const auto o = node.object();
    const std::string type = o.required<std::string>("type");
    if (o.failed()) return Fragment{Unknown{}};
    for (std::size_t i = 0; i < fragmentTypes.size(); ++i) {
        if (fragmentTypes[i] == type) return Fragment{decodeKnown(static_cast<Case>(i), o)};
    }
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

boost::json::value Message::Fragment::encode() const { return std::visit(FragmentEncoder{}, value); }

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
    if (!readListColumn(c[4], &decodeFiles, m.files) || !readListColumn(c[6], &decodeFragments, m.fragments) ||
        !readListColumn(c[11], &decodeTips, m.tips)) {
        return std::nullopt;
    }
    return m;
}

}  // namespace DBModel
