/*
 * Feeds JSON patches through MessagePOVRoot into one fixture message and checks both the changed
 * message and the reported result. Most tests are tables of cases handed to a shared runner, which
 * parses a fresh message for each case and applies its patches in order. The path and operation of
 * one patch carry over to the next, so the order of patches inside a case matters. The result does
 * not carry over: it is cleared before each patch, so refusals and change flags describe the last
 * patch alone. The final test bypasses the runner because it must hold a pointer to a payload
 * across a patch.
 */
#include "src/chat/MessagePOVRoot.hpp"

#include "tests/chat/StreamFixtures.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace MessagePOVRootTests {

namespace {

using namespace AppModels;
using StreamFixtures::messageFromJson;
using StreamFixtures::patch;

// One fragment of every kind, and one the client does not know.
constexpr std::string_view answerJson = R"({
  "message_id": 12, "parent_id": 11, "role": "ASSISTANT", "status": "WIP",
  "accumulated_token_usage": 5, "conversation_mode": "DEFAULT",
  "tips": [{"type": "warning", "content": "careful", "position": "bottom"}],
  "fragments": [
    {"id": 1, "type": "RESPONSE", "content": "x", "references": [{"id": 3, "type": "SEARCH"}]},
    {"id": 2, "type": "THINK", "content": "t"},
    {"id": 3, "type": "SEARCH", "status": "WIP",
     "results": [{"url": "https://a.example/1", "title": "A", "cite_index": 1}],
     "queries": [{"query": "q1"}]},
    {"id": 4, "type": "TOOL_OPEN", "status": "WIP"},
    {"id": 5, "type": "TOOL_FIND", "status": "WIP", "pattern": "p"},
    {"id": 6, "type": "READ_LINK", "status": "WIP"},
    {"id": 7, "type": "TIP", "content": "tip"},
    {"id": 8, "type": "REQUEST", "content": "r"},
    {"id": 9, "type": "FANCY", "payload": 1},
    {"id": 10, "type": "TOOL_SEARCH", "status": "WIP", "content": "c"}
  ]})";

// Works only while the fixture's third fragment is still the search. Paths and this helper count
// positions, not ids: the fragment with id 3 sits at index 2, and the tool search with id 10 at
// index 9. The reference is mutable although the message is const, because the payload sits behind
// a pointer.
MessageParts::SearchFragment& search(const Message& m) { return *m.fragments[2].search(); }

// One table row. The patches run in order against a fresh message, and the expected refusal is the
// one left by the last of them.
struct Case {
    const char* name;
    std::vector<std::string_view> patches;
    // Tells apart refusals that share a kind. Appending to an object gives 118 and setting it
    // gives 119, yet both are operation errors, so the kind alone would not show which check
    // refused.
    int site;  // 0: no refusal
    // Empty when nothing is refused, which the rows write as {} next to site 0.
    std::optional<POVErrorKind> kind;
    // Sees the message after all the patches but the result of the last one only. It may be null
    // when the refusal, or its absence, is all the row checks.
    std::function<void(const Message&, const POVApplyResult&)> check;
};

void run(const Case& c) {
    SCOPED_TRACE(c.name);
    const auto answer = messageFromJson(answerJson);
    MessagePOVRoot root(answer, MessagePOVRoot::copyServerFields());
    // These live outside the loop because a patch may leave out p or o and then takes them from
    // the patch before. The starting operation is set, which a first patch without o would use.
    std::vector<POVPathType> lastPath;
    POVOperation lastOperation = POVOperation::set;
    POVApplyResult result;
    for (const auto json : c.patches) {
        // Clearing the result here keeps an earlier refusal or flag from leaking into the final
        // checks. As a consequence, a row that expects a refusal must put the refused patch last.
        result = POVApplyResult();
        root.apply(POV(patch(json), lastPath, lastOperation), result);
    }
    EXPECT_EQ(result.errorSite, c.site);
    EXPECT_EQ(result.errorKind, c.kind);
    // Runs after a refusal too, since many rows check what a refused patch left behind or still
    // wrote.
    if (c.check) c.check(*answer, result);
}

using K = POVErrorKind;

