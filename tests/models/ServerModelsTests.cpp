/*
 * Pins down how server JSON becomes model values: which fields must be present, which strings fall
 * back to a default and which fail, and what coding path a failure reports. Tables of JSON texts
 * are run through decodeJSON with a type's decode function, and the result or the error path is
 * compared. A failure in a nested object fails the whole object around it, so a path such as
 * fragments[0].type leads from the outermost value to the bad field. Encoding is checked as exact
 * text. The last test holds ChatHistoryMessages::fromJSON to the same results as decoding through
 * a parsed tree.
 */
#include <gtest/gtest.h>

#include "platform/json/JSONDecoding.hpp"
#include "src/models/ServerModels/File.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/models/ServerModels/User.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace ServerModelsTests {

using namespace ServerModels;
using Kind = Foundation::JSONDecodingError::Kind;

namespace {

// One row of a decoding table; failPath is compared just for rows that are expected to fail.
struct Case {
    const char* name;
    std::string json;
    bool decodes;
    const char* failPath = "";
};

// Runs a whole table with non-fatal checks, so one wrong row does not hide the rows after it.
template <class T>
void runCases(const std::vector<Case>& cases, T (*decode)(const Foundation::JSONNode&)) {
    for (const auto& c : cases) {
        const auto r = Foundation::decodeJSON(c.json, decode);
        // The check can also fail because a row decoded against expectation; there is no error to
        // describe then, hence the test of r in the message.
        EXPECT_EQ(r.has_value(), c.decodes) << c.name << (r ? "" : ": " + r.error().description());
        if (!r && !c.decodes) {
            EXPECT_EQ(r.error().codingPath, c.failPath) << c.name;
        }
    }
}

// extra is spliced in after the last member, so it has to bring its own leading comma:
// ,"id_profile":{...}
std::string userJSON(const char* extra) {
    return std::string(R"({"id":"u1","token":"t","email":"a@b.c","mobile_number":"13800000000","area_code":"+86",
        "status":0,"chat":{"is_muted":0},"has_legacy_chat_history":false)") +
           extra + "}";
}

}  // namespace

// id is given in all rows and pinned is required, while the other listed fields may be missing. A
// null title_type counts as absent, but an unknown string fails here instead of falling back.
// version must be a whole number, so 1.5 fails, and a key the model does not list is ignored.
TEST(ServerSession, PresenceRules) {
    runCases<Session>(
        {
            {"only id and pinned", R"({"id":"s","pinned":false})", true},
            {"every field", R"({"id":"s","title":"T","title_type":"USER","pinned":true,"updated_at":1700000000.5,
                "version":3,"current_message_id":12,"inserted_at":1699999999,"unlisted":[1]})", true},
            {"no pinned", R"({"id":"s"})", false, "pinned"},
            {"null title type", R"({"id":"s","pinned":false,"title_type":null})", true},
            {"unknown title type", R"({"id":"s","pinned":false,"title_type":"AUTO"})", false, "title_type"},
            {"fractional version", R"({"id":"s","pinned":false,"version":1.5})", false, "version"},
        },
        &Session::decode);
    // An integer in the JSON is fine for a floating-point field, 5 becoming 5.0, and fields left
    // out stay empty.
    const auto s = Foundation::decodeJSON(R"({"id":"s","pinned":true,"title_type":"SYSTEM","inserted_at":5})",
                                          &Session::decode);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title_type, SessionTitleType::SYSTEM);
    EXPECT_EQ(s->inserted_at, 5.0);
    EXPECT_FALSE(s->title || s->version || s->updated_at || s->current_message_id);
}

