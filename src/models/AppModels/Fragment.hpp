#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/models/AppModels/SearchResult.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/ServerModels/Message.hpp"

namespace AppModels::MessageParts {

// Payloads are shared objects: the stream engine patches them in place and every holder sees it.

class FragmentReference {
public:
    FragmentReference(std::int64_t id, std::string type) : id(id), type(std::move(type)) {}
    const std::int64_t id;
    std::string type;  // the referenced fragment's type name
};

class SearchQuery {
public:
    explicit SearchQuery(std::string query) : query(std::move(query)) {}
    std::string query;
};

class RequestFragment {
public:
    RequestFragment(std::int64_t id, std::string content) : id(id), content(std::move(content)) {}
    const std::int64_t id;
    std::string content;
};

class ResponseFragment {
public:
    explicit ResponseFragment(std::int64_t id, std::string content = {}) : id(id), content(std::move(content)) {}
    const std::int64_t id;
    std::string content;
    std::vector<std::shared_ptr<FragmentReference>> references;
    std::optional<std::int64_t> stageId;
};

class ThinkFragment {
public:
    explicit ThinkFragment(std::int64_t id, std::string content = {}) : id(id), content(std::move(content)) {}
    const std::int64_t id;
    std::string content;
    std::optional<double> elapsedSecs;
    std::vector<std::shared_ptr<FragmentReference>> references;
    std::optional<std::int64_t> stageId;
};

class SearchFragment {
public:
    SearchFragment(std::int64_t id, bool isToolSearch, SearchStatus status)
        : id(id), isToolSearch(isToolSearch), status(status) {}
    const std::int64_t id;
    const bool isToolSearch;
    SearchStatus status;
    std::optional<std::vector<SearchResult>> results;
    std::optional<std::vector<std::shared_ptr<SearchQuery>>> queries;
    std::optional<std::string> content;
    std::optional<std::int64_t> stageId;
    std::int64_t displayingQueryIndex = 0;
};

class ToolOpenFragment {
public:
    enum class Status { wip, finished, failed, unknown };
    ToolOpenFragment(std::int64_t id, Status status) : id(id), status(status) {}
    const std::int64_t id;
    Status status;
    std::optional<std::string> content;
    std::optional<SearchResult> result;
    std::shared_ptr<FragmentReference> reference;  // may be null
    std::optional<std::int64_t> stageId;
};

class ToolFindFragment {
public:
    enum class Status { wip, finished, failed, noResult, unknown };
    ToolFindFragment(std::int64_t id, Status status, std::string pattern)
        : id(id), status(status), pattern(std::move(pattern)) {}
    const std::int64_t id;
    Status status;
    std::optional<std::string> content;
    std::string pattern;
    std::shared_ptr<FragmentReference> reference;  // may be null
    std::optional<std::int64_t> stageId;
};

class ReadLinkFragment {
public:
    enum class Status { wip, finished, failed, unknown };
    ReadLinkFragment(std::int64_t id, Status status) : id(id), status(status) {}
    const std::int64_t id;
    Status status;
    std::optional<std::string> content;
};

class TipFragment {
public:
    TipFragment(std::int64_t id, std::string content) : id(id), content(std::move(content)) {}
    const std::int64_t id;
    std::string content;
    std::optional<std::string> style;
    std::optional<bool> hideOnWip;
    std::optional<bool> isGroupDelimeter;  // absent or true: the tip ends the current fragment group
};

// One part of a message. Every case but `unknown` carries a shared payload; `unknown` keeps only the id.
class Fragment {
public:
    enum class Case { request, response, think, search, toolSearch, toolOpen, toolFind, readLink, tip, unknown };
    struct Unknown {
        std::int64_t id = -1;
    };
    using Payload = std::variant<std::shared_ptr<RequestFragment>, std::shared_ptr<ResponseFragment>,
                                 std::shared_ptr<ThinkFragment>, std::shared_ptr<SearchFragment>,
                                 std::shared_ptr<ToolOpenFragment>, std::shared_ptr<ToolFindFragment>,
                                 std::shared_ptr<ReadLinkFragment>, std::shared_ptr<TipFragment>, Unknown>;

    explicit Fragment(std::shared_ptr<RequestFragment> p) : case_(Case::request), payload_(std::move(p)) {}
    explicit Fragment(std::shared_ptr<ResponseFragment> p) : case_(Case::response), payload_(std::move(p)) {}
    explicit Fragment(std::shared_ptr<ThinkFragment> p) : case_(Case::think), payload_(std::move(p)) {}
    // `search` or `toolSearch`, by the payload's flag.
    explicit Fragment(std::shared_ptr<SearchFragment> p)
        : case_(p->isToolSearch ? Case::toolSearch : Case::search), payload_(std::move(p)) {}
    explicit Fragment(std::shared_ptr<ToolOpenFragment> p) : case_(Case::toolOpen), payload_(std::move(p)) {}
    explicit Fragment(std::shared_ptr<ToolFindFragment> p) : case_(Case::toolFind), payload_(std::move(p)) {}
    explicit Fragment(std::shared_ptr<ReadLinkFragment> p) : case_(Case::readLink), payload_(std::move(p)) {}
    explicit Fragment(std::shared_ptr<TipFragment> p) : case_(Case::tip), payload_(std::move(p)) {}
    explicit Fragment(Unknown unknown) : case_(Case::unknown), payload_(unknown) {}

    static Fragment fromServer(ServerModels::Message::Fragment&& server);
    static Fragment fromServer(const ServerModels::Message::Fragment& server);
    static Fragment fromDB(const DBModel::Message::Fragment& stored);

    Case kind() const { return case_; }
    std::int64_t id() const;
    // "REQUEST" ... "TIP", "UNKNOWN".
    std::string_view typeName() const;
    // A new payload object with the current field values; one level deep (references and queries are
    // shared). A search copy starts again at query index 0.
    Fragment copy() const;

    // The payload of that case, or null.
    std::shared_ptr<RequestFragment> request() const { return get<RequestFragment>(); }
    std::shared_ptr<ResponseFragment> response() const { return get<ResponseFragment>(); }
    std::shared_ptr<ThinkFragment> think() const { return get<ThinkFragment>(); }
    std::shared_ptr<SearchFragment> search() const { return get<SearchFragment>(); }  // search and toolSearch
    std::shared_ptr<ToolOpenFragment> toolOpen() const { return get<ToolOpenFragment>(); }
    std::shared_ptr<ToolFindFragment> toolFind() const { return get<ToolFindFragment>(); }
    std::shared_ptr<ReadLinkFragment> readLink() const { return get<ReadLinkFragment>(); }
    std::shared_ptr<TipFragment> tip() const { return get<TipFragment>(); }

    static std::shared_ptr<RequestFragment> firstRequest(const std::vector<Fragment>& fragments);

    // The web results the fragment carries: a search's results, an opened page's one result;
    // nothing for other kinds and for a search or page without any.
    std::optional<std::vector<SearchResult>> searchResults() const;

private:
    template <class T>
    std::shared_ptr<T> get() const {
        if (const auto* p = std::get_if<std::shared_ptr<T>>(&payload_)) return *p;
        return nullptr;
    }

    Case case_;
    Payload payload_;
};

}  // namespace AppModels::MessageParts
