/*
 * Runs response bodies through the payload decoder and checks the decoded value, the failure and
 * the telemetry event it leaves. dataWith() builds the response holder without a network, with an
 * error callback that passes bad bodies on to the reporting function. Much of the code compares
 * two routes to one result: a history decoded while its body is parsed, and std::optional of the
 * same type, which is decoded from the whole tree and serves as the reference. The last tests add
 * parseBody(), whose payload is handed to a holder and must match a decode done afterwards.
 */
#include "tests/network/HttpFixture.hpp"

#include "src/network/BizCodes.hpp"
#include "src/network/BizData.hpp"
#include "src/network/RequestFacts.hpp"
#include "src/network/ServerModels/Response/ChatHistoryMessagesBizCode.hpp"
#include "src/network/ServerModels/Response/UpdateCheck.hpp"

namespace BizDataTests {

namespace {

// A payload with one required member, just enough to tell a decoded body from a failed one.
struct Record {
    std::string name;
    static Record decode(const Foundation::JSONNode& node) {
        return {Foundation::JSONObjectDecoder(node).required<std::string>("name")};
    }
};

// Builds the holder as if a response with status 200 had arrived. The bizCode argument is stored
// as given and not read from the body, so a test can pair code 40004 with a body whose biz_code is
// 0. The path reaches the reporting function through the facts, which is how a test picks the
// endpoint a report is about.
template <class T, class C = Http::DefaultVTBizCode>
Http::BizData<T, C> dataWith(std::string body, std::string path = "/api/v0/client/span",
                             std::int64_t bizCode = 0) {
    Http::BizDataBase base;
    base.responseData = std::move(body);
    base.bizCode = bizCode;
    base.traceId = "trace-9";
    Http::RequestFacts facts;
    facts.path = std::move(path);
    facts.status = 200;
    facts.traceId = "trace-9";
    facts.clientTraceId = "00000000-0000-4000-8000-000000000001";
    // The facts are captured by copy, because the callback outlives this function inside the
    // returned holder. It sees nothing of the base, so the trace id has to be set in both.
    base.reportBadResponseDataError =
        [facts](const std::string& b, VTEvent::Properties::HttpBadResponseDataType t, const std::string& d) {
            Http::reportBadResponseData(b, t, d, facts);
        };
    return Http::BizData<T, C>(std::move(base));
}

}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BizDataTests : public TelemetryFixture {};

TEST_F(BizDataTests, DecodesThePayloadOrReportsOnce) {
    const auto good =
        dataWith<Record>(R"({"code":0,"data":{"biz_code":0,"biz_data":{"name":"n"}}})").decodeBizData();
    ASSERT_TRUE(good);
    EXPECT_EQ(good->name, "n");
    // A good body leaves no event, so the single report counted further down belongs to the body
    // without biz_data.
    EXPECT_TRUE(eventsNamed("http_bad_response_data").empty());

    const auto missing = dataWith<Record>(R"({"code":0,"data":{"biz_code":0}})").decodeBizData();
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().as<Http::BizResponseError::BizDecodeError>());
    EXPECT_EQ(missing.error().traceId(), "trace-9");
    auto reports = eventsNamed("http_bad_response_data");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(textOf(reports[0], "http_bad_response_data_type"), "decodeError");
    // The description stays empty for a decode error; the type and the body carry the information.
    EXPECT_EQ(textOf(reports[0], "description"), "");
    EXPECT_EQ(textOf(reports[0], "http_response_body"), R"({"code":0,"data":{"biz_code":0}})");
    EXPECT_EQ(integerOf(reports[0], "http_status_code"), 200);
    // Pins the size of the event, so a property that is added or lost shows up even though only
    // some are checked by name.
    EXPECT_EQ(reports[0].properties.size(), 10u);