// Providers have no fallback: one unknown string fails the user, and the match is case-sensitive,
// so "wechat" fails at index 1 although "WECHAT" before it decodes. A null name is accepted, a
// null email is not, and an empty email passes that field, since the rows without chat or legacy
// flag fail at those later fields.
TEST(ServerUser, PresenceRulesAndProviders) {
    runCases<User>(
        {
            {"minimal", userJSON(""), true},
            {"mute end and profiles",
             userJSON(R"(,"id_profile":{"provider":"APPLE","id":"a","picture":"https://x.test/p.png"},
                "id_profiles":[{"provider":"WECHAT","id":"w"},{"provider":"GOOGLE","id":"g","name":null}],
                "feature_gates":{"chat":true,"coder":false},"need_birthday":true)"),
             true},
            {"unknown provider in id_profile", userJSON(R"(,"id_profile":{"provider":"FACEBOOK","id":"f"})"), false,
             "id_profile.provider"},
            {"unknown provider in list", userJSON(R"(,"id_profiles":[{"provider":"WECHAT","id":"w"},{"provider":"wechat","id":"x"}])"),
             false, "id_profiles[1].provider"},
            {"bad picture URL", userJSON(R"(,"id_profile":{"provider":"APPLE","id":"a","picture":"not a url"})"), false,
             "id_profile.picture"},
            {"null email", R"({"id":"u","token":"t","email":null,"mobile_number":"","area_code":"","status":0,
                "chat":{"is_muted":0},"has_legacy_chat_history":false})",
             false, "email"},
            {"no chat", R"({"id":"u","token":"t","email":"","mobile_number":"","area_code":"","status":0,
                "has_legacy_chat_history":false})",
             false, "chat"},
            {"no legacy flag", R"({"id":"u","token":"t","email":"","mobile_number":"","area_code":"","status":0,
                "chat":{"is_muted":0}})",
             false, "has_legacy_chat_history"},
        },
        &User::decode);
    const auto u = Foundation::decodeJSON(userJSON(""), &User::decode);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->chat.is_muted, 0);
    EXPECT_FALSE(u->chat.mute_until);
}

// Unlike a user's provider, an unlisted status does not fail the file but becomes unknown. Case
// matters, so "success" ends there as well.
TEST(ServerFile, StatusFallbackAndUnsignedSize) {
    // size goes in without quotes, so that a row can pass the text of any JSON number; status gets
    // its quotes here.
    const auto base = [](const char* status, const char* size) {
        return std::string(R"({"id":"f","file_name":"a.pdf","file_size":)") + size +
               R"(,"inserted_at":1.5,"updated_at":2,"status":")" + status + "\"}";
    };
    const std::pair<const char*, File::Status> statuses[] = {
        {"SUCCESS", File::Status::SUCCESS}, {"CANCELLED", File::Status::CANCELLED},
        {"CONTENT_EMPTY", File::Status::CONTENT_EMPTY}, {"EXPLODED", File::Status::unknown},
        {"unknown", File::Status::unknown}, {"success", File::Status::unknown},
    };
    for (const auto& [raw, status] : statuses) {
        const auto f = Foundation::decodeJSON(base(raw, "10"), &File::decode);
        ASSERT_TRUE(f) << raw;
        EXPECT_EQ(f->status, status) << raw;
    }
    EXPECT_FALSE(Foundation::decodeJSON(base("SUCCESS", "-1"), &File::decode));
    EXPECT_FALSE(Foundation::decodeJSON(base("SUCCESS", "1.5"), &File::decode));
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; a signed or
    // floating-point field could not hold it exactly.
    EXPECT_TRUE(Foundation::decodeJSON(base("SUCCESS", "18446744073709551615"), &File::decode));
}

// The space and the bar in url survive unchanged because that field is kept as text. The same kind
// of space in site_icon fails the whole result, as that field has to parse as a URL.
TEST(ServerSearchResult, UrlIsPlainTextButSiteIconIsParsed) {
    const auto r = Foundation::decodeJSON(
        R"({"url":"https://x.test/a b|c","title":"T","cite_index":3,"published_at":1700000000})",
        &SearchResult::decode);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->url, "https://x.test/a b|c");
    EXPECT_EQ(r->published_at, 1700000000.0);
    EXPECT_FALSE(Foundation::decodeJSON(R"({"url":"u","title":"T","site_icon":"https://x.test/a b"})",
                                        &SearchResult::decode));
    EXPECT_FALSE(Foundation::decodeJSON(R"({"url":"u","title":"T","cite_index":2.5})", &SearchResult::decode));
}

