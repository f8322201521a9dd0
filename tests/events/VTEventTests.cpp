/*
 * Sends events through VTEvent and reads back what the analytics and monitoring clients recorded.
 * Analytics receives events whether or not monitoring runs, while monitoring receives them only
 * once GCYManager has been started. The tests cover that split, the property types and their JSON
 * form, writing to a full disk, file permissions and sending from several threads. They rely on
 * the fixture for an empty record and unstarted monitoring, which the exact counts need.
 */
#include "src/events/VTEvent.hpp"

#include "tests/events/TelemetryFixture.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/foundation/StorageTrouble.hpp"
#include "platform/foundation/UUID.hpp"
#include "tests/support/FileSizeLimit.hpp"

#include <boost/json/parse.hpp>

#include <fstream>
#include <sstream>
#include <thread>

namespace VTEventTests {

using VTEvent::PropertyMap;

class VTEventTests : public TelemetryFixture {};

TEST_F(VTEventTests, BeforeMonitoringStartsEventsReachOnlyAnalytics) {
    VTEvent::send("page_show",
                  {{"page_name", VTEvent::Properties::text(VTEvent::Properties::PageName::chat)}});
    const auto events = RecordedTelemetry::analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "event");
    EXPECT_EQ(events[0].name, "page_show");
    EXPECT_EQ(textOf(events[0], "page_name"), "chat");
    EXPECT_TRUE(RecordedTelemetry::realUserMonitoringEntries().empty());
}

// A disk that fills: an event that does not fit leaves no part of itself behind (the next one would
// be glued to it), the file goes on with whole lines once there is room, and the trouble is told once.
// The record is its user's alone.
TEST_F(VTEventTests, RecordsAreWrittenWholeOrNotAtAllAndReadableByTheUserAlone) {
    // Trouble is told once, so a report left from an earlier test could keep this one from being
    // told.
    Foundation::resetStorageTroubleForTesting();
    std::vector<Foundation::StorageTrouble> told;
    Foundation::setStorageTroubleObserver([&told](Foundation::StorageTrouble trouble) { told.push_back(trouble); });
    VTEvent::send("first");
    const auto file = RecordedTelemetry::analyticsFile();
    const auto size = std::filesystem::file_size(file);
    {
        // The 40 spare bytes let a write begin but cannot hold a pad of 200 or 300 characters,
        // which is the case where a fragment could be left. The braces end the limit before the
        // next send.
        const FileSizeLimit full(size + 40);
        VTEvent::send("does_not_fit", {{"pad", std::string(200, 'p')}});
        VTEvent::send("nor_this", {{"pad", std::string(300, 'q')}});
    }
    EXPECT_EQ(std::filesystem::file_size(file), size);
    VTEvent::send("after");
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        boost::system::error_code error;
        boost::json::parse(line, error);
        EXPECT_FALSE(error) << line;
        lines.push_back(line);
    }
    // These are first and after; a fragment left by either failed send would have spoiled a line
    // or added one.
    EXPECT_EQ(lines.size(), 2u);
    const auto events = RecordedTelemetry::analyticsEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "after");
    // Two sends failed, but only one report may come.
    EXPECT_EQ(told, std::vector<Foundation::StorageTrouble>{Foundation::StorageTrouble::full});
    Foundation::resetStorageTroubleForTesting();

    // Masked to the nine read, write and execute bits, so the comparison is with exactly 0600 for
    // the file and 0700 for its folder.
    const auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    EXPECT_EQ(mode(file), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(mode(file.parent_path()), std::filesystem::perms::owner_all);
}

TEST_F(VTEventTests, AfterStartEveryEventReachesBothClientsAsCustomEvent) {
    // Set before start, because the start_rum entry checked below carries this id.
    Foundation::Settings::shared().set("rum.applicationId", "vantorel_chat_ios");
    VTEvent::send("before_start");
    GCYManager::shared().start("https://rum.invalid", "secret-client-token");
    EXPECT_TRUE(GCYManager::shared().started());
    const PropertyMap properties{
        {"count", std::int64_t{3}}, {"flag", VTEvent::boolValue(true)}, {"s", std::string("x")}};
    VTEvent::send("account_delete_click");
    VTEvent::send("sample", properties);

    const auto analytics = RecordedTelemetry::analyticsEvents();
    // The three events sit at 0 to 2 here; monitoring lacks before_start but begins with two start
    // entries, so analytics 1 and 2 pair with monitoring 2 and 3.
    ASSERT_EQ(analytics.size(), 3u);
    const auto monitoring = RecordedTelemetry::realUserMonitoringEntries();
    // start, start_rum, then the two actions; the event before the start is not replayed.
    ASSERT_EQ(monitoring.size(), 4u);
    EXPECT_EQ(monitoring[0].kind, "start");
    EXPECT_EQ(textOf(monitoring[0], "dataway_url"), "https://rum.invalid");
    EXPECT_EQ(monitoring[1].kind, "start_rum");
    EXPECT_EQ(textOf(monitoring[1], "application_id"), "vantorel_chat_ios");
    EXPECT_EQ(monitoring[2].name, "account_delete_click");
    EXPECT_EQ(monitoring[2].actionType, "custom_event");
    EXPECT_TRUE(monitoring[2].properties.empty());
    EXPECT_TRUE(analytics[1].properties.empty());
    EXPECT_EQ(monitoring[3].name, "sample");
    EXPECT_EQ(monitoring[3].properties, properties);
    EXPECT_EQ(analytics[2].properties, properties);
    EXPECT_EQ(integerOf(analytics[2], "flag"), 1);
    // The client token is a secret: it never reaches the recorded file.
    for (const auto& entry : monitoring) {
        for (const auto& [key, value] : entry.properties) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                // Searching for a part of the token also catches it inside a longer text.
                EXPECT_EQ(text->find("secret"), std::string::npos);
            }
        }
    }
    // Settings is shared and the fixture does not reset it, so the id is removed here.
    Foundation::Settings::shared().set("rum.applicationId", std::nullopt);
}