// Walks the path from the root into plain message fields. An unknown field name is ignored without
// a refusal, while a step of the wrong form, such as an index where a name belongs, is a path
// error. Bad values differ by form: the status text DONE is refused but still writes finished,
// while the number 3 is refused and leaves wip.
TEST(MessagePOVRoot, RootAndMessageFields) {
    // With ten fragments the valid indexes run from -10 to 9. Index -3 resolves to 10 - 3 = 7, the
    // request fragment, while -11 and 10 both fall outside and are refused at 422.
    const std::vector<Case> cases = {
        {"append counting from the end, then a value alone goes to the same place",
         {R"({"p":"response/fragments/-10/content","o":"APPEND","v":"lo"})", R"({"v":"!"})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // Index -10 resolves to 0. The second patch carries only a value, so it repeats both
             // the path and the append: x, then xlo, then xlo!.
             EXPECT_EQ(m.fragments[0].response()->content, "xlo!");
             EXPECT_TRUE(r.contentChanged);
         }},
        {"doubled and outer slashes add no step", {R"({"p":"/response//status","o":"SET","v":"FINISHED"})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.status, MessageStatus::finished); }},
        {"append at the root", {R"({"p":"","o":"APPEND","v":"x"})"}, 847, K::operation, nullptr},
        {"set of the message object", {R"({"p":"response","o":"SET","v":{}})"}, 119, K::operation, nullptr},
        {"append to the message object", {R"({"p":"response","o":"APPEND","v":"a"})"}, 118, K::operation, nullptr},
        {"root path must start with response", {R"({"p":"answer/status","o":"SET","v":"WIP"})"}, 839, K::path, nullptr},
        {"index where the message expects a name", {R"({"p":"response/0","o":"SET","v":1})"}, 125, K::path, nullptr},
        {"negative index counts from the end", {R"({"p":"response/fragments/-3/content","o":"SET","v":"new"})"}, 0,
         {}, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[7].request()->content, "new"); }},
        {"index before the start", {R"({"p":"response/fragments/-11/content","o":"SET","v":"a"})"}, 422, K::path,
         nullptr},
        {"index past the end", {R"({"p":"response/fragments/10/content","o":"SET","v":"a"})"}, 422, K::path, nullptr},
        {"name where the list expects an index", {R"({"p":"response/fragments/last","o":"SET","v":"a"})"}, 422,
         K::path, nullptr},
        {"unknown message field is ignored", {R"({"p":"response/mystery","o":"APPEND","v":1})"}, 0, {}, nullptr},
        {"unknown status string sets finished and is a type refusal",
         {R"({"p":"response/status","o":"SET","v":"DONE"})"}, 273, K::type,
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.status, MessageStatus::finished); }},
        {"status that is not a string", {R"({"p":"response/status","o":"SET","v":3})"}, 269, K::type,
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.status, MessageStatus::wip); }},
        {"append to the status", {R"({"p":"response/status","o":"APPEND","v":"WIP"})"}, 275, K::operation, nullptr},
        {"quasi status fallback", {R"({"p":"response/quasi_status","o":"SET","v":"nope"})"}, 296, K::type,
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.quasiStatus, ServerModels::MessageStatus::FINISHED); }},
        {"token usage", {R"({"p":"response/accumulated_token_usage","o":"SET","v":41})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.accumulatedTokenUsage, 41); }},
        {"token usage given a fraction", {R"({"p":"response/accumulated_token_usage","o":"SET","v":4.5})"}, 149,
         K::parse, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.accumulatedTokenUsage, 5); }},
        {"path below an Int", {R"({"p":"response/accumulated_token_usage/x","o":"SET","v":1})"}, 137, K::path,
         nullptr},
        {"append to an Int", {R"({"p":"response/accumulated_token_usage","o":"APPEND","v":1})"}, 142, K::operation,
         nullptr},
        {"ban regenerate", {R"({"p":"response/ban_regenerate","o":"SET","v":true})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_TRUE(m.banRegenerate); }},
        {"Bool given a text", {R"({"p":"response/ban_regenerate","o":"SET","v":"yes"})"}, 223, K::parse, nullptr},
        {"pending fragment flag lands in the client status",
         {R"({"p":"response/has_pending_fragment","o":"SET","v":true})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_TRUE(m.clientStatus.hasPendingFragment); }},
        {"append a number to the conversation mode", {R"({"p":"response/conversation_mode","o":"APPEND","v":1})"},
         245, K::type, nullptr},
        {"tips set to a text", {R"({"p":"response/tips","o":"SET","v":"no"})"}, 448, K::parse,
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.tips.size(), 1u); }},
        {"path below one tip is ignored", {R"({"p":"response/tips/0/content","o":"SET","v":"x"})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.tips[0].content, "careful"); }},
        {"one tip replaced, missing position is top",
         {R"({"p":"response/tips/0","o":"SET","v":{"type":"error","content":"new"}})"}, 0, {},
         [](const Message& m, const POVApplyResult&) {
             // The new tip is decoded from scratch and not merged into the old one. The old
             // position was bottom, but the patch names none, so the tip gets the default, top.
             EXPECT_EQ(m.tips[0].content, "new");
             EXPECT_EQ(m.tips[0].position, Message::Tip::TipPosition::top);
         }},
        {"append to one tip", {R"({"p":"response/tips/0","o":"APPEND","v":{}})"}, 346, K::operation, nullptr},
        {"fragments appended, one undecodable",
         {R"({"p":"response/fragments","o":"APPEND","v":[{"id":20,"type":"RESPONSE","content":"a"},{"id":"bad"},{"id":21,"type":"THINK","content":"b"}]})"},
         495, K::parse,
         [](const Message& m, const POVApplyResult& r) {
             // An element that cannot be decoded is skipped, not a reason to drop the list: 10 + 2
             // = 12, and the two good fragments take indexes 10 and 11 with no gap. The refusal is
             // reported all the same, so a result can carry an error and a raised flag together.
             ASSERT_EQ(m.fragments.size(), 12u);
             EXPECT_EQ(m.fragments[10].response()->content, "a");
             EXPECT_EQ(m.fragments[11].think()->content, "b");
             EXPECT_TRUE(r.fragmentCountChanged);
         }},
        {"fragments append of a non-list", {R"({"p":"response/fragments","o":"APPEND","v":{}})"}, 432, K::parse,
         nullptr},
        {"fragments replaced whole", {R"({"p":"response/fragments","o":"SET","v":[]})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // A SET replaces the list and does not add to it, so the empty list takes the count
             // from 10 to 0.
             EXPECT_TRUE(m.fragments.empty());
             EXPECT_TRUE(r.fragmentCountChanged);
         }},
    };
    for (const auto& c : cases) run(c);
}

// Paths inside a batch are relative to the batch's target, and p and o are inherited from element
// to element within it. Elements that name no operation start from SET, not from the enclosing
// BATCH. Once the batch is done, the stream goes back to the batch's own path and operation.
TEST(MessagePOVRoot, BatchesKeepTheirOwnPathAndOperation) {
    // In the row about the stream's path, the second patch has neither p nor o and still means
    // BATCH on response. Had the inner path leaked out, it would be an append to the second
    // fragment's content. On a plain value, the element without a path sets 7, while the one with
    // path x tries to step below an integer and is refused at 137, leaving 7 in place.
    const std::vector<Case> cases = {
        {"a refused element does not stop its batch",
         {R"({"p":"response","o":"BATCH","v":[{"p":"status","v":"FINISHED"},{"p":"fragments/99/content","v":"x"},{"p":"accumulated_token_usage","v":9}]})"},
         422, K::path,
         [](const Message& m, const POVApplyResult&) {
             // Index 99 is refused, but the elements on both sides of it apply: the status becomes
             // finished and the usage goes from 5 to 9. The refusal survives the later success,
             // because the whole batch shares one result.
             EXPECT_EQ(m.status, MessageStatus::finished);
             EXPECT_EQ(m.accumulatedTokenUsage, 9);
         }},
        {"root batch elements start at the root",
         {R"({"o":"BATCH","v":[{"p":"response/fragments/0/content","o":"APPEND","v":"1"},{"v":"2"}]})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[0].response()->content, "x12"); }},
        {"after a batch the stream's path is the batch's own",
         {R"({"p":"response","o":"BATCH","v":[{"p":"fragments/1/content","o":"APPEND","v":"a"}]})",
          R"({"v":[{"p":"conversation_mode","v":"X"}]})"},
         0, {}, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.conversationMode, "X"); }},
        {"a batch inherited without o, whose value is no list",
         {R"({"p":"response","o":"BATCH","v":[]})", R"({"v":"text"})"}, 495, K::parse, nullptr},
        {"nested batches", {R"({"o":"BATCH","v":[{"o":"BATCH","v":[{"p":"response/status","o":"SET","v":"INCOMPLETE"}]}]})"},
         0, {}, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.status, MessageStatus::incomplete); }},
        {"a batch on a plain value takes empty paths",
         {R"({"p":"response/accumulated_token_usage","o":"BATCH","v":[{"v":7},{"p":"x","v":8}]})"}, 137, K::path,
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.accumulatedTokenUsage, 7); }},
    };
    for (const auto& c : cases) run(c);
}

