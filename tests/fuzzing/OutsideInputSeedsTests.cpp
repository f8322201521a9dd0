// The seeds and findings of the outside-input fuzz targets, replayed through the checks the targets
// run: each must keep every promise.
#include "tests/fuzzing/OutsideInputChecks.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace OutsideInputSeedsTests {

namespace {

// One fuzz target: the folder holding its seeds, the check they go through, and the fewest files
// that folder must hold. A check answers with an empty string when the promises hold, otherwise
// with a sentence naming the broken one.
struct Target {
    const char* folder;
    std::function<std::string(std::string_view)> check;
    // The floor keeps the test from passing on a folder that has lost its seeds, where the loop
    // would compare nothing.
    int leastSeeds;
};

class OutsideInputSeeds : public testing::TestWithParam<Target> {};

TEST_P(OutsideInputSeeds, EverySeedKeepsThePromises) {
    const auto& target = GetParam();
    int seeds = 0;
    // A folder that does not exist makes the iterator throw, which fails the test before any count
    // is compared.
    for (const auto& entry : std::filesystem::directory_iterator(
             VtTest::sourceRoot() / "tests/fuzzing/fuzz/seeds" / target.folder)) {
        // Binary mode hands the check the exact bytes of the seed; text mode may translate line
        // ends on some platforms.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        // An expectation rather than an assertion, so one broken seed is reported by file name and
        // the rest still run.
        EXPECT_EQ(target.check(contents.str()), "") << entry.path().filename();
        ++seeds;
    }
    EXPECT_GE(seeds, target.leastSeeds);
}

INSTANTIATE_TEST_SUITE_P(Targets, OutsideInputSeeds,
                         testing::Values(Target{"records", &OutsideInputChecks::serviceRecordFinding, 4},
                                         Target{"speech", &OutsideInputChecks::speechMessageFinding, 3},
                                         Target{"links", &OutsideInputChecks::linkFinding, 2},
                                         Target{"wav", &OutsideInputChecks::wavFinding, 1},
                                         Target{"stored", &OutsideInputChecks::storedValueFinding, 3},
                                         Target{"responses", &OutsideInputChecks::serviceAnswerFinding, 37},
                                         Target{"body_excerpt", &OutsideInputChecks::bodyExcerptFinding, 5},
                                         Target{"images", &OutsideInputChecks::imageFinding, 12},
                                         Target{"key_settings", &OutsideInputChecks::keySettingFinding, 6},
                                         Target{"store_files", &OutsideInputChecks::storeFileFinding, 6},
                                         Target{"database_file", &OutsideInputChecks::databaseFileFinding, 2},
                                         Target{"link_text", &OutsideInputChecks::linkTextFinding, 2},
                                         Target{"copied_text", &OutsideInputChecks::copiedTextFinding, 3},
                                         Target{"page_messages", &OutsideInputChecks::pageMessageFinding, 10},
                                         Target{"diagram", &OutsideInputChecks::diagramFinding, 4}),
                         [](const testing::TestParamInfo<Target>& info) {
                             // The folder doubles as the test's name suffix, so it must be unique
                             // in the list and hold only letters, digits and underscores, as
                             // GoogleTest requires.
                             return std::string(info.param.folder);
                         });

}  // namespace

}  // namespace OutsideInputSeedsTests