    // Null: no value for an optional payload, a failure otherwise.
    const std::string nullBody = R"({"code":0,"data":{"biz_code":0,"biz_data":null}})";
    const auto optional =
        dataWith<std::optional<ServerModels::Response::UpdateCheck>>(nullBody).decodeBizData();
    // Two levels: the outer result says that decoding succeeded, the inner optional that there was
    // no value. Testing only the outer one would not tell null from a decoded update.
    ASSERT_TRUE(optional);
    EXPECT_FALSE(*optional);
    EXPECT_FALSE(dataWith<Record>(nullBody).decodeBizData());
    // A JSONValue can hold null itself, so here null is a payload and not a failure.
    EXPECT_TRUE(dataWith<Foundation::JSONValue>(nullBody).decodeBizData());
}

TEST_F(BizDataTests, ReportedBodiesAreCutRedactedAndBlankForHistory) {
    // The token sits near the front, well within the first 512 bytes, so cutting alone would leave
    // it in the excerpt and only redaction removes it. The 2000 filler characters push the body
    // past the limit. There is no name member, so decoding as Record has to fail and report.
    const std::string body =
        R"({"code":0,"data":{"biz_data":{"access_token":"abc123","x":")" + std::string(2000, 'y') + "\"}}}";
    ASSERT_FALSE(dataWith<Record>(body).decodeBizData());
    // Events add up over the test: each failed decode appends one, read here at 0 and below at 1
    // and 2.
    const auto report = eventsNamed("http_bad_response_data").at(0);
    const auto excerpt = textOf(report, "http_response_body");
    EXPECT_EQ(excerpt.size(), 512u);
    EXPECT_EQ(excerpt.find("abc123"), std::string::npos);

    // The bytes 0xff and 0xfe never occur in UTF-8, so the body cannot be reported as text and a
    // fixed marker takes its place. The length is passed explicitly: two bytes and the brace.
    ASSERT_FALSE(dataWith<Record>(std::string("\xff\xfe{", 3)).decodeBizData());
    EXPECT_EQ(textOf(eventsNamed("http_bad_response_data").at(1), "http_response_body"), "[EncodingError]");

    // This body is short, plain ASCII and holds no token, so the path is the only reason for the
    // blank text.
    ASSERT_FALSE(dataWith<Record>(R"({"code":0})", "/api/v0/chat/history_messages").decodeBizData());
    EXPECT_EQ(textOf(eventsNamed("http_bad_response_data").at(2), "http_response_body"), "");
}

TEST_F(BizDataTests, KnownBizCodeSplitsByTheEndpointsSet) {
    const std::string body = R"({"code":0,"data":{"biz_code":0,"biz_data":{}}})";
    // Body and path stay the same and only the stored code varies, so the outcome depends on the
    // code and the type's set of known codes.
    const auto known = [&](std::int64_t code) {
        return dataWith<Foundation::JSONValue, BizCodes::OauthAppleLogin>(body, "/x", code).knownBizCode();
    };
    EXPECT_TRUE(known(40004));
    EXPECT_EQ(known(40004)->rawValue, 40004);
    // An unknown code is not dropped: the error side carries it both as a plain integer and as the
    // typed value, together with the trace id, so a caller can still log it or show its fallback
    // toast.
    const auto unknown = known(4);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, 4);
    EXPECT_EQ(unknown.error().bizCode.rawValue, 4);
    EXPECT_EQ(unknown.error().traceId, "trace-9");
    EXPECT_FALSE(known(-1));

    // Each type has its own set, so a number has no meaning across types: 4 is known to
    // CreateEmailVerificationCode but not to OauthAppleLogin above.
    EXPECT_TRUE(BizCodes::CreateSmsVerificationCode::isKnown(99));
    EXPECT_FALSE(BizCodes::CreateSmsVerificationCode::isKnown(6));
    EXPECT_TRUE(BizCodes::CreateEmailVerificationCode::isKnown(4));
    EXPECT_FALSE(BizCodes::CreateEmailVerificationCode::isKnown(5));
    // Known does not mean that a toast is shown: both types know 1000 and 1001 and stay silent for
    // them.
    for (const auto code : {1000, 1001}) {
        EXPECT_TRUE(BizCodes::OauthWechatMobileVerification::isKnown(code));
        EXPECT_TRUE(BizCodes::OauthAppleMobileVerification::isKnown(code));
    }
    for (const auto code : {3, 7, 1002}) EXPECT_FALSE(BizCodes::OauthAppleMobileVerification::isKnown(code));
    // Nor does known mean having a text of its own: the toast table for ShareCreate lists 1, 7 and
    // 9, so 10 is known and still shows the fallback.
    EXPECT_TRUE(BizCodes::ShareCreate::isKnown(10));
    EXPECT_FALSE(BizCodes::ShareCreate::isKnown(11));
    EXPECT_TRUE(BizCodes::Register::isKnown(11));
    EXPECT_FALSE(BizCodes::Register::isKnown(2));
    EXPECT_TRUE(BizCodes::RebindMobileFinish::isKnown(7));
    EXPECT_FALSE(BizCodes::OauthGoogleLogin::isKnown(4));
}

