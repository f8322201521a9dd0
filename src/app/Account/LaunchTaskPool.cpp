/*
 * Parses links of the app's scheme into tasks with an expiry, and either runs them at once or
 * keeps them waiting. A link passes the scheme check, then the choice by host and path, then add,
 * which hands the task to the first registered runner or queues it. Registering a runner offers it
 * the queue, and what it declines goes on waiting.
 */
#include "src/app/Account/LaunchTaskPool.hpp"

#include "platform/foundation/URLComponents.hpp"
#include "platform/uikit/UIApplication.hpp"

#include <algorithm>
#include <map>
#include <utility>

LaunchTaskPool& LaunchTaskPool::shared() {
    static LaunchTaskPool pool;
    return pool;
}

LaunchTaskPool::LaunchTaskPool(std::function<Foundation::Date()> now) : now_(std::move(now)) {
    backgroundListener_ = Foundation::NotificationCenter::defaultCenter().observe(
        Foundation::Notification::Name{UIKit::UIApplicationDidEnterBackgroundNotification}, nullptr,
        [this](const Foundation::Notification&) { pendingTasks_.clear(); });
}

bool LaunchTaskPool::canHandle(const std::string& url) {
    // The parsed scheme comes back in lower case: the text itself must carry it exactly.
    if (!url.starts_with("vtrl:")) return false;
    const auto components = Foundation::URLComponents::fromString(url);
    return components && components->scheme() == "vtrl";
}

void LaunchTaskPool::handle(const std::string& url) {
    if (!canHandle(url)) return;
    const auto components = Foundation::URLComponents::fromString(url);
    const auto now = now_();
    if (!components || components->host() != "chat") return;
    const auto path = components->path();
    if (path == "/share") {
        std::map<std::string, std::string> items;
        // The last of repeated names wins: share_id=a&share_id=b gives b. A share_id without a
        // value gives an empty id; a link with no share_id at all is dropped below.
        for (const auto& item : components->queryItems().value_or(std::vector<Foundation::URLQueryItem>{})) {
            items[item.name] = item.value.value_or("");
        }
        const auto shareId = items.find("share_id");
        if (shareId == items.end()) return;
        add(LaunchTask::openShare(shareId->second, now.addingTimeInterval(lifetimeSeconds)));
    } else if (path == "/new") {
        add(LaunchTask::newChat(now.addingTimeInterval(lifetimeSeconds)));
    }
}

void LaunchTaskPool::add(const LaunchTask& task) {
    // The comparison is strict: a link handled at second 0 expires at 600, is still accepted at
    // exactly 600 and is refused after that.
    if (task.isExpired(now_())) return;
    if (!runners_.empty()) {
        // Held while it runs: the runner may remove itself.
        const auto runner = runners_.front();
        runner->run(task);
        return;
    }
    // Erasing by kind before appending keeps one task per kind, the newest last: with share A and
    // a new chat waiting, adding share B leaves the new chat, then share B.
    std::erase_if(pendingTasks_, [&](const LaunchTask& waiting) { return waiting.isSameKind(task); });
    pendingTasks_.push_back(task);
    dropExpiredTasks();
}

void LaunchTaskPool::dropExpiredTasks() {
    const auto now = now_();
    std::erase_if(pendingTasks_, [&](const LaunchTask& task) { return task.isExpired(now); });
}

void LaunchTaskPool::registerRunner(std::shared_ptr<LaunchTaskRunner> runner) {
    runners_.push_back(runner);
    dropExpiredTasks();
    // The queue is emptied before the loop, so a call back into the pool cannot change the vector
    // being walked. Expired tasks are already gone, and only the runner just registered is asked,
    // even if others came earlier.
    const auto waiting = std::exchange(pendingTasks_, {});
    std::vector<LaunchTask> kept;
    for (const auto& task : waiting) {
        if (!runner->tryRun(task)) kept.push_back(task);
    }
    // A task queued while the runner ran (none today) stays behind the ones it kept.
    kept.insert(kept.end(), pendingTasks_.begin(), pendingTasks_.end());
    pendingTasks_ = std::move(kept);
}

void LaunchTaskPool::removeRunner(const LaunchTaskRunner* runner) {
    const auto found =
        std::find_if(runners_.begin(), runners_.end(),
                     [&](const std::shared_ptr<LaunchTaskRunner>& held) { return held.get() == runner; });
    if (found != runners_.end()) runners_.erase(found);
}

void LaunchTaskPool::resetForTesting() {
    // The clock and the background listener stay as the constructor set them.
    pendingTasks_.clear();
    runners_.clear();
}