TEST(ServerEnums, RawStringsAndFallbacks) {
    // An unrecognised status decodes as FINISHED, so a message with a status this code does not
    // know counts as complete, not as still running.
    const std::pair<const char*, MessageStatus> statuses[] = {
        {"WIP", MessageStatus::WIP}, {"CONTEXT_LENGTH_EXCEEDED", MessageStatus::CONTEXT_LENGTH_EXCEEDED},
        {"wip", MessageStatus::FINISHED}, {"PAUSED", MessageStatus::FINISHED},
    };
    for (const auto& [raw, status] : statuses) {
        const auto json = std::string(R"({"message_id":1,"role":"USER","status":")") + raw + "\"}";
        const auto m = Foundation::decodeJSON(json, &Message::decode);
        ASSERT_TRUE(m) << raw;
        EXPECT_EQ(m->status, status) << raw;
        // The JSON has no quasi_status, so it takes the decoded status, fallback included:
        // "PAUSED" gives FINISHED for both.
        EXPECT_EQ(m->quasi_status, status) << raw;
    }
    const std::pair<const char*, MessageRole> roles[] = {
        {"ASSISTANT", MessageRole::ASSISTANT}, {"SYSTEM", MessageRole::SYSTEM}, {"user", MessageRole::unknown},
        {"BOT", MessageRole::unknown}};
    for (const auto& [raw, role] : roles) {
        const auto json = std::string(R"({"message_id":1,"status":"WIP","role":")") + raw + "\"}";
        const auto m = Foundation::decodeJSON(json, &Message::decode);
        ASSERT_TRUE(m) << raw;
        EXPECT_EQ(m->role, role) << raw;
    }
    // fromRaw itself reports an unknown string as nullopt; the fallback to FINISHED belongs to
    // decoding the message.
    EXPECT_EQ(Foundation::fromRaw<MessageStatus>("wip"), std::nullopt);
    EXPECT_EQ(Foundation::fromRaw<SearchStatus>("FAILED"), SearchStatus::FAILED);
    EXPECT_EQ(Foundation::toRaw(Message::ToolFindFragment::Status::NO_RESULT), "NO_RESULT");
    // none is written as JSON null, and the other type tested as its raw string.
    EXPECT_EQ(boost::json::serialize(Message::Feedback::encode(Message::Feedback::Type::none)), "null");
    EXPECT_EQ(boost::json::serialize(Message::Feedback::encode(Message::Feedback::Type::GOOD)), "\"GOOD\"");
    // An unknown feedback string becomes none, but a null feedback_type fails: the fallback covers
    // strings, not other JSON types.
    const auto fb = Foundation::decodeJSON(R"({"feedback_type":"MEH"})", &Message::Feedback::decode);
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->feedback_type, Message::Feedback::Type::none);
    EXPECT_FALSE(Foundation::decodeJSON(R"({"feedback_type":null})", &Message::Feedback::decode));
}

namespace {

// The fragment is the sole element of the list, so failures inside it have paths that start with
// fragments[0].
std::string messageWith(const std::string& fragment) {
    return R"({"message_id":2,"parent_id":1,"role":"ASSISTANT","status":"FINISHED","fragments":[)" + fragment + "]}";
}

}  // namespace

