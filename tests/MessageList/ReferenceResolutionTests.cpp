/*
 * Follows references between the fragments of a message to the search or opened page they end at,
 * then checks how a response's citations are displayed. Most cases start from one message whose
 * find points at an open and whose open points at a search. Broken references must yield no
 * target, and the fixture turns the telemetry they cause into short "error@fragment" strings.
 * Reports are limited per message, so a case that expects another one builds a new message. The
 * last test covers how results with the same URL are merged.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReferenceResolution.hpp"
#include "src/models/AppModels/UniqueSearchResults.hpp"
#include "tests/MessageList/FragmentTestSupport.hpp"
#include "tests/events/TelemetryFixture.hpp"

namespace ReferenceResolutionTests {

using namespace FragmentTest;
using Status = Message::SearchStatus;
using OpenStatus = Message::ToolOpenFragment::Status;
using FindStatus = Message::ToolFindFragment::Status;

namespace {

// The type is only what the reference claims about its target. Tests pass a wrong one on purpose,
// such as id 1 as "TOOL_OPEN" when fragment 1 is a search.
std::shared_ptr<Message::FragmentReference> ref(std::int64_t id, const std::string& type) {
    return std::make_shared<Message::FragmentReference>(id, type);
}

// tool search 1 (two results), open 2 with a result, open 3 pointing at the search, find 4 pointing
// at open 3, and a response 9 whose references are given.
std::shared_ptr<Message> sources(std::vector<std::shared_ptr<Message::FragmentReference>> responseReferences) {
    // The references are set on the local fragments before these are put into the message. The
    // response goes in last, which lets tests reach it through fragments.back().
    auto open3 = toolOpen(3, OpenStatus::finished);
    open3.toolOpen()->reference = ref(1, "TOOL_SEARCH");
    auto find4 = toolFind(4, FindStatus::finished);
    find4.toolFind()->reference = ref(3, "TOOL_OPEN");
    auto text = response(9, "text");
    text.response()->references = std::move(responseReferences);
    return answer({search(1, true, Status::finished, {result("https://a.example/"), result("https://b.example/")}),
                   toolOpen(2, OpenStatus::finished, result("https://c.example/")), open3, find4, text},
                  false);
}

}  // namespace

class ReferenceResolutionTest : public TelemetryFixture {
  protected:
    void SetUp() override {
        TelemetryFixture::SetUp();
        // Clears after the base set-up, so reportedErrors() sees only what the test body causes.
        RecordedTelemetry::clear();
    }
    // Picks the reference errors out of the monitor events and reads the JSON text in extra_data.
    // A report with error_type "error_index" and fragment_id 9 becomes "error_index@9".
    static std::vector<std::string> reportedErrors() {
        std::vector<std::string> errors;
        for (const auto& entry : eventsNamed("client_monitor")) {
            if (textOf(entry, "event_name") != "reference_error") continue;
            const auto extra = boost::json::parse(textOf(entry, "extra_data")).as_object();
            errors.push_back(std::string(extra.at("error_type").as_string()) + "@" +
                             std::to_string(extra.at("fragment_id").as_int64()));
        }
        return errors;
    }
};

TEST_F(ReferenceResolutionTest, TargetsAlongTheChain) {
    auto message = sources({});
    // Open 2 has a result of its own, so the chain ends there after one step.
    const auto opened = resolveReferenceTarget(*ref(2, "TOOL_OPEN"), *message, "s", 9);
    ASSERT_TRUE(opened && opened->referenceType() && opened->referenceType()->result());
    EXPECT_EQ(opened->referenceType()->result()->url.absoluteString(), "https://c.example/");

    // Takes two further steps: find 4 leads to open 3, which has no result, and that leads to
    // search 1. The target is therefore the whole list, not a single page.
    const auto viaFind = resolveReferenceTarget(*ref(4, "TOOL_FIND"), *message, "s", 9);
    ASSERT_TRUE(viaFind);
    EXPECT_EQ(viaFind->id(), 1) << "find -> open without a result -> the search";
    ASSERT_TRUE(viaFind->referenceType() && viaFind->referenceType()->list());

    EXPECT_FALSE(resolveReferenceTarget(*ref(77, "TOOL_OPEN"), *message, "s", 9));
    EXPECT_TRUE(reportedErrors().empty()) << "an id no fragment has is not reported";

    // Fragment 1 exists but is a search, so the claimed type does not match. The 9 in the report
    // is the last argument, the fragment holding the reference, not the target.
    EXPECT_FALSE(resolveReferenceTarget(*ref(1, "TOOL_OPEN"), *message, "s", 9));
    EXPECT_EQ(reportedErrors(), std::vector<std::string>{"error_type@9"});
}

TEST_F(ReferenceResolutionTest, OneReportPerMessageAndNullReferences) {
    auto message = sources({});
    auto lone = toolFind(5, FindStatus::finished);
    // Find 5 has the right type but was given no reference, so the chain breaks one step after the
    // start.
    message->fragments.push_back(lone);
    EXPECT_FALSE(resolveReferenceTarget(*ref(5, "TOOL_FIND"), *message, "s", 9));
    EXPECT_EQ(reportedErrors(), std::vector<std::string>{"reference_is_null@9"});
    // The same call is reported as "error_type" in the test above. Here the message has already
    // used its one report.
    EXPECT_FALSE(resolveReferenceTarget(*ref(1, "TOOL_OPEN"), *message, "s", 9));
    EXPECT_EQ(reportedErrors().size(), 1u) << "the second broken reference of the message is not reported";

    // Session "s" and fragment 9 are the same as before, so neither of them can be what limits the
    // reports.
    auto other = sources({});
    EXPECT_FALSE(resolveReferenceTarget(*ref(1, "TOOL_FIND"), *other, "s", 9));
    EXPECT_EQ(reportedErrors().size(), 2u) << "another message reports its own";
}

// Open 1 points at find 2 and find 2 back at open 1. A resolver that simply followed references
// would never return.
TEST_F(ReferenceResolutionTest, AReferenceCircleEndsWithoutATarget) {
    auto a = toolOpen(1, OpenStatus::finished);
    auto b = toolFind(2, FindStatus::finished);
    a.toolOpen()->reference = ref(2, "TOOL_FIND");
    b.toolFind()->reference = ref(1, "TOOL_OPEN");
    auto message = answer({a, b}, false);
    EXPECT_FALSE(resolveReferenceTarget(*ref(1, "TOOL_OPEN"), *message, "s", 9));
}

TEST_F(ReferenceResolutionTest, DisplayNumbersFollowTheSummary) {
    auto message = sources({ref(1, "TOOL_SEARCH"), ref(2, "TOOL_OPEN"), ref(4, "TOOL_FIND")});
    Message::SearchSummary summary;
    // The summary holds one result, with the same URL as the result of open 2. Its citation number
    // is 5 but its place is first, so the number shown is 1.
    summary.add(result("https://c.example/", "C", std::nullopt, 5));
    const auto& text = *message->fragments.back().response();

    const auto list = resolveReferenceDisplay(0, *message, text, "s", summary);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->responseId, 9);
    EXPECT_EQ(list->display, CitationMaker::Display::searchList());
    const auto number = resolveReferenceDisplay(1, *message, text, "s", summary);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->display, CitationMaker::Display::number(1));
    EXPECT_TRUE(resolveReferenceDisplay(2, *message, text, "s", summary)) << "the find's chain ends at the list";

    EXPECT_EQ(summary.displayIndex(5), 1);
    EXPECT_FALSE(summary.displayIndex(6));
    summary.reset();
    EXPECT_FALSE(summary.displayIndex(5));
    // The reference still leads to open 2, but there is no number to show. This is not reported:
    // the only error found below is the one for index -1, and an earlier report would have taken
    // its place.
    EXPECT_FALSE(resolveReferenceDisplay(1, *message, text, "s", summary)) << "no longer in the summary";

    EXPECT_FALSE(resolveReferenceDisplay(-1, *message, text, "s", summary));
    EXPECT_EQ(reportedErrors(), std::vector<std::string>{"error_index@9"});
    // A new message is needed because the first has made its report. It has one reference, so 0 is
    // the only valid index and 1 is just past the end.
    auto again = sources({ref(1, "TOOL_SEARCH")});
    EXPECT_FALSE(resolveReferenceDisplay(1, *again, *again->fragments.back().response(), "s", summary));
    EXPECT_EQ(reportedErrors().back(), "error_index@9") << "an index equal to the count";
}

TEST(UniqueSearchResults, TheTwoPolicies) {
    using AppModels::MessageParts::DuplicateURLPolicy;
    using Outcome = AppModels::MessageParts::UniqueSearchResults::Outcome;
    // Both results share a URL and differ only in how much they fill in, so the policy alone
    // decides which one stays.
    const auto sparse = result("https://a.example/", "");
    const auto rich = result("https://a.example/", "Title", "Snippet");
    AppModels::MessageParts::UniqueSearchResults first, complete;
    EXPECT_EQ(first.add(sparse, DuplicateURLPolicy::keepFirst), Outcome::appended);
    EXPECT_EQ(first.add(rich, DuplicateURLPolicy::keepFirst), Outcome::kept);
    EXPECT_EQ(first.results()[0].title, "");
    EXPECT_EQ(complete.add(sparse, DuplicateURLPolicy::keepMoreComplete), Outcome::appended);
    // The fuller result takes the place of the sparse one instead of being added. Offering the
    // sparse one again changes nothing, so the order of arrival does not matter.
    EXPECT_EQ(complete.add(rich, DuplicateURLPolicy::keepMoreComplete), Outcome::replaced);
    EXPECT_EQ(complete.add(sparse, DuplicateURLPolicy::keepMoreComplete), Outcome::kept);
    EXPECT_EQ(complete.results().size(), 1u);
    EXPECT_EQ(complete.results()[0].title, "Title");
    EXPECT_EQ(complete.indexOf(*Foundation::URL::fromString("https://a.example/")), 0u);
}

}  // namespace ReferenceResolutionTests
