#include "platform/uikit/detail/ShapingWorker.hpp"

#include <pango/pango.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <optional>
#include <set>
#include <thread>

#include "platform/uikit/detail/PangoContext.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"

namespace UIKit::detail {

namespace {

// Set once, before the thread starts; read from any thread.
std::atomic<PangoContext*> workerContext{nullptr};
std::atomic<PangoContext*> workerLeftToRight{nullptr};

std::atomic<std::thread::id> workerThread{};
// Until the worker is gone at exit.
std::atomic<bool> alive{false};
// The main thread's waits for the lock, which the worker lets pass before it takes it again.
std::atomic<int> mainWaiting{0};
std::mutex gateMutex;
std::condition_variable gate;

std::unique_lock<std::recursive_mutex> lockAfterMainThread() {
    {
        std::unique_lock hold(gateMutex);
        gate.wait(hold, [] { return mainWaiting.load() == 0; });
    }
    return std::unique_lock(ShapingWorker::lock());
}

struct Result {
    ShapingWorker::Ticket ticket = 0;
    std::vector<std::pair<std::string, PangoLayout*>> layouts;  // a reference each
    std::vector<ParagraphLayoutCache::Grown> grown;             // a reference for each part
};

// Lines and their extents are computed while the worker holds its lock: the main thread only reads them.
void settle(PangoLayout* layout) {
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
}

class Worker {
  public:
    Worker() {
        const auto [own, leftToRight] = newPangoContexts();
        workerContext = own;
        workerLeftToRight = leftToRight;
        alive = true;
        thread_ = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            const std::lock_guard hold(queue_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
        alive = false;
        const auto fonts = ShapingWorker::lockFor(true);
        for (PangoLayout* layout : buried_) g_object_unref(layout);
        grown_.clear();
        for (auto& result : done_) release(result);
    }

    ShapingWorker::Ticket submit(ShapingWorker::Job job) {
        ShapingWorker::Ticket ticket = 0;
        {
            const std::lock_guard hold(queue_);
            ticket = ++submitted_;
            jobs_.emplace_back(ticket, std::move(job));
        }
        wake_.notify_one();
        return ticket;
    }

    void collect() {
        std::deque<Result> done;
        {
            const std::lock_guard hold(queue_);
            done.swap(done_);
        }
        if (done.empty()) return;
        for (auto& result : done) {
            for (auto& [key, layout] : result.layouts) {
                ParagraphLayoutCache::keep(key, layout);
                ShapingWorker::unref(layout);
            }
            for (auto& grown : result.grown) {
                const auto parts = grown.parts;
                ParagraphLayoutCache::keepGrown(std::move(grown), nullptr);
                for (const auto& part : parts) ShapingWorker::unref(part.layout);
            }
            collected_ = std::max(collected_, result.ticket);
        }
    }

    bool isDone(ShapingWorker::Ticket ticket) const { return ticket <= collected_; }

    // A layout of the worker's that the main thread let go: its fonts are the worker's to let go.
    void bury(PangoLayout* layout) {
        {
            const std::lock_guard hold(queue_);
            buried_.push_back(layout);
        }
        wake_.notify_one();
    }

    void cancel(ShapingWorker::Ticket ticket) {
        const std::lock_guard hold(queue_);
        if (std::erase_if(jobs_, [&](const auto& job) { return job.first == ticket; }) > 0) return;
        if (running_ == ticket) cancelled_.insert(ticket);
    }

    void waitUntilIdle() {
        {
            std::unique_lock hold(queue_);
            idle_.wait(hold, [this] { return jobs_.empty() && running_ == 0; });
        }
        collect();
    }

  private:
    void run() {
        workerThread = std::this_thread::get_id();
        for (;;) {
            std::pair<ShapingWorker::Ticket, ShapingWorker::Job> next;
            {
                std::unique_lock hold(queue_);
                wake_.wait(hold, [this] { return stopping_ || !jobs_.empty() || !buried_.empty(); });
                if (stopping_) return;
                if (!buried_.empty()) {
                    std::vector<PangoLayout*> buried;
                    buried.swap(buried_);
                    hold.unlock();
                    const auto fonts = lockAfterMainThread();
                    for (PangoLayout* layout : buried) g_object_unref(layout);
                    continue;
                }
                next = std::move(jobs_.front());
                jobs_.pop_front();
                running_ = next.first;
            }
            std::optional<Result> result = shape(next.first, next.second);
            {
                const std::lock_guard hold(queue_);
                if (result) {
                    result->ticket = next.first;
                    done_.push_back(std::move(*result));
                }
                cancelled_.erase(next.first);
                running_ = 0;
            }
            idle_.notify_all();
        }
    }

    bool isCancelled(ShapingWorker::Ticket ticket) {
        const std::lock_guard hold(queue_);
        return cancelled_.count(ticket) > 0;
    }

    static void release(Result& result) {
        for (auto& [key, layout] : result.layouts) ShapingWorker::unref(layout);
        for (auto& grown : result.grown) release(grown);
    }

    // Absent when the job was called off on the way.
    std::optional<Result> shape(ShapingWorker::Ticket ticket, ShapingWorker::Job& job) {
        Result result;
        if (job.plan && (isCancelled(ticket) || !job.plan(job))) job.paragraphs.clear();
        for (const auto& paragraph : job.paragraphs) {
            const AttrIndex attrs(paragraph.attrs);
            ParagraphSetter set{paragraph.text, attrs, workerContext, workerLeftToRight, job.serials, {}, {}};
            set.keep = [&result](const std::string& key, PangoLayout* layout) {
                result.layouts.emplace_back(key, static_cast<PangoLayout*>(g_object_ref(layout)));
            };
            set.made = [](PangoLayout* layout) { settle(layout); };
            set.stop = [this, ticket] { return isCancelled(ticket); };
            set.hold = [] { return lockAfterMainThread(); };
            if (isCancelled(ticket)) {
                release(result);
                return std::nullopt;
            }
            if (!paragraph.growing) {
                for (const auto& part : set.setInParts(0, 0, paragraph.text.size(), paragraph.settings, true))
                    ShapingWorker::unref(part.layout);
                continue;
            }
            const std::string settingsKey = set.settingsKey(paragraph.settings);
            const auto* before = ParagraphLayoutCache::findGrownIn(
                grown_.all(), settingsKey, paragraph.text,
                [&](std::size_t length) { return ParagraphSetter::attributesKey(0, length, attrs); });
            std::vector<ParagraphLayoutCache::Part> made;
            ParagraphLayoutCache::Grown grown =
                set.grow(0, paragraph.text.size(), paragraph.settings, before, made);
            if (isCancelled(ticket)) {
                // Set only in part: let go.
                for (const auto& part : made) ShapingWorker::unref(part.layout);
                release(result);
                return std::nullopt;
            }
            // The main thread's copy holds references of its own, as the worker's does.
            for (const auto& part : grown.parts) g_object_ref(part.layout);
            result.grown.push_back(grown);
            grown_.keep(std::move(grown), before);
            for (const auto& part : made) ShapingWorker::unref(part.layout);
        }
        if (isCancelled(ticket)) {
            release(result);
            return std::nullopt;
        }
        return result;
    }

    static void release(ParagraphLayoutCache::Grown& grown) {
        for (auto& part : grown.parts) ShapingWorker::unref(part.layout);
        grown.parts.clear();
    }

    std::mutex queue_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<ShapingWorker::Ticket, ShapingWorker::Job>> jobs_;
    std::deque<Result> done_;
    std::vector<PangoLayout*> buried_;
    ShapingWorker::Ticket submitted_ = 0;
    ShapingWorker::Ticket running_ = 0;
    std::set<ShapingWorker::Ticket> cancelled_;  // of the job running
    ShapingWorker::Ticket collected_ = 0;        // main thread's
    bool stopping_ = false;
    // The worker's own last paragraphs, to grow from when they grow again.
    ParagraphLayoutCache::GrownList grown_{4};
    std::thread thread_;
};

std::optional<Worker>& worker() {
    static std::optional<Worker> made;
    return made;
}

}  // namespace

std::recursive_mutex& ShapingWorker::lock() {
    static std::recursive_mutex fonts;
    return fonts;
}

ShapingWorker::Ticket ShapingWorker::submit(Job job) {
    lock();
    auto& w = worker();
    if (!w) w.emplace();
    return w->submit(std::move(job));
}

void ShapingWorker::collect() {
    if (auto& w = worker()) w->collect();
}

bool ShapingWorker::isDone(Ticket ticket) {
    const auto& w = worker();
    return !w || w->isDone(ticket);
}

void ShapingWorker::cancel(Ticket ticket) {
    if (auto& w = worker()) w->cancel(ticket);
}

void ShapingWorker::waitUntilIdle() {
    if (auto& w = worker()) w->waitUntilIdle();
}

bool ShapingWorker::isWorkers(PangoLayout* layout) {
    PangoContext* context = pango_layout_get_context(layout);
    return context && (context == workerContext.load() || context == workerLeftToRight.load());
}

void ShapingWorker::unref(PangoLayout* layout) {
    if (!layout) return;
    if (!isWorkers(layout) || std::this_thread::get_id() == workerThread.load()) {
        g_object_unref(layout);
        return;
    }
    // The last reference can take a font with it, which only the worker's thread may touch. At exit,
    // with the worker gone, it is left to the process's end.
    if (alive) worker()->bury(layout);
}

std::unique_lock<std::recursive_mutex> ShapingWorker::lockFor(bool held) {
    if (!held) return {};
    if (std::this_thread::get_id() == workerThread.load()) return std::unique_lock(lock());
    // The main thread waits for one layout of the worker's at most: the worker lets it go first.
    ++mainWaiting;
    std::unique_lock fonts(lock());
    if (--mainWaiting == 0) {
        const std::lock_guard hold(gateMutex);
        gate.notify_all();
    }
    return fonts;
}

}  // namespace UIKit::detail