// type selects which alternative the fragment holds. The last row shows that the match is
// case-sensitive: "request" is not REQUEST and ends as unknown without failing the message.
TEST(ServerFragment, EveryKindDecodes) {
    const std::pair<const char*, Message::Fragment::Case> kinds[] = {
        {R"({"id":1,"type":"REQUEST","content":"hi"})", Message::Fragment::Case::request},
        {R"({"id":2,"type":"RESPONSE","content":"a","references":[{"id":4,"type":"TOOL_SEARCH"}],"stage_id":1})",
         Message::Fragment::Case::response},
        {R"({"id":3,"type":"THINK","content":"t","elapsed_secs":2})", Message::Fragment::Case::think},
        {R"({"id":4,"type":"SEARCH","status":"FINISHED","results":[{"url":"https://a.test","title":"A"}],
            "queries":[{"query":"q"}]})",
         Message::Fragment::Case::search},
        {R"({"id":5,"type":"TOOL_SEARCH","status":"WIP","stage_id":2})", Message::Fragment::Case::toolSearch},
        {R"({"id":6,"type":"TOOL_OPEN","status":"FAILED","result":{"url":"u","title":"t"},
            "reference":{"id":5,"type":"TOOL_SEARCH"}})",
         Message::Fragment::Case::toolOpen},
        {R"({"id":7,"type":"TOOL_FIND","status":"NO_RESULT","pattern":""})", Message::Fragment::Case::toolFind},
        {R"({"id":8,"type":"READ_LINK","status":"WIP"})", Message::Fragment::Case::readLink},
        {R"({"id":9,"type":"TIP","content":"c","style":"WARNING","hide_on_wip":true,"is_group_delimeter":false})",
         Message::Fragment::Case::tip},
        {R"({"id":10,"type":"TEMPLATE_RESPONSE","content":"x"})", Message::Fragment::Case::templateResponse},
        {R"({"id":11,"type":"request","content":"x"})", Message::Fragment::Case::unknown},
    };
    for (const auto& [json, kind] : kinds) {
        const auto m = Foundation::decodeJSON(messageWith(json), &Message::decode);
        // The streamed text is evaluated only when the check fails, so m.error() is not touched on
        // a decoded message.
        ASSERT_TRUE(m) << json << ": " << m.error().description();
        ASSERT_EQ(m->fragments->size(), 1u);
        EXPECT_EQ(m->fragments->front().kind(), kind) << json;
    }
}

// A fragment of an unknown type keeps its JSON, and its id is taken over only if it is an integer.
// A missing id, "12", null and 12.5 all give -1 instead of an error.
TEST(ServerFragment, UnknownTypeKeepsTheWholeObjectAndItsIntegerId) {
    const std::pair<const char*, std::int64_t> ids[] = {
        {R"({"type":"CANVAS","id":12,"extra":{"a":[1,2.5,null]},"s":"x"})", 12},
        {R"({"type":"CANVAS"})", -1},
        {R"({"type":"CANVAS","id":"12"})", -1},
        {R"({"type":"CANVAS","id":null})", -1},
        {R"({"type":"CANVAS","id":12.5})", -1},
    };
    for (const auto& [json, id] : ids) {
        const auto f = Foundation::decodeJSON(json, &Message::Fragment::decode);
        ASSERT_TRUE(f) << json;
        // get_if returns null if the variant holds another alternative, so the fatal check has to
        // come before the pointer is used.
        const auto* unknown = std::get_if<Message::Fragment::Unknown>(&f->value);
        ASSERT_NE(unknown, nullptr) << json;
        EXPECT_EQ(unknown->id, id) << json;
        // Parsed values are compared, not text, so the spelling of the JSON does not matter, but a
        // lost nested value would show.
        EXPECT_EQ(unknown->raw.value(), boost::json::parse(json)) << json;
    }
}

// Once the type is known, its fields are strict, and one bad fragment fails the message. The
// statuses differ by kind: NO_RESULT is valid for TOOL_FIND but fails for TOOL_OPEN. A missing id
// fails here too, while an unknown type would get -1. Nested lists add their own index, as in
// fragments[0].results[0].title.
TEST(ServerFragment, FailuresFailTheWholeMessage) {
    const std::pair<const char*, const char*> failures[] = {
        {R"({"id":1,"content":"x"})", "fragments[0].type"},
        {R"({"id":1,"type":3})", "fragments[0].type"},
        {R"({"id":1,"type":"REQUEST"})", "fragments[0].content"},
        {R"({"type":"REQUEST","content":"x"})", "fragments[0].id"},
        {R"({"id":1,"type":"TOOL_OPEN","status":"NO_RESULT"})", "fragments[0].status"},
        {R"({"id":1,"type":"READ_LINK","status":"DONE"})", "fragments[0].status"},
        {R"({"id":1,"type":"TOOL_FIND","status":"WIP"})", "fragments[0].pattern"},
        {R"({"id":1,"type":"SEARCH","status":"FINISHED","results":[{"url":"u"}]})", "fragments[0].results[0].title"},
        {R"({"id":1,"type":"RESPONSE","content":"x","references":[{"id":1}]})", "fragments[0].references[0].type"},
    };
    for (const auto& [json, path] : failures) {
        const auto m = Foundation::decodeJSON(messageWith(json), &Message::decode);
        ASSERT_FALSE(m) << json;
        EXPECT_EQ(m.error().codingPath, path) << json;
    }
    // SEARCH is more lenient than TOOL_OPEN or READ_LINK: an unlisted status becomes unknown.
    const auto search = Foundation::decodeJSON(R"({"id":1,"type":"SEARCH","status":"PAUSED"})", &Message::Fragment::decode);
    ASSERT_TRUE(search);
    EXPECT_EQ(std::get<Message::SearchFragment>(search->value).status, SearchStatus::unknown);
}