// A history's messages are decoded while the body is parsed; the outcome is the one of the whole
// tree (an optional payload is decoded from the tree), failures and their paths included.
TEST_F(BizDataTests, AHistoryDecodesAsFromTheWholeTree) {
    using History = ServerModels::Response::ChatHistoryMessages;
    const std::string session = R"("chat_session":{"id":"s","pinned":false})";
    // A regular message without a parent. Some bodies contain it twice, which also shows that a
    // repeated message_id is kept and not merged.
    const std::string one = R"({"message_id":1,"role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST","content":"q"}]})";
    // Covers what the user message does not: a parent, an unfinished status, a nested member x to
    // skip over, an escaped line break, search results with an icon, and a fragment whose id comes
    // after its type.
    const std::string answer =
        R"({"message_id":2,"parent_id":1,"role":"ASSISTANT","status":"WIP","quasi_status":"INCOMPLETE","x":{"y":[1]},)"
        R"("fragments":[{"id":1,"type":"THINK","content":"a\nb","elapsed_secs":2},{"id":2,"type":"TOOL_SEARCH",)"
        R"("status":"FINISHED","results":[{"url":"https://a.test","title":"t","site_icon":"https://a.test/i"}]},)"
        R"({"type":"RESPONSE","id":3,"content":"r","references":[{"id":2,"type":"TOOL_SEARCH"}]}]})";
    // A decoder working during the parse meets members in text order, while a tree is judged once
    // complete. The bodies aim at that difference: messages ahead of the session, a bad
    // cache_control before a bad message, biz_data or data given twice, a chat_messages member
    // outside biz_data, and a body one closing brace short. The third body is read by index at the
    // end of the test, so new ones belong after it.
    const std::vector<std::string> bodies{
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + "," + one + "]}}}",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"chat_messages":[)" + one + R"(],"cache_control":"REPLACE",)" + session + "}}}",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[{"message_id":"x"}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":3,)" + session + R"(,"chat_messages":[{"message_id":"x"}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":null}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + R"(]},"biz_data":{"cache_control":"MERGE",)" + session + "}}}",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[{"message_id":"x"}]}},"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[]}}})",
        R"({"code":0,"chat_messages":[{"message_id":"x"}],"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":[]}})",
        R"({"code":0,"data":{"biz_code":0}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + "]}}",
        // Read without trees, and the irregular ones that are read from their trees.
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + "," + answer + "]}}}",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + R"(,{"message_id":2,"role":"ASSISTANT","status":"FINISHED","fragments":[{"id":1,"type":"NEW","x":[1]}]}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + R"(,{"message_id":2.0,"role":"ASSISTANT","status":"FINISHED"}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + R"(,{"message_id":2,"role":"ASSISTANT","status":"FINISHED","fragments":[{"id":1,"type":"TOOL_OPEN","status":"DONE"}]}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + R"(,{"message_id":2,"message_id":3,"role":"USER","status":"FINISHED"}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + answer + R"(,{"message_id":2,"role":"USER","status":"FINISHED","files":[{"id":"f"}]}]}}})",
    };
    // Turns a result into text, because the two routes return different types that cannot be
    // compared directly. A JSON failure keeps its description with the path; any other failure
    // becomes a bare "error".
    const auto describe = [](const auto& result) {
        if (!result) {
            const auto* decodeError = result.error().template as<Http::BizResponseError::BizDecodeError>();
            const auto* json = decodeError ? std::get_if<Foundation::JSONDecodingError>(&decodeError->error) : nullptr;
            return json ? "error " + json->description() : std::string("error");
        }
        const History& history = [&]() -> const History& {
            // The optional payload has has_value() and needs a second dereference. The branch not
            // taken is discarded at compile time, and the explicit return type hands back a
            // reference, not a copy of the history.
            if constexpr (requires { result->has_value(); }) {
                return **result;
            } else {
                return *result;
            }
        }();
        std::string text = history.chat_session.id;
        for (const auto& m : history.chat_messages) {
            // A missing parent prints as -1, so the user message starts " m1/-1/". Role, status
            // and quasi_status follow as bare enum numbers with nothing between them, which is
            // enough for comparing but not for reading back.
            text += " m" + std::to_string(m.message_id) + "/" + std::to_string(m.parent_id.value_or(-1)) + "/" +
                    std::to_string(static_cast<int>(m.role)) + std::to_string(static_cast<int>(m.status)) +
                    std::to_string(static_cast<int>(m.quasi_status));
            // Missing fragments count as an empty list and add no text. The loop keeps the
            // temporary vector from value_or alive until it ends.
            for (const auto& f : m.fragments.value_or(std::vector<ServerModels::Message::Fragment>{})) {
                text += " f" + std::to_string(static_cast<int>(f.kind()));
                // One generic visitor serves every kind of fragment: each requires test looks for
                // a member and skips the kinds that lack it, so a new kind compiles without a
                // change here but adds only its number.
                std::visit([&text](const auto& p) {
                    // Adding "" asks for a plain string; a content member wrapped in an optional
                    // would not satisfy the test.
                    if constexpr (requires { p.content + ""; }) text += ":" + p.content;
                    if constexpr (requires { p.references; }) text += p.references ? "+refs" : "";
                    if constexpr (requires { p.results; })
                        for (const auto& r : p.results.value_or(std::vector<ServerModels::SearchResult>{}))
                            text += ":" + r.url + (r.site_icon ? "+icon" : "");
                }, f.value);
            }
        }
        return text;
    };
    for (const auto& body : bodies) {
        // The left side is decoded during the parse, the right side from the tree. The body is
        // printed on failure, since the loop gives no other hint which one differed.
        EXPECT_EQ(describe(dataWith<History, History::BizCode>(body).decodeBizData()),
                  describe(dataWith<std::optional<History>, History::BizCode>(body).decodeBizData()))
            << body;
    }
    // Equality alone would also accept both routes failing in the same wrong way, so one message
    // is pinned in full, with the path down to the array index.
    EXPECT_EQ(describe(dataWith<History, History::BizCode>(bodies[2]).decodeBizData()),
              "error typeMismatch at data.biz_data.chat_messages[0].message_id: Expected to decode Int but found a "
              "string instead.");
}