// A value set at the root is an object that holds the message under response. It is applied only
// when its message_id matches the message being patched, here 12.
TEST(MessagePOVRoot, WholeMessageSet) {
    // The first row depends on its first element having neither p nor o. Giving that element an o
    // makes it an ordinary root batch, as the nested batch case shows. A response that cannot be
    // decoded is refused at 495 and leaves all ten fragments.
    const std::vector<Case> cases = {
        {"a root batch whose first element has neither p nor o is a whole-message SET",
         {R"({"o":"BATCH","v":[{"v":{"response":{"message_id":12,"role":"ASSISTANT","status":"FINISHED","fragments":[]}}}]})"},
         0, {},
         [](const Message& m, const POVApplyResult& r) {
             // The fixture starts as WIP with ten fragments, so both the finished status and the
             // empty list must come from the new message.
             EXPECT_EQ(m.status, MessageStatus::finished);
             EXPECT_TRUE(m.fragments.empty());
             EXPECT_TRUE(r.fragmentCountChanged);
         }},
        {"an empty object", {R"({"p":"","o":"SET","v":{}})"}, 867, K::parse, nullptr},
        {"not an object", {R"({"p":"/","o":"SET","v":[1]})"}, 867, K::parse, nullptr},
        {"a response that is no message", {R"({"p":"","o":"SET","v":{"response":{"message_id":"x"}}})"}, 495,
         K::parse, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments.size(), 10u); }},
        {"another id changes nothing",
         {R"({"p":"","o":"SET","v":{"response":{"message_id":99,"role":"ASSISTANT","status":"FINISHED"}}})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // A message with id 99 is dropped silently: no refusal is reported, and the status
             // and fragments stay as they were. Callers cannot learn of the mismatch from the
             // error fields.
             EXPECT_EQ(m.status, MessageStatus::wip);
             EXPECT_FALSE(r.fragmentCountChanged);
         }},
    };
    for (const auto& c : cases) run(c);
}