// Covers values that are null, unlisted or left out. A null parent_id is empty, and a quasi_status
// that is given wins over status, so FINISHED and WIP stand side by side. The tip type "fatal"
// becomes unknown and the position "middle" becomes top, whereas a missing position stays empty
// and is not set to top.
TEST(ServerMessage, OptionalFieldsTipsAndQuasiStatus) {
    const auto m = Foundation::decodeJSON(
        R"({"message_id":5,"parent_id":null,"role":"ASSISTANT","status":"FINISHED","quasi_status":"WIP",
            "fragments":[],"tips":[{"type":"fatal","content":"c","position":"middle"},{"type":"warning","content":"w"},
            {"type":"error","content":"e","position":"bottom"}],"feedback":{"feedback_type":"BAD"},
            "files":[{"id":"f","file_name":"n","file_size":1,"inserted_at":1,"updated_at":2,"status":"PENDING"}]})",
        &Message::decode);
    ASSERT_TRUE(m) << m.error().description();
    EXPECT_FALSE(m->parent_id);
    EXPECT_EQ(m->quasi_status, MessageStatus::WIP);
    ASSERT_TRUE(m->fragments);
    EXPECT_TRUE(m->fragments->empty());
    ASSERT_EQ(m->tips->size(), 3u);
    EXPECT_EQ((*m->tips)[0].type, Message::Tip::TipType::unknown);
    EXPECT_EQ((*m->tips)[0].position, Message::Tip::TipPosition::top);
    EXPECT_FALSE((*m->tips)[1].position);
    EXPECT_EQ((*m->tips)[2].position, Message::Tip::TipPosition::bottom);
    EXPECT_EQ(m->feedback->feedback_type, Message::Feedback::Type::BAD);

    // Without the key, fragments is empty as an optional; the [] above gave a present list of size
    // zero. Callers can tell the two apart.
    const auto bare = Foundation::decodeJSON(R"({"message_id":5,"role":"USER","status":"WIP"})", &Message::decode);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->fragments);
    // message_id, role and status are required, and so is a tip's type. The position 1 fails
    // although "middle" was accepted, because the fallback applies to strings alone.
    const char* failures[] = {
        R"({"role":"USER","status":"WIP"})",
        R"({"message_id":5,"status":"WIP"})",
        R"({"message_id":5,"role":"USER"})",
        R"({"message_id":5,"role":"USER","status":"WIP","tips":[{"type":"error","content":"c","position":1}]})",
        R"({"message_id":5,"role":"USER","status":"WIP","tips":[{"content":"c"}]})",
    };
    for (const char* json : failures) EXPECT_FALSE(Foundation::decodeJSON(json, &Message::decode)) << json;
}

// The text is compared exactly, so the order of the keys counts as well: id comes before type.
TEST(ServerEncoding, QueriesAndReferences) {
    EXPECT_EQ(boost::json::serialize(Message::SearchQuery{"abc"}.encode()), R"({"query":"abc"})");
    EXPECT_EQ(boost::json::serialize(Message::FragmentReference{3, "TOOL_OPEN"}.encode()), R"({"id":3,"type":"TOOL_OPEN"})");
}

