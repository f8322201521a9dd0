// The reports one streamed answer sends, end to end against the local service: one table for the
// stream events of the analytics catalogue.
#include "StreamEngineFixture.hpp"

#include <map>

namespace StreamReportTests {

namespace {

using Counts = std::map<std::string, int>;

// Every row is checked against this whole list, and a name its table leaves out is expected zero
// times. A report sent by mistake therefore fails the row, too.
const char* const reportNames[] = {"sse_request",     "sse_created",         "sse_ready",
                                   "sse_first_delta", "sse_finished",        "sse_disconnected",
                                   "sse_hint",        "sse_toast",           "sse_auto_resume",
                                   "sse_interrupted", "sse_heart_beat_error"};

// Each report by name, and by name and scenario ("sse_created/auto_resume").
Counts countReports() {
    Counts counts;
    // The recorder keeps the events of everything that ran before, so these are running totals;
    // only the difference of two calls tells what one stream sent.
    for (const auto& entry : RecordedTelemetry::analyticsEvents()) {
        // Keeps the names that begin with "sse_"; rfind with position 0 looks only at the start.
        if (entry.name.rfind("sse_", 0) != 0) continue;
        ++counts[entry.name];
        const auto scenario = entry.properties.find("stream_scenario");
        // A report without a scenario, or with one that isn't a string, is counted under its plain
        // name alone.
        if (scenario != entry.properties.end()) {
            if (const auto* text = std::get_if<std::string>(&scenario->second))
                ++counts[entry.name + "/" + *text];
        }
    }
    return counts;
}

// From {sse_created: 2} to {sse_created: 4, sse_hint: 1} it gives {sse_created: 2, sse_hint: 1}.
// Names that didn't change are left out, so readers must take a missing name as zero.
Counts difference(const Counts& before, const Counts& after) {
    Counts grown;
    for (const auto& [name, count] : after) {
        const auto earlier = before.contains(name) ? before.at(name) : 0;
        if (count != earlier) grown[name] = count - earlier;
    }
    return grown;
}

TEST_F(StreamEngineTest, EachKindOfStreamSendsItsReports) {
    // Opens the session that all rows go on using. Its own reports fall before the first count and
    // so belong to no row.
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    struct Row {
        const char* name;
        std::function<void()> plan;
        Counts expected;
    };
    // The first row plans nothing and gets the service's usual answer. A stream that ends without
    // a finish counts as disconnected, and a refusal leaves only the request report because no
    // stream was created. The drop at 370 bytes has to fall after the first delta, since that row
    // expects a first delta from both attempts.
    const Row rows[] = {
        {"a whole answer",
         [] {},
         {{"sse_request", 1},
          {"sse_request/completion", 1},
          {"sse_created", 1},
          {"sse_created/completion", 1},
          {"sse_ready", 1},
          {"sse_ready/completion", 1},
          {"sse_first_delta", 1},
          {"sse_first_delta/completion", 1},
          {"sse_finished", 1},
          {"sse_finished/completion", 1}}},
        {"a hint and a toast, no answer",
         [&] {
             // The stream ends right after the two events, so no delta arrives and the row expects
             // neither a first delta nor a finish.
             answers->plan(
                 "/api/v0/chat/completion",
                 {.eventsAfterReady = {"event: hint\ndata: {\"type\":\"error\",\"content\":\"No\"}\n\n",
                                       "event: toast\ndata: {\"type\":\"info\",\"content\":\"Hm\"}\n\n"},
                  .endAfterEvents = true});
         },
         {{"sse_request", 1},
          {"sse_request/completion", 1},
          {"sse_created", 1},
          {"sse_created/completion", 1},
          {"sse_ready", 1},
          {"sse_ready/completion", 1},
          {"sse_hint", 1},
          {"sse_toast", 1},
          {"sse_disconnected", 1},
          {"sse_disconnected/completion", 1}}},
        {"a drop and an automatic resume",
         [&] { answers->plan("/api/v0/chat/completion", {.dropAfterBytes = 370}); },
         // The automatic attempt sends no request report; its own reports name it, and its end
         // is that of the resumed stream.
         {{"sse_request", 1},
          {"sse_request/completion", 1},
          {"sse_created", 2},
          {"sse_created/completion", 1},
          {"sse_created/auto_resume", 1},
          {"sse_ready", 2},
          {"sse_ready/completion", 1},
          {"sse_ready/auto_resume", 1},
          {"sse_first_delta", 2},
          {"sse_first_delta/completion", 1},
          {"sse_first_delta/auto_resume", 1},
          {"sse_disconnected", 1},
          {"sse_disconnected/completion", 1},
          {"sse_finished", 2},
          {"sse_finished/completion", 2},
          {"sse_auto_resume", 1}}},
        {"a refusal with a business code",
         [&] { answers->plan("/api/v0/chat/completion", {.bizCode = 6}); },
         {{"sse_request", 1}, {"sse_request/completion", 1}}},
    };
    for (const auto& row : rows) {
        row.plan();
        // Taken before prepareSend, so a report sent while preparing counts for this row as well.
        const auto before = countReports();
        const auto context = prepareSend(session, row.name);
        ASSERT_TRUE(context);
        // The second count may only follow the end of the run, the automatic resume included, or
        // the resumed stream's reports would be missing.
        awaitVoid(Sse::runCompletionStream(context));
        auto grown = difference(before, countReports());
        for (const auto* name : reportNames) {
            const auto expected = row.expected.contains(name) ? row.expected.at(name) : 0;
            EXPECT_EQ(grown.contains(name) ? grown.at(name) : 0, expected) << row.name << ": " << name;
        }
        // The list above holds plain names only; this loop checks the counts by scenario, such as
        // "sse_created/auto_resume".
        for (const auto& [name, count] : row.expected) {
            EXPECT_EQ(grown.contains(name) ? grown.at(name) : 0, count) << row.name << ": " << name;
        }
    }
}

}  // namespace

}  // namespace StreamReportTests
