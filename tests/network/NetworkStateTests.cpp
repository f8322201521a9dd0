#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/net/NWPathMonitor.hpp"
#include "platform/net/ScriptedPathSource.hpp"
#include "src/network/NWPathListener.hpp"
#include "src/network/NetworkManager.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace NetworkStateTests {

using Net::NWInterface;
using Net::NWPath;
using Type = Net::NWInterface::InterfaceType;

namespace {

NWPath path(NWPath::Status status, std::vector<NWInterface> interfaces) {
    NWPath p;
    p.status = status;
    p.availableInterfaces = std::move(interfaces);
    return p;
}
const NWPath wifi = path(NWPath::Status::satisfied, {{"wlan0", Type::wifi}});
const NWPath cellular = path(NWPath::Status::satisfied, {{"wwan0", Type::cellular}});
const NWPath offline = path(NWPath::Status::unsatisfied, {});

struct NetworkManagerFixture : ::testing::Test {
    std::shared_ptr<Net::ScriptedPathSource> source = std::make_shared<Net::ScriptedPathSource>();
    NetworkManager manager{std::make_shared<Net::NetworkReachabilityManager>(source)};

    Concurrency::TaskHandle<void> wait(std::vector<int>& order, int id) {
        return Concurrency::spawnOnMainActor([this, &order, id]() -> Concurrency::Task<void> {
            co_await manager.waitNetOk();
            order.push_back(id);
        });
    }
};

TEST_F(NetworkManagerFixture, WaitersParkUntilAReachableReportAndResumeInOrder) {
    std::vector<int> order;
    auto a = wait(order, 1), b = wait(order, 2), c = wait(order, 3);
    // The status starts as not reachable, so all three park.
    EXPECT_TRUE(Concurrency::MainActor::runUntil([&] { return manager.waiterCount() == 3u; }));

    source->push(offline);
    Concurrency::MainActor::runFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(order.empty());

    source->push(cellular);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager.status(), NetworkManager::Status::reachableCellular);

    // Reachable: a new wait returns at once; after a not-reachable report it parks again.
    auto d = wait(order, 4);
    ASSERT_TRUE(Concurrency::runUntilFinished(d));
    source->push(offline);
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return manager.status() == NetworkManager::Status::notReachable; }));
    auto e = wait(order, 5);
    Concurrency::MainActor::runFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(e.isFinished());
    source->push(wifi);
    ASSERT_TRUE(Concurrency::runUntilFinished(e));
    EXPECT_EQ(order.back(), 5);
}

TEST_F(NetworkManagerFixture, ACancelledWaitEndsWithoutTheNetwork) {
    std::vector<int> order;
    auto waiting = wait(order, 1);
    Concurrency::MainActor::runFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(waiting.isFinished());
    waiting.cancel();
    ASSERT_TRUE(Concurrency::runUntilFinished(waiting));
    Concurrency::MainActor::drain();
    EXPECT_EQ(manager.waiterCount(), 0u);
    EXPECT_EQ(manager.status(), NetworkManager::Status::notReachable);
}

TEST(NetworkReachabilityManager, StatusFollowsTheDefaultPath) {
    EXPECT_EQ(Net::NetworkReachabilityManager::status(wifi), Net::NetworkReachabilityManager::Status::reachableEthernetOrWiFi);
    EXPECT_EQ(Net::NetworkReachabilityManager::status(cellular), Net::NetworkReachabilityManager::Status::reachableCellular);
    EXPECT_EQ(Net::NetworkReachabilityManager::status(offline), Net::NetworkReachabilityManager::Status::notReachable);
    EXPECT_EQ(Net::NetworkReachabilityManager::status(path(NWPath::Status::requiresConnection, {{"ppp0", Type::other}})),
              Net::NetworkReachabilityManager::Status::notReachable);
}

