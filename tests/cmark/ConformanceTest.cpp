// Every example of the CommonMark 0.30 suite, parsed with the plain option word and no extensions.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cmark/ConformanceExamples.hpp"
#include "tools/md2html/HtmlRenderer.hpp"

namespace ConformanceTest {

namespace {

// Examples whose output knowingly differs, each with the parser rule that makes it differ.
const std::map<int, const char *> &expectedDeviations() {
  // The key is the example's number as the loader counts it. The test looks only at the keys; the
  // texts are there for the reader.
  static const std::map<int, const char *> table = {
      {28, "numeric references take 1 to 8 digits in both forms, so an 8-digit decimal one decodes (to U+FFFD)"},
      {625, "a comment is \"<!--\", pieces that may hold \"--\" not followed by \">\", then \"-->\""},
      {626, "\"<!-->\" and \"<!--->\" are complete comments"},
  };
  return table;
}

class Conformance : public ::testing::Test {
protected:
  // Static, so the file is read once for the suite and not for each test.
  static std::vector<ConformanceExample> examples;
  static void SetUpTestSuite() { examples = loadConformanceExamples(VtTest::commonMarkSpec().string()); }
};

std::vector<ConformanceExample> Conformance::examples;

TEST_F(Conformance, EveryExampleMatchesOrIsAListedDeviation) {
  // A file that could not be read gives no examples, and the loop below would then pass without
  // checking anything; the assertion stops the test here.
  ASSERT_EQ(examples.size(), 652u) << "examples read from " << VtTest::commonMarkSpec();
  int passed = 0;
  std::vector<int> unexpectedFailures, unexpectedPasses;
  for (const ConformanceExample &ex : examples) {
    std::string html = CmarkHtml::markdownToHtml(ex.markdown, CmarkHtml::Flavor::plain);
    bool same = normalizeHtml(html) == normalizeHtml(ex.html);
    bool listed = expectedDeviations().count(ex.number) != 0;
    if (same && !listed)
      passed++;
    else if (!same && !listed)
      unexpectedFailures.push_back(ex.number);
    else if (same && listed)
      unexpectedPasses.push_back(ex.number);
    // Each failure is added without leaving the loop, so one run reports all of them with their
    // texts.
    if (!same && !listed)
      ADD_FAILURE() << "example " << ex.number << " (" << ex.section << ")\n--- markdown\n"
                    << ex.markdown << "--- expected\n"
                    << ex.html << "--- got\n"
                    << html;
  }
  // An entry whose example now matches must leave the table, or this check fails.
  EXPECT_TRUE(unexpectedPasses.empty()) << "listed deviations that now pass: " << ::testing::PrintToString(unexpectedPasses);
  // With three entries listed, 649 of the 652 examples have to match.
  EXPECT_EQ(passed + expectedDeviations().size(), examples.size());
}

}  // namespace

}  // namespace ConformanceTest