// Sets the rules for plain text against those for optional values. An absent optional text refuses
// an append, since there is nothing to extend, and refuses null, but a SET creates it. Once
// present, it can be appended to, and null clears it.
TEST(FragmentPatches, TextFieldsAndOptionals) {
    // For example, SET ab and then APPEND c gives abc on the tool-open text, while APPEND abc
    // alone is refused at 464 and leaves it absent. The tip's hide flag answers only to its
    // camel-case name: the later hide_on_wip patch is ignored without a refusal, so the flag stays
    // true.
    const std::vector<Case> cases = {
        {"empty append leaves the length", {R"({"p":"response/fragments/0/content","o":"APPEND","v":""})"}, 0, {},
         [](const Message&, const POVApplyResult& r) { EXPECT_FALSE(r.contentChanged); }},
        {"think text and elapsed seconds",
         {R"({"p":"response/fragments/1/content","o":"APPEND","v":"hink"})",
          R"({"p":"response/fragments/1/elapsed_secs","o":"SET","v":3})"},
         0, {},
         [](const Message& m, const POVApplyResult&) {
             // The append joins t and hink, and the whole number 3 is accepted for a Double field
             // and read back as 3.0.
             EXPECT_EQ(m.fragments[1].think()->content, "think");
             EXPECT_EQ(m.fragments[1].think()->elapsedSecs, 3.0);
         }},
        {"append to a present Double", {R"({"p":"response/fragments/1/elapsed_secs","o":"SET","v":1.5})",
                                        R"({"o":"APPEND","v":1})"},
         164, K::operation, nullptr},
        {"absent optional text refuses append",
         {R"({"p":"response/fragments/3/content","o":"APPEND","v":"abc"})"}, 464, K::operation,
         [](const Message& m, const POVApplyResult&) { EXPECT_FALSE(m.fragments[3].toolOpen()->content); }},
        {"set then append an optional text",
         {R"({"p":"response/fragments/3/content","o":"SET","v":"ab"})", R"({"o":"APPEND","v":"c"})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[3].toolOpen()->content, "abc"); }},
        {"absent optional text set to null stays absent", {R"({"p":"response/fragments/5/content","o":"SET","v":null})"},
         253, K::parse, [](const Message& m, const POVApplyResult&) { EXPECT_FALSE(m.fragments[5].readLink()->content); }},
        {"present optional text set to null becomes absent",
         {R"({"p":"response/fragments/5/content","o":"SET","v":"x"})", R"({"v":null})"}, 0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_FALSE(m.fragments[5].readLink()->content); }},
        {"path below an absent optional", {R"({"p":"response/fragments/3/result/title","o":"SET","v":"x"})"}, 459,
         K::path, nullptr},
        {"tip hide flag by its camel-case name", {R"({"p":"response/fragments/6/hideOnWip","o":"SET","v":true})",
                                                  R"({"p":"response/fragments/6/hide_on_wip","o":"SET","v":false})"},
         0, {}, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[6].tip()->hideOnWip, true); }},
        {"tip text and style", {R"({"p":"response/fragments/6/content","o":"APPEND","v":"!"})",
                                R"({"p":"response/fragments/6/style","o":"SET","v":"bold"})"},
         0, {},
         [](const Message& m, const POVApplyResult& r) {
             EXPECT_EQ(m.fragments[6].tip()->content, "tip!");
             EXPECT_EQ(m.fragments[6].tip()->style, "bold");
             // This result belongs to the style patch alone; it was cleared after the append to
             // the tip's text.
             EXPECT_FALSE(r.contentChanged);
         }},
        {"request text", {R"({"p":"response/fragments/7/content","o":"SET","v":"rr"})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // Request text raises the same content flag as response text, here through a SET and
             // not an append.
             EXPECT_EQ(m.fragments[7].request()->content, "rr");
             EXPECT_TRUE(r.contentChanged);
         }},
        {"ids are not patchable", {R"({"p":"response/fragments/0/id","o":"SET","v":50})",
                                   R"({"p":"response/fragments/0/stage_id","o":"SET","v":50})"},
         0, {}, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[0].id(), 1); }},
    };
    for (const auto& c : cases) run(c);
}