// A message the event reader does not read (an irregular shape, a wrong value) is read from its own
// tree, and only it: between two regular messages, each irregular one decodes to the records and the
// failures the whole tree gives, by the handler's one parse and by a later decode alike.
TEST_F(BizDataTests, AnIrregularMessageDecodesFromItsTreeAmongRegularOnes) {
    using History = ServerModels::Response::ChatHistoryMessages;
    // The regular message in front ends in an array of mixed values whose last string is a single
    // escaped backslash. A reader that misjudged that escape would run past the closing quote and
    // start the next message in the wrong place.
    const std::string before =
        R"({"message_id":1,"role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST",)"
        R"("content":"a \"quote\" \\ and\nlines \u4e2d"}],"extra":[true,null,{},[],-1.5e3,"\\"]})";
    // Stands behind the irregular message, so a reader that resumes at the wrong position after
    // the detour through the tree fails or loses data here.
    const std::string after =
        R"({"message_id":3,"parent_id":2,"role":"ASSISTANT","status":"FINISHED","fragments":[{"id":1,"type":"THINK",)"
        R"("content":"t","elapsed_secs":2.5},{"id":2,"type":"TOOL_SEARCH","status":"FINISHED","results":[{"url":)"
        R"("https://a.test/x","title":"A","cite_index":1,"site_icon":"https://a.test/i"}],"queries":[{"query":"q"}]},)"
        R"({"id":3,"type":"RESPONSE","content":"r","references":[{"id":2,"type":"TOOL_SEARCH"}]}]})";
    // Members without the surrounding braces, so each case can append its own. Appending
    // message_id again, as one case does with 7, yields a duplicate key.
    const std::string head = R"("message_id":2,"parent_id":1,"role":"USER","status":"FINISHED")";
    const std::string request = R"("fragments":[{"id":1,"type":"REQUEST","content":"q"}])";
    const std::vector<std::string> irregular{
        // Shapes the reader leaves to the tree.
        "{" + head + R"(,"files":[{"id":"f","file_name":"a.txt","file_size":3,"inserted_at":1,"updated_at":2,"status":"SUCCESS"}],)" + request + "}",
        "{" + head + R"(,"tips":[{"type":"warning","content":"c","position":"bottom"}],)" + request + "}",
        "{" + head + R"(,"feedback":{"feedback_type":"GOOD"},)" + request + "}",
        "{" + head + R"(,"fragments":[{"id":1,"type":"FUTURE","data":{"k":[1,2]}},{"id":2,"type":"REQUEST","content":"q"}]})",
        "{" + head + R"(,"message_id":7,)" + request + "}",
        "{" + head + R"(,"fragments":[{"id":1,"type":"REQUEST","content":"a","content":"b"}]})",
        R"({"message_id":2.0,"parent_id":1e0,"role":"USER","status":"FINISHED"})",
        R"({"\u006dessage_id":2,"role":"USER","status":"FINISHED","feedback":{"feedback_type":"BAD"}})",
        R"({ "message_id" : 2 ,"role":"USER" , "status":"FINISHED", "tips" : [ ] , "files":[{"id":"f","file_name":"b","file_size":0,"inserted_at":0,"updated_at":0,"status":"NEW"}] })",
        // Null members.
        "{" + head + R"(,"fragments":null,"feedback":null,"tips":null,"files":null,"quasi_status":null})",
        R"({"message_id":2,"parent_id":null,"role":null,"status":"FINISHED"})",
        R"({"message_id":null,"role":"USER","status":"FINISHED"})",
        "{" + head + R"(,"fragments":[{"id":1,"type":"THINK","content":null}]})",
        // Wrong kinds and values that do not fit.
        R"({"message_id":"2","role":"USER","status":"FINISHED"})",
        "{" + head + R"(,"thinking_enabled":1})",
        "{" + head + R"(,"fragments":[{"id":1,"type":"REQUEST","content":5}]})",
        "{" + head + R"(,"fragments":[{"id":1,"type":"TOOL_OPEN","status":"DONE"}]})",
        "{" + head + R"(,"fragments":[{"id":1,"type":"SEARCH","status":"WIP","results":[{"url":"u","title":"t","site_icon":"http://[bad"}]}]})",
        R"({"message_id":18446744073709551615,"role":"USER","status":"FINISHED"})",
        R"({"message_id":-9223372036854775808,"parent_id":9223372036854775807,"role":"USER","status":"FINISHED"})",
        R"({"message_id":2,"role":"USER","status":"FINISHED","accumulated_token_usage":1.5})",
        R"({"message_id":2,"role":"USER","status":"FINISHED","fragments":{}})",
        // Keys one letter off a known key of the same length, which both readings skip.
        R"({"message_id":2,"parent_iX":9,"rolE":"USER","role":"USER","status":"FINISHED"})",
        R"({"message_id":2,"rolE":"USER","status":"FINISHED"})",
        R"({"message_id":2,"role":"USER","statuS":"FINISHED"})",
        "{" + head + R"(,"accumulated_token_usagE":4,"thinking_Enabled":true,"search_enablee":true})",
        "{" + head + R"(,"fragments":[{"id":1,"type":"RESPONSE","content":"r","stage_iD":3,)"
            R"("references":[{"iD":2,"type":"TOOL_SEARCH"}]}]})",
        // Not a message at all.
        "5", "null", R"("text")", "[1,{}]", "{}",
    };
    // Reduces success to "ok" because the records are compared with == in the loop; only failures
    // need their text here.
    const auto outcome = [](const auto& result) -> std::string {
        if (result) return "ok";
        const auto* decodeError = result.error().template as<Http::BizResponseError::BizDecodeError>();
        const auto* json = decodeError ? std::get_if<Foundation::JSONDecodingError>(&decodeError->error) : nullptr;
        return json ? json->description() : std::string("not a decoding error");
    };
    for (const auto& message : irregular) {
        const std::string body = R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE","chat_session":{"id":"s","pinned":false},"chat_messages":[)" +
                                 before + "," + message + "," + after + "]}}}";
        // The reference: asking for an optional history forces the route through the whole tree.
        auto tree = dataWith<std::optional<History>, History::BizCode>(body).decodeBizData();
        auto parsed = Http::BizData<History, History::BizCode>::parseBody(body);
        // Whether a payload is present depends on the head alone, here code 0 with a biz_code, so
        // it is set even when the middle message cannot be decoded. The failure then comes out of
        // decodeBizData().
        ASSERT_TRUE(parsed.payload) << body;
        Http::BizDataBase base;
        base.responseData = body;
        const Http::BizData<History, History::BizCode> handled(std::move(base), std::move(parsed.payload));
        // Goes through both routes in turn: the payload prepared by parseBody(), then a fresh
        // decode of the same body.
        for (const auto& streamed : {handled.decodeBizData(), dataWith<History, History::BizCode>(body).decodeBizData()}) {
            EXPECT_EQ(outcome(streamed), outcome(tree)) << message;
            // If both failed, their texts have already been compared; if only one did, the line
            // above has reported it. Either way there are no records to look at.
            if (!streamed || !tree) continue;
            // The tree result has two levels, and the next line dereferences both, so the inner
            // optional must hold a history first.
            ASSERT_TRUE(*tree) << message;
            EXPECT_TRUE(*streamed == **tree) << message;
            // Three means that neither neighbour was lost and the irregular message was not
            // skipped.
            EXPECT_EQ(streamed->chat_messages.size(), 3u) << message;
        }
    }
}