// The cache control "SOMETIMES" does not cause the failure: the path names the second message,
// whose id is the string "2" and not a number. The valid first message is not returned on its own.
TEST(ServerHistory, OneBadMessageFailsTheHistory) {
    const auto good = Response::ChatHistoryMessages::fromJSON(
        R"({"cache_control":"MERGE","chat_session":{"id":"s","pinned":false},
            "chat_messages":[{"message_id":1,"role":"USER","status":"FINISHED"}]})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->cache_control, Response::ChatHistoryMessages::CacheControl::merge);
    const auto bad = Response::ChatHistoryMessages::fromJSON(
        R"({"cache_control":"SOMETIMES","chat_session":{"id":"s","pinned":false},
            "chat_messages":[{"message_id":1,"role":"USER","status":"FINISHED"},{"message_id":"2","role":"USER","status":"WIP"}]})");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().codingPath, "chat_messages[1].message_id");
}

// Runs each text through both decoders and expects equal results, errors included. The texts vary
// the order of keys, mix known and unknown fragment types, combine several faults so that the
// choice of the reported one shows, and end with JSON that breaks off in the middle.
TEST(ServerHistory, DecodingOnTheWayGivesWhatTheTreeGives) {
    const char* histories[] = {
        R"({"cache_control":"REPLACE","chat_session":{"id":"s","title":"t","pinned":true,"current_message_id":2},
            "chat_messages":[{"message_id":1,"role":"USER","status":"FINISHED",
                              "fragments":[{"id":1,"type":"REQUEST","content":"q\n"}]},
                             {"message_id":2,"parent_id":1,"role":"ASSISTANT","status":"WIP",
                              "fragments":[{"type":"RESPONSE","id":2,"content":"a"},{"id":3,"type":"NEW_KIND","x":[1]},
                                           {"id":4,"type":"TOOL_SEARCH","status":"FINISHED",
                                            "results":[{"url":"https://a.test/x y","title":"T","site_icon":"https://a.test/i"}]}]}]})",
        R"({"chat_messages":[],"chat_session":{"id":"s","pinned":false},"cache_control":"MERGE"})",
        // The first failure in reading order: the cache control, then the messages, then the session.
        R"({"cache_control":3,"chat_session":{"id":"s","pinned":false},"chat_messages":[{"message_id":"x"}]})",
        R"({"cache_control":"MERGE","chat_session":{"pinned":false},"chat_messages":[{"message_id":"x"}]})",
        R"({"cache_control":"MERGE","chat_session":{"pinned":false},"chat_messages":[]})",
        R"({"cache_control":"MERGE","chat_session":{"id":"s","pinned":false},"chat_messages":null})",
        R"({"cache_control":"MERGE","chat_session":{"id":"s","pinned":false}})",
        R"({"cache_control":"MERGE","chat_session":{"id":"s","pinned":false},"chat_messages":[{"message_id":1,
            "role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"TOOL_OPEN","status":"SOMETIMES"}]}]})",
        R"({"cache_control":"MERGE","chat_session":{"id":"s","pinned":false},"chat_messages":[{"message_id":1}],)",
    };
    // Flattens a result to text so that the two can be compared. Only the session id, the message
    // count and ids, and the fragment kinds are included; a difference in another field would not
    // be noticed unless it is added here.
    const auto describe = [](const Foundation::JSONResult<Response::ChatHistoryMessages>& r) {
        if (!r) return "error " + r.error().description();
        std::string text = r->chat_session.id + " " + std::to_string(r->chat_messages.size());
        for (const auto& m : r->chat_messages) {
            text += " m" + std::to_string(m.message_id);
            // value_or turns missing fragments into an empty list and returns it by value, which
            // the loop keeps alive while it runs.
            for (const auto& f : m.fragments.value_or(std::vector<Message::Fragment>{})) {
                text += " f" + std::to_string(static_cast<int>(f.kind()));
            }
        }
        return text;
    };
    for (const char* history : histories) {
        EXPECT_EQ(describe(Response::ChatHistoryMessages::fromJSON(history)),
                  describe(Foundation::decodeJSON(history, &Response::ChatHistoryMessages::decode)))
            << history;
    }
}

}  // namespace ServerModelsTests