// A fragment, reference or result is an object whose fields are patched one by one. Whether it can
// also be set whole depends on where it sits: fragments and list references refuse it, while the
// optional reference and result of a tool-open fragment accept it.
TEST(FragmentPatches, ObjectsStatusesAndUnknownKinds) {
    // Each tool kind has its own status names and its own refusal sites, so a status valid for one
    // may be refused by another. The fragment at index 8 has a kind the client does not know, and
    // it swallows a SET and a BATCH alike without a refusal.
    const std::vector<Case> cases = {
        {"a fragment is never set whole", {R"({"p":"response/fragments/0","o":"SET","v":{}})"}, 119, K::operation,
         nullptr},
        {"nor appended to", {R"({"p":"response/fragments/0","o":"APPEND","v":"a"})"}, 118, K::operation, nullptr},
        {"index below a fragment", {R"({"p":"response/fragments/0/0","o":"SET","v":1})"}, 125, K::path, nullptr},
        {"unknown kind ignores every operation",
         {R"({"p":"response/fragments/8/content","o":"SET","v":"x"})", R"({"p":"response/fragments/8","o":"BATCH","v":[{"p":"content","v":"x"}]})"},
         0, {}, nullptr},
        {"tool-open status accepted", {R"({"p":"response/fragments/3/status","o":"SET","v":"FINISHED"})"}, 0, {},
         [](const Message& m, const POVApplyResult&) {
             EXPECT_EQ(m.fragments[3].toolOpen()->status, MessageParts::ToolOpenFragment::Status::finished);
         }},
        {"tool-open status in lower case", {R"({"p":"response/fragments/3/status","o":"SET","v":"wip"})"}, 651, K::type,
         [](const Message& m, const POVApplyResult&) {
             // Status names are matched by exact case. An unmatched text is refused and still
             // written as unknown, unlike the message status, which falls back to finished.
             EXPECT_EQ(m.fragments[3].toolOpen()->status, MessageParts::ToolOpenFragment::Status::unknown);
         }},
        {"NO_RESULT is unknown to tool-open", {R"({"p":"response/fragments/3/status","o":"SET","v":"NO_RESULT"})"},
         651, K::type, nullptr},
        {"but known to tool-find", {R"({"p":"response/fragments/4/status","o":"SET","v":"NO_RESULT"})"}, 0, {},
         [](const Message& m, const POVApplyResult&) {
             // The same text is refused at 651 on the tool-open fragment, so the two kinds cannot
             // share one list of names.
             EXPECT_EQ(m.fragments[4].toolFind()->status, MessageParts::ToolFindFragment::Status::noResult);
         }},
        {"tool-find status as a number", {R"({"p":"response/fragments/4/status","o":"SET","v":1})"}, 683, K::type,
         [](const Message& m, const POVApplyResult&) {
             // A value that is not a text leaves the old status in place, whereas an unmatched
             // text overwrites it.
             EXPECT_EQ(m.fragments[4].toolFind()->status, MessageParts::ToolFindFragment::Status::wip);
         }},
        {"read-link status append", {R"({"p":"response/fragments/5/status","o":"APPEND","v":"x"})"}, 733,
         K::operation, nullptr},
        {"read-link status path", {R"({"p":"response/fragments/5/status/x","o":"SET","v":"WIP"})"}, 717, K::path,
         nullptr},
        {"read-link status as a number", {R"({"p":"response/fragments/5/status","o":"SET","v":1})"}, 723, K::type,
         nullptr},
        {"tool-open status as a number", {R"({"p":"response/fragments/3/status","o":"SET","v":1})"}, 643, K::type,
         nullptr},
        {"a batch on a tool-find fragment: p and o are sticky inside it",
         {R"({"p":"response/fragments/4","o":"BATCH","v":[{"p":"status","v":"FINISHED"},{"p":"pattern","o":"APPEND","v":"q"},{"v":"r"}]})"},
         0, {},
         [](const Message& m, const POVApplyResult&) {
             // The first element has no o and so is a SET. The second switches to APPEND on
             // pattern, and the third inherits both, which takes the pattern from p to pq to pqr.
             EXPECT_EQ(m.fragments[4].toolFind()->status, MessageParts::ToolFindFragment::Status::finished);
             EXPECT_EQ(m.fragments[4].toolFind()->pattern, "pqr");
         }},
        {"a reference is an object: set refused", {R"({"p":"response/fragments/0/references/0","o":"SET","v":{}})"},
         119, K::operation, nullptr},
        {"reference type", {R"({"p":"response/fragments/0/references/0/type","o":"SET","v":"TOOL_OPEN"})"}, 0, {},
         [](const Message& m, const POVApplyResult&) {
             EXPECT_EQ(m.fragments[0].response()->references[0]->type, "TOOL_OPEN");
         }},
        {"references appended", {R"({"p":"response/fragments/0/references","o":"APPEND","v":[{"id":4,"type":"TIP"}]})"},
         0, {},
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[0].response()->references.size(), 2u); }},
        {"tool-open reference set, appended to, then cleared",
         {R"({"p":"response/fragments/3/reference","o":"SET","v":{"id":1,"type":"RESPONSE"}})",
          R"({"o":"APPEND","v":"x"})"},
         118, K::operation,
         [](const Message& m, const POVApplyResult&) {
             // After the first patch the reference is present, so the append reaches the object
             // itself and is refused at 118. The reference with id 1 stays.
             ASSERT_TRUE(m.fragments[3].toolOpen()->reference);
             EXPECT_EQ(m.fragments[3].toolOpen()->reference->id, 1);
         }},
        {"tool-open result set, then a field of it",
         {R"({"p":"response/fragments/3/result","o":"SET","v":{"url":"https://b.example","title":"B"}})",
          R"({"p":"response/fragments/3/result/snippet","o":"SET","v":"s"})",
          R"({"p":"response/fragments/3/result","o":"APPEND","v":{}})"},
         384, K::operation,
         [](const Message& m, const POVApplyResult&) {
             // The first SET creates the result, which makes the path to its snippet valid;
             // without it, that path is refused at 459. An append to the present result is refused
             // at 384, while the same append on an absent one gives 464.
             ASSERT_TRUE(m.fragments[3].toolOpen()->result);
             EXPECT_EQ(m.fragments[3].toolOpen()->result->snippet, "s");
         }},
        {"absent record refuses append", {R"({"p":"response/fragments/3/result","o":"APPEND","v":{}})"}, 464,
         K::operation, nullptr},
    };
    for (const auto& c : cases) run(c);
}