TEST_F(VTEventTests, BooleansAreIntegers) {
    VTEvent::send("e", {{"yes", VTEvent::boolValue(true)}, {"no", VTEvent::boolValue(false)}});
    const auto events = RecordedTelemetry::analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(integerOf(events[0], "yes"), 1);
    EXPECT_EQ(integerOf(events[0], "no"), 0);
    // Keys come out in sorted order, no before yes, although yes was given first.
    EXPECT_EQ(VTEvent::propertyMapJSON(events[0].properties), R"({"no":0,"yes":1})");
}

// A list of texts goes out as a JSON list, not as the text of one; an empty list stays a list.
TEST_F(VTEventTests, ListsOfTextsAreJsonLists) {
    VTEvent::send(
        "e", {{"names", std::vector<std::string>{"a.PDF", "b\"c"}}, {"none", std::vector<std::string>{}}});
    const auto events = RecordedTelemetry::analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(listOf(events[0], "names"), (std::vector<std::string>{"a.PDF", "b\"c"}));
    EXPECT_EQ(listOf(events[0], "none"), std::vector<std::string>{});
    // The quote in the second name is escaped, and the empty list is written as [] instead of
    // being dropped.
    EXPECT_EQ(VTEvent::propertyMapJSON(events[0].properties), R"({"names":["a.PDF","b\"c"],"none":[]})");
}

TEST_F(VTEventTests, HttpRequestCarriesPathAndUpperCaseId) {
    const Foundation::UUID id;
    VTEvent::trackHttpRequest("/api/v0/asr/fetch_cached", id.uuidString());
    const auto events = eventsNamed("http_request");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(textOf(events[0], "http_request_path"), "/api/v0/asr/fetch_cached");
    const auto traceId = textOf(events[0], "http_client_trace_id");
    // 32 hex digits and 4 hyphens make 36; the next check allows no lower-case a to f among them.
    EXPECT_EQ(traceId.size(), 36u);
    EXPECT_EQ(traceId.find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(events[0].properties.size(), 2u);
}

TEST_F(VTEventTests, CreatePowErrorTypes) {
    // The first argument chooses the type: false records encode_error, true records
    // response_error.
    VTEvent::trackCreatePowError(false, "", "", "");
    VTEvent::trackCreatePowError(true, "t", "c", "h");
    const auto events = eventsNamed("create_pow_error");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(textOf(events[0], "create_pow_error_type"), "encode_error");
    EXPECT_EQ(textOf(events[0], "http_trace_id"), "");
    EXPECT_EQ(textOf(events[0], "cf_ray_id"), "");
    EXPECT_EQ(textOf(events[0], "hwc_ray"), "");
    EXPECT_EQ(textOf(events[1], "create_pow_error_type"), "response_error");
    EXPECT_EQ(textOf(events[1], "http_trace_id"), "t");
    EXPECT_EQ(textOf(events[1], "cf_ray_id"), "c");
    EXPECT_EQ(textOf(events[1], "hwc_ray"), "h");
}

TEST_F(VTEventTests, CurrentChatSessionIdComesFromTheAccountLayer) {
    EXPECT_EQ(VTEvent::currentChatSessionId(), "");
    // Replaces the source that SetUp cleared; the next SetUp clears it again, so the id does not
    // leak into other tests of this fixture.
    VTEvent::setCurrentChatSessionIdSource([] { return std::string("session-1"); });
    EXPECT_EQ(VTEvent::currentChatSessionId(), "session-1");
}

TEST_F(VTEventTests, SendsFromManyThreadsKeepWholeLines) {
    GCYManager::shared().start("https://rum.invalid", "t");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads may still run.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                VTEvent::send("threaded", {{"thread", std::int64_t{t}}, {"i", std::int64_t{i}}});
        });
    }
    // Joined before reading, so that all sends have returned when the record is counted.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(eventsNamed("threaded").size(), 200u);
    // 4 threads of 50 sends give 200 entries, plus start and start_rum.
    EXPECT_EQ(RecordedTelemetry::realUserMonitoringEntries().size(), 202u);
}

}  // namespace VTEventTests
