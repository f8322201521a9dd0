// Which guest requests carry a proof of work, as the service's settings decide it: a signed-in
// request that goes out before the settings come leaves the list to them.
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/app/Shell/LaunchHooks.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tools/local-service/PowService.hpp"

namespace GuestProofOfWorkPathsTests {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view spanPath = "/api/v0/client/span";

class GuestProofOfWorkPaths : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pow.emplace(server, LocalService::PowService::Options{.difficulty = 1000, .answer = 7});
    }
    void TearDown() override {
        Concurrency::MainActor::drain();
        pow.reset();
        RemoteSettingsManager::shared().resetForTesting();
        ShellFixture::TearDown();
    }

    std::optional<LocalService::PowService> pow;
};

}  // namespace

// The list is the launch hooks' reader of the served setting, which keeps the first value it reads.
TEST_F(GuestProofOfWorkPaths, ASignedInRequestBeforeTheSettingsLeavesTheListToThem) {
    LaunchHooks::install();
    RemoteSettingsManager::shared().resetForTesting();
    // The account's own request goes out before any settings have come.
    const auto api = std::make_shared<Api>(std::make_shared<Http>(issuedToken(), std::nullopt));
    auto asking = Concurrency::spawnOnMainActor(
        [api]() -> Concurrency::Task<bool> { co_return (co_await api->currentUser()).has_value(); });
    ASSERT_TRUE(Concurrency::runUntilFinished(asking, 20s));
    ASSERT_TRUE(asking.result() && *asking.result());

    applySettings(std::string(R"({"pow_header_paths":{"id":4,"value":[")") + std::string(spanPath) +
                  R"("]}})");

    // A guest request to the path the service listed carries an answer it accepts.
    const auto guest = std::make_shared<Http>(std::nullopt, "gt-00000000-0000-4000-8000-000000000000");
    auto sending = Concurrency::spawnOnMainActor([guest]() -> Concurrency::Task<bool> {
        auto request = co_await guest->request(ApiEndpoint::clientSpan, std::string("{}"));
        co_return (co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(
                       std::move(request), Http::BizResponseOptions::silent()))
            .has_value();
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(sending, 20s));
    const auto sent = server.requestsTo(std::string(spanPath));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(pow->acceptsGuestAnswer(sent[0].header("X-VT-Guest-PoW-Response")))
        << "the list read before the settings came is still in use";
}

}  // namespace GuestProofOfWorkPathsTests
