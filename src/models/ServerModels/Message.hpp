/*
 * Defines the message record, its nested records and the raw strings of their enums. A message
 * owns a list of fragments, and a fragment is a variant whose alternative index doubles as its
 * kind. Case, typeNames and Value describe the same kinds in the same order, and both the tree
 * decoder and the event reader depend on that. Nested types bring their own decode() where they
 * are read as separate objects, while the concrete fragment records are filled by
 * Fragment::decode. Comparison is defaulted throughout, so a new field takes part in it without
 * further code.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/json/JSONValue.hpp"
#include "platform/json/RawEnum.hpp"
#include "src/foundation/OptionalBox.hpp"
#include "src/models/ServerModels/File.hpp"
#include "src/models/ServerModels/MessageRole.hpp"
#include "src/models/ServerModels/MessageStatus.hpp"
#include "src/models/ServerModels/SearchResult.hpp"
#include "src/models/ServerModels/SearchStatus.hpp"

namespace ServerModels {

// One message of a conversation as the service sends it: a node of the message tree with its content
// as an ordered list of fragments.
struct Message {
    // encode() is static and takes the bare type, so a rating can be written without building a
    // Feedback first.
    struct Feedback {
        // Unknown strings decode to `none`, which encodes as JSON null.
        enum class Type { GOOD, BAD, none };
        Type feedback_type = Type::none;

        static Feedback decode(const Foundation::JSONNode& node);
        static boost::json::value encode(Type type);
        friend bool operator==(const Feedback&, const Feedback&) = default;
    };

    // The object around the single string is part of the JSON form: the text "abc" is stored as
    // {"query":"abc"}, not as a plain string.
    struct SearchQuery {
        std::string query;

        static SearchQuery decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
        friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
    };

    // Both keys are required when decoding. Response and think fragments hold a list of these,
    // while the open and find tools hold at most one.
    struct FragmentReference {
        std::int64_t id = 0;
        std::string type;

        static FragmentReference decode(const Foundation::JSONNode& node);
        boost::json::value encode() const;
        friend bool operator==(const FragmentReference&, const FragmentReference&) = default;
    };

    struct Tip {
        // Unknown strings decode to `unknown`.
        enum class TipType { error, warning, unknown };
        // Only "bottom" decodes to `bottom`; every other string to `top`.
        enum class TipPosition { top, bottom };

        TipType type = TipType::unknown;
        std::string content;
        // Absent when the key is missing; that compares unequal to top, which an unlisted string
        // gives.
        std::optional<TipPosition> position;

        static Tip decode(const Foundation::JSONNode& node);
        friend bool operator==(const Tip&, const Tip&) = default;
    };

    // Every fragment record starts with its id and its "type" text as it came.
    struct RequestFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        friend bool operator==(const RequestFragment&, const RequestFragment&) = default;
    };
    struct ResponseFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        // An absent list and an empty one are different values, and operator== tells them apart.
        std::optional<std::vector<FragmentReference>> references;
        std::optional<std::int64_t> stage_id;
        friend bool operator==(const ResponseFragment&, const ResponseFragment&) = default;
    };
    struct ThinkFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        // A double, so the JSON may give it as a whole number or as a fraction.
        std::optional<double> elapsed_secs;
        std::optional<std::vector<FragmentReference>> references;
        std::optional<std::int64_t> stage_id;
        friend bool operator==(const ThinkFragment&, const ThinkFragment&) = default;
    };
    struct SearchFragment {
        std::int64_t id = 0;
        std::string type;
        // Has an unknown value to fall back on, so a new status string does not cost the whole
        // fragment, as it does for the tools with strict statuses.
        SearchStatus status = SearchStatus::unknown;
        std::optional<std::vector<SearchResult>> results;
        std::optional<std::vector<SearchQuery>> queries;
        std::optional<std::string> content;
        friend bool operator==(const SearchFragment&, const SearchFragment&) = default;
    };
    // Has the fields of SearchFragment plus stage_id. The event reader fills both types through
    // one generic lambda, so the shared fields must keep the same names in both.
    struct ToolSearchFragment {
        std::int64_t id = 0;
        std::string type;
        SearchStatus status = SearchStatus::unknown;
        std::optional<std::vector<SearchResult>> results;
        std::optional<std::vector<SearchQuery>> queries;
        std::optional<std::string> content;
        std::optional<std::int64_t> stage_id;
        friend bool operator==(const ToolSearchFragment&, const ToolSearchFragment&) = default;
    };
    struct ToolOpenFragment {
        // No fallback: an unknown status fails the fragment.
        enum class Status { WIP, FINISHED, FAILED };
        std::int64_t id = 0;
        std::string type;
        Status status = Status::WIP;
        std::optional<std::string> content;
        OptionalBox<SearchResult> result;  // boxed: it would double the size of every fragment
        std::optional<FragmentReference> reference;
        std::optional<std::int64_t> stage_id;
        friend bool operator==(const ToolOpenFragment&, const ToolOpenFragment&) = default;
    };
    struct ToolFindFragment {
        // Adds NO_RESULT to the three statuses of the other tools. It decodes as strictly as they
        // do, so a string outside these four fails the fragment.
        enum class Status { WIP, FINISHED, FAILED, NO_RESULT };
        std::int64_t id = 0;
        std::string type;
        Status status = Status::WIP;
        std::optional<std::string> content;
        // Not optional, unlike content: a find fragment without a pattern is refused by both ways
        // of reading.
        std::string pattern;
        std::optional<FragmentReference> reference;
        std::optional<std::int64_t> stage_id;
        friend bool operator==(const ToolFindFragment&, const ToolFindFragment&) = default;
    };
    struct ReadLinkFragment {
        // Has the same enumerators as ToolOpenFragment::Status but is a separate type, with its
        // own raw strings and decode function.
        enum class Status { WIP, FINISHED, FAILED };
        std::int64_t id = 0;
        std::string type;
        Status status = Status::WIP;
        std::optional<std::string> content;
        friend bool operator==(const ReadLinkFragment&, const ReadLinkFragment&) = default;
    };
    struct TipFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        std::optional<std::string> style;
        std::optional<bool> hide_on_wip;
        // Spelled as the JSON key is, and both ways of reading look up that exact spelling.
        std::optional<bool> is_group_delimeter;
        friend bool operator==(const TipFragment&, const TipFragment&) = default;
    };
    struct TemplateResponseFragment {
        std::int64_t id = 0;
        std::string type;
        std::string content;
        friend bool operator==(const TemplateResponseFragment&, const TemplateResponseFragment&) = default;
    };

    // One fragment, chosen by its "type" string. A type this client does not know keeps the whole
    // object, so that it can be stored and written back unchanged.
    struct Fragment {
        // The last alternative of Value, for a type string that is not in typeNames.
        struct Unknown {
            Foundation::JSONValue raw;
            // Stays -1 when the object has no integer id that fits in 64 signed bits; the id
            // inside raw is untouched either way.
            std::int64_t id = -1;
            friend bool operator==(const Unknown&, const Unknown&) = default;
        };
        // The order is shared with typeNames and Value. A new kind goes before unknown and at the
        // same place in all three, and needs a branch in decodeKnown and in
        // MessageReader::finishFragment. The array size grows with it: ten names stand against
        // eleven cases, since unknown has no name.
        enum class Case { request, response, think, search, toolSearch, toolOpen, toolFind, readLink, tip, templateResponse, unknown };
        // The "type" of each known case, in the order of Case.
        static constexpr std::array<std::string_view, 10> typeNames{
            "REQUEST", "RESPONSE",  "THINK", "SEARCH", "TOOL_SEARCH", "TOOL_OPEN", "TOOL_FIND", "READ_LINK",
            "TIP",     "TEMPLATE_RESPONSE"};
        using Value = std::variant<RequestFragment, ResponseFragment, ThinkFragment, SearchFragment, ToolSearchFragment,
                                   ToolOpenFragment, ToolFindFragment, ReadLinkFragment, TipFragment,
                                   TemplateResponseFragment, Unknown>;

        Value value;

        // No tag is stored beside the variant, so the two cannot disagree: a ThinkFragment is
        // alternative 2, which is Case::think. Reordering Value alone would change the meaning of
        // this cast.
        Case kind() const { return static_cast<Case>(value.index()); }

        static Fragment decode(const Foundation::JSONNode& node);
        friend bool operator==(const Fragment&, const Fragment&) = default;
    };

    std::int64_t message_id = 0;
    std::optional<std::int64_t> parent_id;
    MessageRole role = MessageRole::unknown;
    // Optional as a whole: a message without the key, or with null, is not the same as one with an
    // empty list.
    std::optional<std::vector<Fragment>> fragments;
    MessageStatus status = MessageStatus::FINISHED;
    MessageStatus quasi_status = MessageStatus::FINISHED;  // `status` when the key is missing or null
    std::optional<std::int64_t> accumulated_token_usage;
    std::optional<Feedback> feedback;
    std::optional<std::vector<File>> files;
    // Three states, as with the other optional flags here: true, false, or not sent.
    std::optional<bool> thinking_enabled;
    std::optional<bool> ban_edit;
    std::optional<bool> ban_regenerate;
    std::optional<std::vector<Tip>> tips;
    std::optional<std::string> conversation_mode;
    std::optional<bool> search_enabled;

    static Message decode(const Foundation::JSONNode& node);
    // Member by member, every nested record too: a history read from the parser's events is checked
    // against the same history read from its tree.
    friend bool operator==(const Message&, const Message&) = default;
};

}  // namespace ServerModels

// Strings and enumerators are matched by position, so BAD, enumerator 1, is values[1]. Since
// "none" is listed, that string decodes to none directly and not through the fallback, with the
// same result.
template <>
struct Foundation::RawEnum<ServerModels::Message::Feedback::Type> {
    static constexpr std::string_view name = "Type";
    static constexpr std::array<std::string_view, 3> values{"GOOD", "BAD", "none"};
};
template <>
struct Foundation::RawEnum<ServerModels::Message::Tip::TipType> {
    static constexpr std::string_view name = "TipType";
    static constexpr std::array<std::string_view, 3> values{"error", "warning", "unknown"};
};
// A specialisation has to be declared before the first use that would instantiate the template for
// this enum, so it stands in the header next to the type and not in one source file.
template <>
struct Foundation::RawEnum<ServerModels::Message::Tip::TipPosition> {
    static constexpr std::string_view name = "TipPosition";
    static constexpr std::array<std::string_view, 2> values{"top", "bottom"};
};
template <>
struct Foundation::RawEnum<ServerModels::Message::ToolOpenFragment::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array<std::string_view, 3> values{"WIP", "FINISHED", "FAILED"};
};
// Four entries for four enumerators; the array size has to grow together with the enum.
template <>
struct Foundation::RawEnum<ServerModels::Message::ToolFindFragment::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array<std::string_view, 4> values{"WIP", "FINISHED", "FAILED", "NO_RESULT"};
};
template <>
struct Foundation::RawEnum<ServerModels::Message::ReadLinkFragment::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array<std::string_view, 3> values{"WIP", "FINISHED", "FAILED"};
};

namespace ServerModels {

// Tool statuses decode strictly (an unknown string fails) and encode as their raw strings.
Message::ToolOpenFragment::Status decodeToolOpenStatus(const Foundation::JSONNode& node);
Message::ToolFindFragment::Status decodeToolFindStatus(const Foundation::JSONNode& node);
Message::ReadLinkFragment::Status decodeReadLinkStatus(const Foundation::JSONNode& node);

}  // namespace ServerModels