struct Reports {
    std::mutex mutex;
    std::vector<boost::json::object> extra;
    std::size_t size() {
        std::lock_guard lock(mutex);
        return extra.size();
    }
    boost::json::object at(std::size_t i) {
        std::lock_guard lock(mutex);
        return extra.at(i);
    }
};

TEST(NWPathListener, PublishesSatisfactionAndReportsEveryNewPath) {
    auto source = std::make_shared<Net::ScriptedPathSource>();
    auto reports = std::make_shared<Reports>();
    NWPathListener listener(source, [reports](const std::string& name, const boost::json::object& extra) {
        EXPECT_EQ(name, "nw_monitor");
        std::lock_guard lock(reports->mutex);
        reports->extra.push_back(extra);
    });
    std::vector<bool> published;
    auto subscription = listener.isSatisfyPublisher().sink([&](bool v) { published.push_back(v); });

    source->push(wifi);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return published.size() == 2 && reports->size() == 1; }));
    EXPECT_EQ(published, (std::vector<bool>{false, true}));
    EXPECT_EQ(reports->at(0).at("s").as_int64(), 0);
    EXPECT_EQ(reports->at(0).at("i").as_string(), "1");
    EXPECT_FALSE(reports->at(0).contains("r"));

    // Still satisfied over other interfaces: no publication, one report with the new interfaces.
    const NWPath both = path(NWPath::Status::satisfied, {{"wlan0", Type::wifi}, {"wwan0", Type::cellular}});
    source->push(both);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return reports->size() == 2; }));
    EXPECT_EQ(reports->at(1).at("i").as_string(), "12");
    EXPECT_EQ(boost::json::serialize(reports->at(1).at("n")), R"(["wlan0","wwan0"])");

    // The same path again: nothing.
    source->push(both);
    Concurrency::MainActor::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(reports->size(), 2u);

    source->push(offline);
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return reports->size() == 3 && published.size() == 3; }));
    EXPECT_EQ(published.back(), false);
    EXPECT_EQ(reports->at(2).at("s").as_int64(), 1);
    EXPECT_EQ(reports->at(2).at("r").as_int64(), 0);
    EXPECT_EQ(listener.monitor().currentPath(), offline);
}

TEST(NWPathListener, ReportExtraDataCodes) {
    NWPath p = path(NWPath::Status::unsatisfied,
                    {{"x", Type::other}, {"wlan0", Type::wifi}, {"wwan0", Type::cellular}, {"eth0", Type::wiredEthernet},
                     {"lo", Type::loopback}});
    p.unsatisfiedReason = NWPath::UnsatisfiedReason::vpnInactive;
    p.isExpensive = true;
    const auto extra = NWPathListener::reportExtraData(p);
    EXPECT_EQ(extra.at("i").as_string(), "01234");
    EXPECT_EQ(extra.at("r").as_int64(), 4);
    EXPECT_EQ(extra.at("e").as_int64(), 1);
    EXPECT_EQ(extra.at("c").as_int64(), 0);
    EXPECT_EQ(extra.at("d").as_string(), p.debugDescription());
    p.status = NWPath::Status::requiresConnection;
    EXPECT_EQ(NWPathListener::reportExtraData(p).at("s").as_int64(), 2);
    EXPECT_FALSE(NWPathListener::reportExtraData(p).contains("r"));
}

TEST(SystemPathSource, ReportsTheMachinesCurrentPath) {
    Net::NWPathMonitor monitor;  // the kernel's interfaces and routes
    std::optional<NWPath> first;
    monitor.setPathUpdateHandler([&](const NWPath& p) { first = p; });
    monitor.start(Concurrency::MainActor::executor());
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return first.has_value(); }));
    for (const auto& i : first->availableInterfaces) EXPECT_NE(i.type, Type::loopback) << i.name;
    // Satisfied exactly when some interface holds a default route; either way the answer is coherent.
    if (first->status == NWPath::Status::satisfied) {
        EXPECT_FALSE(first->availableInterfaces.empty());
    }
    monitor.cancel();
}

}  // namespace

}  // namespace NetworkStateTests
