#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/json/JSONTextWriter.hpp"
#include "platform/json/JSONValue.hpp"
#include "platform/json/RawEnum.hpp"
#include "src/models/DBModel/ColumnValue.hpp"
#include "src/models/DBModel/TableDeclaration.hpp"
#include "src/models/ServerModels/Message.hpp"

namespace DBModel {

// One row of a conversation's message table: a cache of one service message. Nested values are kept
// as JSON text with camelCase keys; the wire records inside them keep their wire keys.
struct Message {
    enum class MessageRole { assistant, user };
    enum class Status { ok, wip, incomplete, contentFilter, contextLengthExceeded, timeout };
    enum class SearchStatus { wip, finished, failed, unknown };

    struct File {
        std::string id;
        std::string fileName;
        std::uint64_t fileSize = 0;
        double insertedAt = 0;
        double updatedAt = 0;
        std::optional<bool> previewable;

        static File decode(const Foundation::JSONNode& node);
        // Its JSON text, as a stored list holds it.
        void write(Foundation::JSONTextWriter& writer) const;
    };

    // A stored tip has no fallbacks and always a position.
    struct Tip {
        enum class TipType { error, warning, unknown };
        enum class TipPosition { top, bottom };

        TipType type = TipType::unknown;
        std::string content;
        TipPosition position = TipPosition::top;

        static Tip decode(const Foundation::JSONNode& node);
        // Its JSON text, as a stored list holds it.
        void write(Foundation::JSONTextWriter& writer) const;
    };

    struct SearchResult {
        Foundation::URL url;
        std::string title;
        std::optional<std::int64_t> citeIndex;
        std::optional<std::string> snippet;
        std::optional<double> publishedAt;
        std::optional<std::string> siteName;
        std::optional<Foundation::URL> siteIcon;

        // The address parsed as it is, else once more after percent-encoding; nullopt when neither parses.
        static std::optional<SearchResult> fromServer(const ServerModels::SearchResult& server);
        // Results whose address cannot be made a URL are left out; an absent list stays absent.
        static std::optional<std::vector<SearchResult>> list(
            const std::optional<std::vector<ServerModels::SearchResult>>& server);

        static SearchResult decode(const Foundation::JSONNode& node);
        // Its JSON text, as a stored list holds it.
        void write(Foundation::JSONTextWriter& writer) const;
    };

    using FragmentReference = ServerModels::Message::FragmentReference;
    using SearchQuery = ServerModels::Message::SearchQuery;

