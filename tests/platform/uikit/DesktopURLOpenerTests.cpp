// Web links handed to the desktop's opener: the setting's program gets the link as its argument.
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/DesktopURLOpener.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A folder with an opener script of its own that writes the argument it got into a file.
class DesktopOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-opener-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        script = folder / "opener";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (folder / "argument.part").string() << "\"\nmv \""
                << (folder / "argument.part").string() << "\" \"" << (folder / "argument").string() << "\"\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Foundation::Settings::shared().set(std::string(UIKit::DesktopURLOpener::programSetting),
                                           script.string());
    }
    void TearDown() override {
        Foundation::Settings::shared().set(std::string(UIKit::DesktopURLOpener::programSetting),
                                           std::nullopt);
        std::filesystem::remove_all(folder);
    }
    // What the script was handed; empty when it has not run within the limit (by default one that
    // only stops a wait for a program that never runs).
    std::string argument(std::chrono::milliseconds within = std::chrono::seconds(60)) const {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            if (std::filesystem::exists(folder / "argument")) {
                std::ifstream in(folder / "argument");
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    std::filesystem::path folder;
    std::filesystem::path script;
};

}  // namespace

TEST_F(DesktopOpener, WebLinksReachTheProgramAsOneArgument) {
    for (const std::string link :
         {"https://share.example.com/share/a%20b?x=1&y=2", "http://127.0.0.1:8080/p;q"}) {
        std::filesystem::remove(folder / "argument");
        EXPECT_TRUE(UIKit::DesktopURLOpener::open(link)) << link;
        EXPECT_EQ(argument(), link);
    }
}

TEST_F(DesktopOpener, OtherSchemesNeverLeave) {
    for (const std::string link : {"file:///etc/passwd", "javascript:alert(1)", "vantorel://chat", "",
                                   "not a link", "-h", "ftp://x.example"}) {
        EXPECT_FALSE(UIKit::DesktopURLOpener::open(link)) << link;
    }
    EXPECT_EQ(argument(std::chrono::milliseconds(200)), "") << "the program never ran";
}

TEST_F(DesktopOpener, AProgramThatCannotStartIsReported) {
    Foundation::Settings::shared().set(std::string(UIKit::DesktopURLOpener::programSetting),
                                       (folder / "no-such-opener").string());
    EXPECT_FALSE(UIKit::DesktopURLOpener::open("https://example.com/"));
}

// The opener often starts a browser that outlives the app's connections: a socket of the app it kept
// would hold open a connection the app has closed, and its peer would wait on it for good.
TEST_F(DesktopOpener, TheProgramHoldsNoneOfTheAppsDescriptors) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    constexpr int held = 40;  // past what a spawn sets up
    ASSERT_EQ(::dup2(socket, held), held);
    ::close(socket);
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nif [ -e /proc/$$/fd/" << held << " ]; then r=held; else r=none; fi\nprintf '%s' \"$r\" > \""
            << (folder / "argument.part").string() << "\"\nmv \"" << (folder / "argument.part").string() << "\" \""
            << (folder / "argument").string() << "\"\n";
    }
    EXPECT_TRUE(UIKit::DesktopURLOpener::open("https://example.com/"));
    EXPECT_EQ(argument(), "none");
    ::close(held);
}
