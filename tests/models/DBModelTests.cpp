/*
 * Exercises the conversions between row objects, their column values and the JSON text held in
 * some of those columns. Most tests build a row or JSON text, encode it, decode the result and
 * compare. Others change one value at a time and expect decoding to fail as a whole instead of
 * filling in a default. Column positions are written as plain indexes, so reordering a table's
 * columns means updating the indexes here too.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "platform/json/JSONDecoding.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/models/DBModel/Message.hpp"
#include "src/models/DBModel/Session.hpp"
#include "src/models/DBModel/User.hpp"

namespace DBModelTests {

using DBModel::ColumnValue;
using Row = DBModel::Message;

namespace {

// Uses EXPECT because gtest's fatal ASSERT macros need a function returning void. A failed decode
// therefore has to return early by hand, before the result is dereferenced.
std::string reencodeFragments(std::string_view json) {
    const auto decoded = Row::decodeFragments(json);
    EXPECT_TRUE(decoded) << json << ": " << (decoded ? "" : decoded.error().description());
    if (!decoded) return {};
    return Row::encodeFragments(*decoded);
}

}  // namespace

// The first ten elements stand in the order of the fragment kind enum, since the loop below
// compares each kind() with its array index. A new sample of a known kind has to go at its enum
// position. The CANVAS element stands for a type the decoder doesn't know, and its extra keys must
// survive the round trip.
TEST(DBFragments, EveryKindRoundTripsWithCamelCaseKeys) {
    const char* fragments = R"([
        {"id":1,"type":"REQUEST","content":"hello"},
        {"id":2,"type":"RESPONSE","content":"answer","references":[{"id":4,"type":"TOOL_SEARCH"}],"stageId":3},
        {"id":3,"type":"THINK","content":"hmm","elapsedSecs":1.5,"stageId":3},
        {"id":4,"type":"SEARCH","status":"finished","results":[{"url":"https://a.test/x%20y","title":"A","citeIndex":1,
            "snippet":"s","publishedAt":1700000000,"siteName":"A","siteIcon":"https://a.test/i.png"}],
            "queries":[{"query":"q"}],"content":"c"},
        {"id":5,"type":"TOOL_SEARCH","status":"unknown","stageId":2},
        {"id":6,"type":"TOOL_OPEN","status":"FINISHED","result":{"url":"https://b.test","title":"B"},
            "reference":{"id":5,"type":"TOOL_SEARCH"},"stageId":2},
        {"id":7,"type":"TOOL_FIND","status":"NO_RESULT","pattern":"p","reference":{"id":6,"type":"TOOL_OPEN"}},
        {"id":8,"type":"READ_LINK","status":"WIP","content":"reading"},
        {"id":9,"type":"TIP","content":"tip","style":"WARNING","hideOnWip":true,"isGroupDelimeter":false},
        {"id":10,"type":"TEMPLATE_RESPONSE","content":"templated"},
        {"type":"CANVAS","id":7,"nested":{"a":[1,2.5,null,"x"]},"flag":true}
    ])";
    const std::string written = reencodeFragments(fragments);
    // Comparing parsed values ignores key order and spacing, but Boost.JSON treats integers and
    // doubles as unequal, so publishedAt must come back as an integer and 1.5 as a double.
    EXPECT_EQ(boost::json::parse(written), boost::json::parse(fragments));
    const auto decoded = Row::decodeFragments(fragments);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(static_cast<std::size_t>((*decoded)[i].kind()), i);
    // std::get throws if the variant holds another alternative, so this line also checks the kind.
    // The id 7 is already used by the TOOL_FIND element, which shows that duplicate ids are
    // accepted.
    const auto& unknown = std::get<Row::Fragment::Unknown>(decoded->back().value);
    EXPECT_EQ(unknown.id, 7);
}

TEST(DBFragments, StrictStatusesAndRequiredKeys) {
    // Each flag says whether the whole array decodes. One bad element is enough to reject
    // everything, as in the last case, where a good REQUEST is followed by an object with no type.
    // A malformed URL nested in a search result has the same effect. Required text may be empty,
    // as with the pattern, but may not be missing.
    const std::pair<const char*, bool> cases[] = {
        {R"([{"id":1,"type":"SEARCH","status":"FINISHED"}])", false},  // stored search statuses are lower case
        {R"([{"id":1,"type":"SEARCH","status":"finished"}])", true},
        {R"([{"id":1,"type":"TOOL_OPEN","status":"finished"}])", false},  // tool statuses keep the wire form
        {R"([{"id":1,"type":"TOOL_OPEN","status":"NO_RESULT"}])", false},
        {R"([{"id":1,"type":"READ_LINK","status":"NO_RESULT"}])", false},
        {R"([{"id":1,"type":"TOOL_FIND","status":"NO_RESULT","pattern":""}])", true},
        {R"([{"id":1,"type":"RESPONSE"}])", false},
        {R"([{"id":1,"type":"response"}])", true},  // an unknown tag, kept raw
        {R"([{"id":1,"type":"SEARCH","status":"wip","results":[{"url":"not a url","title":"t"}]}])", false},
        {R"([{"id":1,"type":"REQUEST","content":"ok"},{"id":2}])", false},
    };
    for (const auto& [json, decodes] : cases) EXPECT_EQ(Row::decodeFragments(json).has_value(), decodes) << json;
    // An unknown fragment still decodes when its id is unusable. A missing, string, null or
    // fractional id becomes -1, while the integer 7 is kept.
    const std::pair<const char*, std::int64_t> unknownIds[] = {
        {R"([{"type":"X"}])", -1}, {R"([{"type":"X","id":"7"}])", -1}, {R"([{"type":"X","id":null}])", -1},
        {R"([{"type":"X","id":7.5}])", -1}, {R"([{"type":"X","id":7}])", 7}};
    for (const auto& [json, id] : unknownIds) {
        const auto decoded = Row::decodeFragments(json);
        ASSERT_TRUE(decoded) << json;
        EXPECT_EQ(std::get<Row::Fragment::Unknown>(decoded->front().value).id, id) << json;
    }
}

TEST(DBFragments, AbsentOptionalsAreLeftOut) {
    Row::ResponseFragment response{3, "RESPONSE", "text"};
    // Compared as text, so the key order id, type, content is fixed as well as the absence of
    // unset keys.
    EXPECT_EQ(Row::encodeFragments({Row::Fragment{response}}), R"([{"id":3,"type":"RESPONSE","content":"text"}])");
    Row::File file{"f", "a.pdf", 12, 1.5, 2, std::nullopt};
    EXPECT_EQ(boost::json::parse(Row::encodeFiles({file})),
              boost::json::parse(R"([{"id":"f","fileName":"a.pdf","fileSize":12,"insertedAt":1.5,"updatedAt":2}])"));
}

TEST(DBTips, NoFallbacks) {
    EXPECT_TRUE(Row::decodeTips(R"([{"type":"warning","content":"c","position":"bottom"}])"));
    EXPECT_FALSE(Row::decodeTips(R"([{"type":"warning","content":"c","position":"middle"}])"));
    EXPECT_FALSE(Row::decodeTips(R"([{"type":"fatal","content":"c","position":"top"}])"));
    EXPECT_FALSE(Row::decodeTips(R"([{"type":"error","content":"c"}])"));
    // The updatedAt key is missing here, and that alone makes the file list fail.
    EXPECT_FALSE(Row::decodeFiles(R"([{"id":"f","fileName":"n","fileSize":1,"insertedAt":1}])"));
}

// Server results are treated more leniently than stored ones: a URL that needs escaping is
// repaired, and an unusable entry is dropped from the list.
TEST(DBSearchResult, PercentEncodedFallbackAndList) {
    const auto wire = [](std::string url) { return ServerModels::SearchResult{std::move(url), "t"}; };
    const auto spaced = Row::SearchResult::fromServer(wire("https://a.test/a b"));
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->url.absoluteString(), "https://a.test/a%20b");
    // The percent sign is followed by a space, so it isn't a valid escape. It becomes %25 and the
    // space %20, giving 100%25%20sure.
    const auto percent = Row::SearchResult::fromServer(wire("https://a.test/100% sure"));
    ASSERT_TRUE(percent);
    EXPECT_EQ(percent->url.absoluteString(), "https://a.test/100%25%20sure");
    EXPECT_FALSE(Row::SearchResult::fromServer(wire("")));

    // No list and an empty list stay distinct: nullopt gives nothing, while an empty vector gives
    // an empty list.
    EXPECT_FALSE(Row::SearchResult::list(std::nullopt));
    EXPECT_TRUE(Row::SearchResult::list(std::vector<ServerModels::SearchResult>{})->empty());
    // The entry with the empty URL is skipped and the order kept, so three inputs give two results
    // and the third input lands at index 1.
    const auto three = Row::SearchResult::list(std::vector{wire("https://1.test"), wire(""), wire("https://3.test")});
    ASSERT_EQ(three->size(), 2u);
    EXPECT_EQ((*three)[1].url.absoluteString(), "https://3.test");
}

TEST(DBMessageRow, ColumnsRoundTripAndNullLists) {
    Row row;
    row.id = 42;
    // The lowest 64-bit value would be damaged by any narrowing or detour through a smaller type.
    row.parentId = INT64_MIN;
    row.conversationMode = "DEFAULT";
    row.role = Row::MessageRole::user;
    // Set but empty, in contrast to files, which is left unset. The first is stored as the text []
    // and the second as NULL, and reading back must keep them apart.
    row.fragments = std::vector<Row::Fragment>{};
    row.status = Row::Status::timeout;
    row.accumulatedTokenUsage = 7;
    row.banEdit = true;
    const auto columns = row.columnValues();
    ASSERT_EQ(columns.size(), Row::tableDeclaration().columns.size());
    EXPECT_EQ(Row::tableDeclaration().columns[3].name, "role");
    EXPECT_TRUE(DBModel::isNull(columns[4]));                  // files absent
    EXPECT_EQ(std::get<std::string>(columns[6]), "[]");       // empty fragments
    EXPECT_EQ(std::get<std::string>(columns[7]), "timeout");
    EXPECT_EQ(std::get<std::int64_t>(columns[9]), 1);
    const auto back = Row::fromColumns(columns);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 42);
    EXPECT_EQ(back->parentId, INT64_MIN);
    EXPECT_FALSE(back->files);
    EXPECT_TRUE(back->fragments && back->fragments->empty());
    EXPECT_EQ(back->status, Row::Status::timeout);
    EXPECT_TRUE(back->banEdit);

    // Each broken variant starts from a fresh copy of the good columns, so a refusal can be traced
    // to the one value changed.
    auto badRole = columns;
    badRole[3] = std::string("system");
    EXPECT_FALSE(Row::fromColumns(badRole));
    auto nullStatus = columns;
    nullStatus[7] = std::monostate{};
    EXPECT_FALSE(Row::fromColumns(nullStatus));
    auto brokenJSON = columns;
    // This text is valid JSON, but its object lacks required keys. A decoding failure inside one
    // column fails the whole row.
    brokenJSON[11] = std::string(R"([{"type":"error"}])");
    EXPECT_FALSE(Row::fromColumns(brokenJSON));
}

TEST(DBUserRow, BuiltFromTheAppUser) {
    AppModels::User app;
    app.id = "u1";
    app.token = "secret";
    app.areaCode = "+86";
    app.mobile = "13800000000";
    app.needBirthday = true;
    app.chat = {0, std::nullopt};
    DBModel::User row(app);
    auto columns = row.columnValues();
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_TRUE(DBModel::isNull(columns[2]));
    // Without a current profile the column is NULL, while the empty profile list is stored as [].
    EXPECT_TRUE(DBModel::isNull(columns[4]));
    EXPECT_EQ(std::get<std::string>(columns[5]), "[]");
    // The unset mute end is left out of the JSON, not written as null.
    EXPECT_EQ(std::get<std::string>(columns[6]), R"({"isMuted":0})");

    app.idProfiles = {{AppModels::User::IdProfile::Provider::apple, "a1"}};
    app.idProfile = app.idProfiles.front();
    columns = DBModel::User(app).columnValues();
    EXPECT_EQ(std::get<std::string>(columns[4]), R"({"provider":"APPLE","id":"a1"})");
    const auto back = DBModel::User::fromColumns(columns);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->idProfiles->size(), 1u);
    EXPECT_EQ(back->idProfile->provider, DBModel::User::IdProfile::Provider::apple);

    // Every key of a profile, and a mute with its end, in the app user's order.
    app.idProfiles = {
        {AppModels::User::IdProfile::Provider::google, "g1", "Name", Foundation::URL::fromString("https://p.test/a.png"),
         "en_GB", "g@p.test"},
        {AppModels::User::IdProfile::Provider::wechat, "w1"}};
    app.chat = {1, 1700000000.5};
    const auto full = DBModel::User(app).columnValues();
    EXPECT_EQ(boost::json::parse(std::get<std::string>(full[5])),
              boost::json::parse(R"([{"provider":"GOOGLE","id":"g1","name":"Name","picture":"https://p.test/a.png",
                                      "locale":"en_GB","email":"g@p.test"},{"provider":"WECHAT","id":"w1"}])"));
    EXPECT_EQ(boost::json::parse(std::get<std::string>(full[6])),
              boost::json::parse(R"({"isMuted":1,"muteUntil":1700000000.5})"));
    const auto fullBack = DBModel::User::fromColumns(full);
    ASSERT_TRUE(fullBack);
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(fullBack->idProfiles->size(), 2u);
    EXPECT_EQ((*fullBack->idProfiles)[0].picture->absoluteString(), "https://p.test/a.png");
    EXPECT_EQ((*fullBack->idProfiles)[0].locale, "en_GB");
    EXPECT_EQ(fullBack->chat.muteUntil, 1700000000.5);

    // Stored provider names are upper case, as written above, so the lower case spelling is
    // refused.
    columns[4] = std::string(R"({"provider":"apple","id":"a1"})");
    EXPECT_FALSE(DBModel::User::fromColumns(columns));
    // Rebuilds the columns to clear the bad provider, so the next refusal comes from the missing
    // isMuted key.
    columns = DBModel::User(app).columnValues();
    columns[6] = std::string(R"({"muteUntil":1})");
    EXPECT_FALSE(DBModel::User::fromColumns(columns));
}

// An empty title is a real value and survives the round trip, whereas a NULL title makes the row
// fail. The two unset optionals, at positions 5 and 7, are the ones stored as NULL.
TEST(DBSessionRow, OptionalColumnsAreNull) {
    DBModel::Session s{"c1", "", true, 1.5, 2.5, std::nullopt, 9, std::nullopt, 3};
    const auto columns = s.columnValues();
    EXPECT_TRUE(DBModel::isNull(columns[5]));
    EXPECT_TRUE(DBModel::isNull(columns[7]));
    const auto back = DBModel::Session::fromColumns(columns);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "");
    EXPECT_EQ(back->currentMessageId, 9);
    EXPECT_FALSE(back->cacheVersion);
    auto nullTitle = columns;
    nullTitle[1] = std::monostate{};
    EXPECT_FALSE(DBModel::Session::fromColumns(nullTitle));
}

}  // namespace DBModelTests
