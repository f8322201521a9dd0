#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "src/app/Account/LaunchTask.hpp"
#include "src/app/Account/LaunchTaskRunner.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Turns links of the app's scheme into tasks and hands them to the registered runner. Without a
// runner the newest task of each kind waits until one registers, for 600 seconds at most; going to
// the background forgets the waiting tasks. Main thread only.
class LaunchTaskPool {
  public:
    static constexpr double lifetimeSeconds = 600;

    static LaunchTaskPool& shared();

    // `now` is the wall clock (tests give their own).
    explicit LaunchTaskPool(std::function<Foundation::Date()> now = &Foundation::Date::now);
    LaunchTaskPool(const LaunchTaskPool&) = delete;
    LaunchTaskPool& operator=(const LaunchTaskPool&) = delete;

    // Whether the link parses and has exactly the scheme "vtrl"; nothing else is checked.
    static bool canHandle(const std::string& url);
    // "vtrl://chat/share?share_id=…" and "vtrl://chat/new"; every other link is ignored.
    void handle(const std::string& url);
    void add(const LaunchTask& task);
    void dropExpiredTasks();
    void registerRunner(std::shared_ptr<LaunchTaskRunner> runner);
    // Removes the first registered runner that is this one.
    void removeRunner(const LaunchTaskRunner* runner);

    const std::vector<LaunchTask>& pendingTasks() const { return pendingTasks_; }
    const std::vector<std::shared_ptr<LaunchTaskRunner>>& runners() const { return runners_; }

    // Tests: the shared pool back to its state at creation.
    void resetForTesting();

  private:
    std::function<Foundation::Date()> now_;
    Foundation::NotificationCenter::Observation backgroundListener_;
    std::vector<LaunchTask> pendingTasks_;
    std::vector<std::shared_ptr<LaunchTaskRunner>> runners_;
};