    struct RequestFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
    };
    struct ResponseFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        std::optional<std::vector<FragmentReference>> references;
        std::optional<std::int64_t> stageId;
    };
    struct ThinkFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        std::optional<double> elapsedSecs;
        std::optional<std::vector<FragmentReference>> references;
        std::optional<std::int64_t> stageId;
    };
    struct SearchFragment {
        std::int64_t id = 0;
        std::string type;
        SearchStatus status = SearchStatus::unknown;
        std::optional<std::vector<SearchResult>> results;
        std::optional<std::vector<SearchQuery>> queries;
        std::optional<std::string> content;
    };
    struct ToolSearchFragment {
        std::int64_t id = 0;
        std::string type;
        SearchStatus status = SearchStatus::unknown;
        std::optional<std::vector<SearchResult>> results;
        std::optional<std::vector<SearchQuery>> queries;
        std::optional<std::string> content;
        std::optional<std::int64_t> stageId;
    };
    struct ToolOpenFragment {
        std::int64_t id = 0;
        std::string type;
        ServerModels::Message::ToolOpenFragment::Status status = ServerModels::Message::ToolOpenFragment::Status::WIP;
        std::optional<std::string> content;
        std::optional<SearchResult> result;
        std::optional<FragmentReference> reference;
        std::optional<std::int64_t> stageId;
    };
    struct ToolFindFragment {
        std::int64_t id = 0;
        std::string type;
        ServerModels::Message::ToolFindFragment::Status status = ServerModels::Message::ToolFindFragment::Status::WIP;
        std::optional<std::string> content;
        std::string pattern;
        std::optional<FragmentReference> reference;
        std::optional<std::int64_t> stageId;
    };
    struct ReadLinkFragment {
        std::int64_t id = 0;
        std::string type;
        ServerModels::Message::ReadLinkFragment::Status status = ServerModels::Message::ReadLinkFragment::Status::WIP;
        std::optional<std::string> content;
    };
    struct TipFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        std::optional<std::string> style;
        std::optional<bool> hideOnWip;
        std::optional<bool> isGroupDelimeter;
    };
    struct TemplateResponseFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
    };

    struct Fragment {
        // The fragment object as the service sent it; written back unchanged.
        struct Unknown {
            Foundation::JSONValue raw;
            std::int64_t id = -1;
        };
        using Case = ServerModels::Message::Fragment::Case;
        using Value = std::variant<RequestFragment, ResponseFragment, ThinkFragment, SearchFragment, ToolSearchFragment,
                                   ToolOpenFragment, ToolFindFragment, ReadLinkFragment, TipFragment,
                                   TemplateResponseFragment, Unknown>;

        Value value;

        Case kind() const { return static_cast<Case>(value.index()); }

        static Fragment decode(const Foundation::JSONNode& node);
        // Its JSON text, as a stored list holds it.
        void write(Foundation::JSONTextWriter& writer) const;
    };

    std::int64_t id = 0;
    std::int64_t parentId = 0;
    std::string conversationMode;
    MessageRole role = MessageRole::assistant;
    std::optional<std::vector<File>> files;
    bool thinkEnable = false;
    std::optional<std::vector<Fragment>> fragments;
    Status status = Status::ok;
    std::int64_t accumulatedTokenUsage = 0;
    bool banEdit = false;
    bool banRegenerate = false;
    std::optional<std::vector<Tip>> tips;
    bool searchEnable = false;

    // The thirteen columns, in field order; built once per process.
    static const TableDeclaration& tableDeclaration();
    // One whole row, in column order. Absent lists are NULL; an empty list is "[]".
    std::vector<ColumnValue> columnValues() const;
    // nullopt when a required column is NULL, an enumeration text is unknown, or a JSON column no
    // longer decodes.
    static std::optional<Message> fromColumns(std::span<const ColumnValue> columns);

    // The JSON text of the three list columns, and back.
    static std::string encodeFiles(const std::vector<File>& files);
    static std::string encodeFragments(const std::vector<Fragment>& fragments);
    static std::string encodeTips(const std::vector<Tip>& tips);
    static Foundation::JSONResult<std::vector<File>> decodeFiles(std::string_view json);
    static Foundation::JSONResult<std::vector<Fragment>> decodeFragments(std::string_view json);
    static Foundation::JSONResult<std::vector<Tip>> decodeTips(std::string_view json);
};

}  // namespace DBModel

template <>
struct Foundation::RawEnum<DBModel::Message::MessageRole> {
    static constexpr std::string_view name = "MessageRole";
    static constexpr std::array<std::string_view, 2> values{"assistant", "user"};
};
template <>
struct Foundation::RawEnum<DBModel::Message::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array<std::string_view, 6> values{"ok", "wip", "incomplete", "contentFilter",
                                                            "contextLengthExceeded", "timeout"};
};
template <>
struct Foundation::RawEnum<DBModel::Message::SearchStatus> {
    static constexpr std::string_view name = "SearchStatus";
    static constexpr std::array<std::string_view, 4> values{"wip", "finished", "failed", "unknown"};
};
template <>
struct Foundation::RawEnum<DBModel::Message::Tip::TipType> {
    static constexpr std::string_view name = "TipType";
    static constexpr std::array<std::string_view, 3> values{"error", "warning", "unknown"};
};
template <>
struct Foundation::RawEnum<DBModel::Message::Tip::TipPosition> {
    static constexpr std::string_view name = "TipPosition";
    static constexpr std::array<std::string_view, 2> values{"top", "bottom"};
};
