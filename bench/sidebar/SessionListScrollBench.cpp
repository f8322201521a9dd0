// The sidebar list scrolled from top to bottom frame by frame, 12 points a frame (a brisk flick at
// 60 frames a second), with 50 and with 2,000 conversations in pinned, day and month groups. A
// frame is the scroll step and the window's layout pass: rows leaving the screen go back to the
// reuse queue and rows coming in are taken from it and configured. Each frame's time is the least
// over the passes; the last line compares the worst frame of the long list with the short one's
// (about 1: no frame walks the whole list). With VT_FRAME_DUMP set to a path, every frame's time is
// written there as "<length> <frame> <microseconds>".
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/ServerModels/Session.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Manager = SessionManager;
constexpr UIKit::CGFloat frameStep = 12;

// The section of the month `back` months before March 2025.
Manager::SectionRef monthBefore(int back) {
    const int index = 2025 * 12 + 2 - back;  // months since year 0, March 2025 being 2025 * 12 + 2
    return std::make_shared<Manager::Section>(
        Manager::SectionType{Manager::SectionType::AbsoluteMonth{index / 12, index % 12 + 1}});
}

// The groups of `count` conversations: five pinned, then today, yesterday, this month and one
// group per earlier month, twenty a month.
Manager::GroupList groupsOf(int count) {
    const auto section = [](Manager::SectionType::Pinned pinned) {
        return std::make_shared<Manager::Section>(Manager::SectionType{pinned});
    };
    Manager::GroupList groups;
    groups.push_back({section({false, 5}), {}});
    groups.push_back(
        {std::make_shared<Manager::Section>(Manager::SectionType{Manager::SectionType::Today{}}), {}});
    groups.push_back(
        {std::make_shared<Manager::Section>(Manager::SectionType{Manager::SectionType::Yesterday{}}), {}});
    groups.push_back(
        {std::make_shared<Manager::Section>(Manager::SectionType{Manager::SectionType::CurrentMonth{}}), {}});
    double updatedAt = 1742436000;
    for (int i = 0; i < count; ++i) {
        ServerModels::Session server;
        server.id = "session-" + std::to_string(i);
        server.title = i % 7 == 0
                           ? "A longer conversation title that runs past the row's width " + std::to_string(i)
                           : "Conversation " + std::to_string(i);
        server.pinned = i < 5;
        server.updated_at = updatedAt;
        updatedAt -= 3600;
        const auto session = AppModels::Session::fromServer(server);
        std::size_t group = 0;
        if (i >= 5 && i < 15)
            group = 1;
        else if (i >= 15 && i < 25)
            group = 2;
        else if (i >= 25 && i < 40)
            group = 3;
        else if (i >= 40) {
            group = 4 + static_cast<std::size_t>((i - 40) / 20);
            while (groups.size() <= group)
                groups.push_back({monthBefore(static_cast<int>(groups.size()) - 3), {}});
        }
        groups[group].sessions.push_back(session);
    }
    return groups;
}

// A phone-sized window with the list in a 300-point sidebar, holding the groups.
struct Scene {
    explicit Scene(int count) : groups(groupsOf(count)) {
        vm = std::make_shared<SessionListViewModel>();
        list = SessionListCollectionView::make(vm, {});
        root = std::make_shared<UIKit::UIViewController>();
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        list->setFrame({0, 59, 300, 852 - 59 - 96});
        root->view()->addSubview(list);
        list->apply(groups, Manager::SessionListSource::newList());
        window.layoutIfNeeded();
    }
    UIKit::UIWindow window{UIKit::CGRect{0, 0, 393, 852}};
    Manager::GroupList groups;
    std::shared_ptr<SessionListViewModel> vm;
    std::shared_ptr<SessionListCollectionView> list;
    std::shared_ptr<UIKit::UIViewController> root;
};

// The least time of each frame over the passes, by list length.
std::map<int, std::vector<double>>& frameTimes() {
    static std::map<int, std::vector<double>> times;
    return times;
}

void BM_ScrollFrameByFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    auto& list = *scene.list;
    auto& best = frameTimes()[count];
    std::size_t frames = 0;
    for (auto _ : state) {
        list.setContentOffset({0, -list.adjustedContentInset().top});
        scene.window.layoutIfNeeded();
        std::size_t frame = 0;
        for (;;) {
            const UIKit::CGFloat end =
                list.contentSize().height + list.adjustedContentInset().bottom - list.bounds().size.height;
            const UIKit::CGFloat next = std::min(list.contentOffset().y + frameStep, end);
            if (next <= list.contentOffset().y) break;
            const auto start = Clock::now();
            list.setContentOffset({0, next});
            scene.window.layoutIfNeeded();
            const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (best.size() <= frame) best.push_back(micros);
            best[frame] = std::min(best[frame], micros);
            ++frame;
        }
        frames = frame;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["worst_frame_us"] = best.empty() ? 0 : *std::max_element(best.begin(), best.end());
    state.counters["visible_rows"] = static_cast<double>(list.visibleCells().size());
}

BENCHMARK(BM_ScrollFrameByFrame)->Arg(50)->Arg(2000)->Iterations(7)->Unit(benchmark::kMillisecond);

double worst(int count) {
    const auto& times = frameTimes()[count];
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double shortList = worst(50);
    const double longList = worst(2000);
    if (const char* dump = std::getenv("VT_FRAME_DUMP")) {
        FILE* out = std::fopen(dump, "w");
        for (const auto& [count, times] : frameTimes())
            for (std::size_t i = 0; i < times.size(); ++i)
                std::fprintf(out, "%d %zu %.1f\n", count, i, times[i]);
        std::fclose(out);
    }
    std::printf("worst frame 2000/50 = %.2f\n", shortList > 0 ? longList / shortList : 0.0);
    return 0;
}
