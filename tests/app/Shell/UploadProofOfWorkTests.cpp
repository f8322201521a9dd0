// Whether an upload asks for a proof of work, as the service's settings decide it once the app has
// started: the list comes from the settings fetch, through the hooks the launch installs.
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/app/Shell/AppDelegate.hpp"
#include "src/network/Api.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/PowService.hpp"

#include <fstream>

namespace UploadProofOfWorkTests {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view challengePath = "/api/v0/chat/create_pow_challenge";
constexpr std::string_view uploadPath = "/api/v0/file/upload_file";

struct Row {
    const char* name;
    const char* servedList;  // the JSON value of "authed_pow_functions"
    bool asksForChallenge;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class UploadProofOfWork : public ShellFixture, public ::testing::WithParamInterface<Row> {
  protected:
    void SetUp() override {
        routes.settingsJson =
            std::string(R"({"version":3,"settings":{"authed_pow_functions":{"id":9,"value":)") +
            GetParam().servedList + "}}}";
        ShellFixture::SetUp();
        service = makeService();
        pow = std::make_unique<LocalService::PowService>(
            server, LocalService::PowService::Options{
                        .difficulty = 2000, .answer = 700, .accountOfToken = accountOfToken()});
    }
    void TearDown() override {
        Concurrency::MainActor::drain();
        pow.reset();
        service.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<LocalService::ConversationService> service;
    std::unique_ptr<LocalService::PowService> pow;
};

}  // namespace

TEST_P(UploadProofOfWork, AnUploadAsksForAChallengeExactlyWhenTheServedListNamesFiles) {
    storeConsent();
    AppDelegate delegate(AppDelegate::Environment{});
    ASSERT_TRUE(delegate.finishLaunching({}));
    ASSERT_TRUE(runMainUntil([&] {
        return requestsTo("/api/v0/client/settings") >= 1 && !RemoteSettingsManager::shared().isFetching();
    }));

    const auto file = folder_ / "notes.txt";
    std::ofstream(file, std::ios::binary) << "some notes";
    Net::MultipartFormData form;
    form.appendFile(file, "file", "notes.txt", "text/plain");
    const auto api = std::make_shared<Api>(std::make_shared<Http>(issuedToken(), std::nullopt));
    auto [handle, task] = api->uploadFile(10, std::move(form), {});
    ASSERT_TRUE(Concurrency::runUntilFinished(task));
    ASSERT_TRUE(task.result() && *task.result());
    EXPECT_EQ((*task.result())->bizCode, 0);

    const auto asked = server.requestsTo(std::string(challengePath));
    const auto sent = server.requestsTo(std::string(uploadPath));
    ASSERT_EQ(sent.size(), 1u);
    if (GetParam().asksForChallenge) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(pow->acceptsAnswer(sent[0].header("X-VT-PoW-Response")));
    } else {
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(sent[0].hasHeader("X-VT-PoW-Response"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ServedLists, UploadProofOfWork,
    ::testing::Values(Row{"filesAmongUnknownTexts", R"(["bogus","file","FILE"])", true},
                      Row{"onlyFiles", R"(["file"])", true},
                      Row{"otherFeatures", R"(["search","ruminex","completion"])", false},
                      Row{"namesThatAreNoFeature", R"(["File","file ","files"])", false},
                      Row{"empty", "[]", false}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace UploadProofOfWorkTests