// Besides the fields themselves, these rows fix when searchChanged rises. It rises when the
// status, text, queries or list of results change, but not when only the title of an existing
// result does. Setting a query to the text it already has, q1, leaves it down.
TEST(FragmentPatches, SearchFragments) {
    // Result URLs have a rule of their own: they are accepted as part of a whole result, but a
    // patch aimed at the url field alone is refused at 201.
    const std::vector<Case> cases = {
        {"search status change raises the flag", {R"({"p":"response/fragments/2/status","o":"SET","v":"FINISHED"})"}, 0,
         {}, [](const Message&, const POVApplyResult& r) { EXPECT_TRUE(r.searchChanged); }},
        {"search status unknown", {R"({"p":"response/fragments/2/status","o":"SET","v":"unknown"})"}, 319, K::type,
         [](const Message& m, const POVApplyResult&) { EXPECT_EQ(search(m).status, Message::SearchStatus::unknown); }},
        {"a search without text ignores its content",
         {R"({"p":"response/fragments/2/content","o":"SET","v":"x"})", R"({"o":"APPEND","v":"y"})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // Unlike the optional text of a tool-open fragment, a search without text cannot gain
             // one through a patch. The SET is ignored, so the append that follows finds nothing
             // to extend and is ignored as well, neither of them creating text.
             EXPECT_FALSE(search(m).content);
             EXPECT_FALSE(r.searchChanged);
         }},
        {"a search with text takes it by the String rule",
         {R"({"p":"response/fragments/9/content","o":"APPEND","v":"d"})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // This fragment arrived with the text c, so the append gives cd. Text that is present
             // follows the rule for a required string, which is why null is refused at 253 and
             // does not clear it.
             EXPECT_EQ(m.fragments[9].search()->content, "cd");
             EXPECT_TRUE(r.searchChanged);
         }},
        {"search text set to null is refused", {R"({"p":"response/fragments/9/content","o":"SET","v":null})"}, 253,
         K::parse, [](const Message& m, const POVApplyResult&) { EXPECT_EQ(m.fragments[9].search()->content, "c"); }},
        {"one result's title", {R"({"p":"response/fragments/2/results/0/title","o":"SET","v":"T"})"}, 0, {},
         [](const Message& m, const POVApplyResult& r) {
             // The title does change, but a patch inside one existing result leaves the flag down,
             // so code that watches only the flag will not notice it.
             EXPECT_EQ((*search(m).results)[0].title, "T");
             EXPECT_FALSE(r.searchChanged);
         }},
        {"a result field the record does not list", {R"({"p":"response/fragments/2/results/0/color","o":"SET","v":1})"},
         0, {}, nullptr},
        {"index below a result", {R"({"p":"response/fragments/2/results/0/0","o":"SET","v":1})"}, 367, K::path,
         nullptr},
        {"result URL cannot be set from a wire value", {R"({"p":"response/fragments/2/results/0/url","o":"SET","v":"https://c.example"})"},
         201, K::parse, nullptr},
        {"a whole result replaced", {R"({"p":"response/fragments/2/results/0","o":"SET","v":{"url":"https://d.example","title":"D"}})"},
         0, {},
         [](const Message& m, const POVApplyResult&) {
             // The old result had cite_index 1 and the new one names none. Its absence afterwards
             // shows that the record is replaced and not merged.
             EXPECT_EQ((*search(m).results)[0].title, "D");
             EXPECT_FALSE((*search(m).results)[0].citeIndex);
         }},
        {"a result whose URL cannot be made", {R"({"p":"response/fragments/2/results","o":"APPEND","v":[{"url":"","title":"E"}]})"},
         397, K::parse,
         [](const Message& m, const POVApplyResult& r) {
             // The refused entry adds nothing, so the list keeps its one result, and the flag
             // stays down because nothing changed.
             EXPECT_EQ(search(m).results->size(), 1u);
             EXPECT_FALSE(r.searchChanged);
         }},
        {"results appended", {R"({"p":"response/fragments/2/results","o":"APPEND","v":[{"url":"https://e.example","title":"E"}]})"},
         0, {},
         [](const Message& m, const POVApplyResult& r) {
             // One result from the fixture plus one from the patch. A change in the list raises
             // the flag, unlike a change inside a result.
             EXPECT_EQ(search(m).results->size(), 2u);
             EXPECT_TRUE(r.searchChanged);
         }},
        {"results cleared, then append refused",
         {R"({"p":"response/fragments/2/results","o":"SET","v":null})", R"({"o":"APPEND","v":[]})"}, 464, K::operation,
         [](const Message& m, const POVApplyResult&) { EXPECT_FALSE(search(m).results); }},
        {"clearing the results raises the flag", {R"({"p":"response/fragments/2/results","o":"SET","v":null})"}, 0, {},
         [](const Message&, const POVApplyResult& r) { EXPECT_TRUE(r.searchChanged); }},
        {"the same query text leaves the flag", {R"({"p":"response/fragments/2/queries/-1/query","o":"SET","v":"q1"})"},
         0, {}, [](const Message&, const POVApplyResult& r) { EXPECT_FALSE(r.searchChanged); }},
        {"another query text raises it", {R"({"p":"response/fragments/2/queries/-1/query","o":"SET","v":"q2"})"}, 0,
         {}, [](const Message&, const POVApplyResult& r) { EXPECT_TRUE(r.searchChanged); }},
        {"queries created on a tool search", {R"({"p":"response/fragments/9/queries","o":"SET","v":[{"query":"a"},{"query":"b"}]})"},
         0, {},
         [](const Message& m, const POVApplyResult& r) {
             // The tool search starts without queries, so the SET creates the list; clearing or
             // creating an optional list counts as a change.
             EXPECT_EQ(m.fragments[9].search()->queries->size(), 2u);
             EXPECT_TRUE(r.searchChanged);
         }},
        {"queries set to a text while absent", {R"({"p":"response/fragments/9/queries","o":"SET","v":"a"})"}, 448,
         K::parse, nullptr},
        {"result optional fields through a batch",
         {R"({"p":"response/fragments/2/results/0","o":"BATCH","v":[{"p":"cite_index","v":null},{"p":"published_at","v":12},{"p":"site_name","v":"S"},{"p":"site_icon","v":"https://i.example"}]})"},
         201, K::parse,
         [](const Message& m, const POVApplyResult&) {
             // Each element names a path and no operation, so all four are SETs. Null clears the
             // cite index, 12 is stored as 12.0 and the site name is taken. Only the icon is
             // refused, at 201, and that does not undo the three before it.
             const auto& r = (*search(m).results)[0];
             EXPECT_FALSE(r.citeIndex);
             EXPECT_EQ(r.publishedAt, 12.0);
             EXPECT_EQ(r.siteName, "S");
             EXPECT_FALSE(r.siteIcon);
         }},
    };
    for (const auto& c : cases) run(c);
}

// Code that already holds a fragment's payload must see later patches, so a patch has to edit the
// object and not swap in a changed copy.
TEST(FragmentPatches, PatchesChangeTheSharedPayloadInPlace) {
    auto answer = messageFromJson(answerJson);
    // Taken before the patch, so that the checks compare against the original object.
    const auto payload = answer->fragments[0].response();
    MessagePOVRoot root(answer, MessagePOVRoot::copyServerFields());
    std::vector<POVPathType> lastPath;
    POVOperation lastOperation = POVOperation::set;
    POVApplyResult result;
    root.apply(POV(patch(R"({"p":"response/fragments/0/content","o":"APPEND","v":"y"})"), lastPath, lastOperation), result);
    // Reading through the old pointer shows that the edit reached it. Comparing the pointers then
    // shows that the message still refers to the same object, which equal text alone would not
    // prove.
    EXPECT_EQ(payload->content, "xy");
    EXPECT_EQ(answer->fragments[0].response(), payload);
}

}  // namespace

}  // namespace MessagePOVRootTests