// The handler's one parse of a body gives the head that reading it alone gives, and the payload that
// decoding the body afterwards gives; the payload is decoded only for a handled response, handed out
// once, and a second read decodes the body again to the same outcome.
TEST_F(BizDataTests, OneParseGivesTheHeadAndThePayloadAsTwoWould) {
    using History = ServerModels::Response::ChatHistoryMessages;
    const std::string session = R"("chat_session":{"id":"s","pinned":false})";
    const std::string one = R"({"message_id":1,"role":"USER","status":"FINISHED","fragments":[{"id":1,"type":"REQUEST","content":"q"}]})";
    // Every body is run as both payload types, so one that suits a history is a failure case for
    // Record and the other way round. The rest vary the head: a biz_code of 3, none at all, a code
    // given as a string or left out, text after the closing brace, a body cut off, and an array in
    // place of the object.
    const std::vector<std::string> bodies{
        R"({"code":0,"msg":"","data":{"biz_code":0,"biz_msg":"ok","biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one + "," + one + "]}}}",
        R"({"code":0,"data":{"biz_code":3,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[{"message_id":"x"}]}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"name":"n"}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":null}})",
        R"({"code":0,"data":{"biz_data":{"name":"n"}}})",
        R"({"code":40003,"msg":"no","data":null})",
        R"({"code":"0","data":{"biz_code":0,"biz_data":{"name":"n"}}})",
        R"({"data":{"biz_code":0,"biz_data":{"name":"n"}}})",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"name":"n"}}} x)",
        R"({"code":0,"data":{"biz_code":0,"biz_data":{"cache_control":"MERGE",)" + session + R"(,"chat_messages":[)" + one,
        "[]",
    };
    // Missing members print as "-", which keeps them apart from empty ones. The first body has an
    // empty msg, so its text is "0  0 ok" with two spaces after the first 0.
    const auto describeHead = [](const std::expected<Http::ResponseMeta, Foundation::JSONDecodingError>& meta) {
        if (!meta) return "error " + meta.error().description();
        return std::to_string(meta->code) + " " + meta->msg.value_or("-") + " " +
               (meta->bizCode ? std::to_string(*meta->bizCode) : "-") + " " + meta->bizMsg.value_or("-");
    };
    // Failures read the same for both payload types; on success a history is told from a Record by
    // its chat_messages member. Message ids are enough here, as the tests above compare the full
    // content.
    const auto describe = [](const auto& result) -> std::string {
        if (!result) {
            const auto* decodeError = result.error().template as<Http::BizResponseError::BizDecodeError>();
            const auto* json = decodeError ? std::get_if<Foundation::JSONDecodingError>(&decodeError->error) : nullptr;
            return json ? "error " + json->description() : std::string("error");
        }
        if constexpr (requires { result->chat_messages; }) {
            std::string text = result->chat_session.id;
            for (const auto& m : result->chat_messages) text += " m" + std::to_string(m.message_id);
            return text;
        } else {
            return result->name;
        }
    };
    // T and C appear only in the body, not in the parameter, so they cannot be deduced and the
    // calls below have to name them through operator().
    const auto check = [&]<class T, class C>(const std::string& body) {
        auto parsed = Http::BizData<T, C>::parseBody(body);
        EXPECT_EQ(describeHead(parsed.meta), describeHead(Http::decodeResponseMeta(body))) << body;
        // The last term asks whether a biz_code is there, not whether it is zero: biz_code 3 still
        // yields a payload, while code 40003, or code 0 without a biz_code, yields none.
        EXPECT_EQ(parsed.payload.has_value(), parsed.meta && parsed.meta->code == 0 && parsed.meta->bizCode) << body;
        // The baseline: a holder that was given no payload and has to decode the body itself.
        const auto lazily = describe(dataWith<T, C>(body).decodeBizData());
        auto source = dataWith<T, C>(body);
        // The cast passes the base part as const, so source is not moved from and the new holder
        // has its body to decode when the payload is absent or used up.
        const Http::BizData<T, C> once(static_cast<const Http::BizDataBase&>(source), std::move(parsed.payload));
        EXPECT_EQ(describe(once.decodeBizData()), lazily) << body;
        // The same line again is the second read, the one that has to go back to the body.
        EXPECT_EQ(describe(once.decodeBizData()), lazily) << body;
    };
    for (const auto& body : bodies) {
        check.template operator()<History, History::BizCode>(body);
        check.template operator()<Record, Http::DefaultVTBizCode>(body);
    }
    EXPECT_EQ(describeHead(Http::BizData<History, History::BizCode>::parseBody(bodies[0]).meta), "0  0 ok");
    // The holder gets an empty base with no body, so the text can come only from the payload made
    // by parseBody().
    EXPECT_EQ(describe(Http::BizData<History, History::BizCode>(
                           Http::BizDataBase{}, Http::BizData<History, History::BizCode>::parseBody(bodies[0]).payload)
                           .decodeBizData()),
              "s m1 m1");
}

}  // namespace BizDataTests
