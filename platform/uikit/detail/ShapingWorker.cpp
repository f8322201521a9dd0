#include "platform/uikit/detail/ShapingWorker.hpp"

#include <pango/pango.h>
#include <pango/pangocairo.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>

#include "platform/uikit/detail/PangoContext.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"

namespace UIKit::detail {

namespace {

// Sets of code go to up to four more workers, beside the first, which sets prose only: a paragraph
// growing is never held behind code waiting for its colours. Each has its own fonts and lock.
constexpr std::size_t kPlannedWorkers = 4;
constexpr std::size_t kWorkers = kPlannedWorkers + 1;
static_assert(std::extent_v<decltype(HeldFonts::held)> == kWorkers);

std::recursive_mutex& lockOf(std::size_t index) {
    static std::recursive_mutex fonts[kWorkers];
    return fonts[index];
}

// Until the workers are gone at exit.
std::atomic<bool> alive{false};
// Each worker's two contexts, set before its thread starts; read from any thread.
std::atomic<PangoContext*> contexts[kWorkers][2];
// The planned jobs each worker set.
std::atomic<std::size_t> plannedSet[kWorkers];

// The worker whose contexts made the layout, or kWorkers.
std::size_t makerOf(PangoLayout* layout) {
    PangoContext* context = pango_layout_get_context(layout);
    for (std::size_t i = 0; context && i < kWorkers; ++i)
        if (context == contexts[i][0].load() || context == contexts[i][1].load()) return i;
    return kWorkers;
}

struct Result {
    ShapingWorker::Ticket ticket = 0;
    std::vector<std::pair<std::string, PangoLayout*>> layouts;  // a reference each
    std::vector<ParagraphLayoutCache::Grown> grown;             // a reference for each part
};

// Set on a layout whose drawing reads only what settling it made of its fonts.
constexpr const char* kDrawnUnlocked = "vt-drawn-unlocked";

// Pango draws a run from its glyphs and its font's cairo font, made by then, which cairo guards itself;
// a line under or through a run has pango read and count the font's metrics and glyph extents, which
// the worker fills as it sets other layouts in the same fonts.
bool drawsFromSettledFonts(PangoLayout* layout) {
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
            const auto* run = static_cast<PangoGlyphItem*>(r->data);
            const PangoItem* item = run->item;
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) return false;
            // A glyph no font has is drawn as a box from a small font pango makes when first asked.
            for (int g = 0; g < run->glyphs->num_glyphs; ++g)
                if (run->glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
            cairo_scaled_font_t* font =
                item->analysis.font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font))
                                    : nullptr;
            if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
            for (GSList* a = item->analysis.extra_attrs; a; a = a->next) {
                const auto* attr = static_cast<PangoAttribute*>(a->data);
                const auto type = attr->klass->type;
                if ((type == PANGO_ATTR_UNDERLINE || type == PANGO_ATTR_OVERLINE ||
                     type == PANGO_ATTR_STRIKETHROUGH) &&
                    reinterpret_cast<const PangoAttrInt*>(attr)->value != 0)
                    return false;
            }
        }
    return true;
}

// Lines and their extents are computed while the worker holds its lock: the main thread only reads them.
void settle(PangoLayout* layout) {
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    if (drawsFromSettledFonts(layout))
        g_object_set_data(G_OBJECT(layout), kDrawnUnlocked, GINT_TO_POINTER(1));
}

// The main thread's takes of the workers' locks, and those that found a lock held.
std::atomic<std::size_t> mainTakes{0};
std::atomic<std::size_t> mainWaits{0};

// The plans of jobs, run on a thread of their own one at a time, in the order they were sent (a plan
// may go on from what the one before it made), while the workers set the jobs before them.
class Planner {
  public:
    static constexpr int kPlannerNice = 5;
    struct Plan {
        ShapingWorker::Ticket ticket = 0;
        std::function<bool(ShapingWorker::Job&)> plan;
        std::pair<unsigned, unsigned> serials;
        std::optional<ShapingWorker::Job> made;  // absent: nothing to set
        bool done = false;
    };

    Planner() : thread_([this] { run(); }) {}
    ~Planner() { end(); }

    // Waits for the plan running, if any; none is begun after.
    void end() {
        stop();
        if (thread_.joinable()) thread_.join();
    }

    // No plan is begun any more, and a worker waiting for one waits no longer.
    void stop() {
        {
            const std::lock_guard hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        planned_.notify_all();
    }

    std::shared_ptr<Plan> add(ShapingWorker::Ticket ticket, ShapingWorker::Job& job) {
        auto plan = std::make_shared<Plan>();
        plan->ticket = ticket;
        plan->plan = std::move(job.plan);
        plan->serials = job.serials;
        {
            const std::lock_guard hold(lock_);
            queue_.push_back(plan);
        }
        wake_.notify_one();
        return plan;
    }

    // The paragraphs the plan made, once it is done; false when it made none.
    bool take(Plan& plan, ShapingWorker::Job& job) {
        std::unique_lock hold(lock_);
        planned_.wait(hold, [&] { return plan.done || stopping_; });
        if (!plan.done || !plan.made) return false;
        job.paragraphs = std::move(plan.made->paragraphs);
        return true;
    }

    // A plan called off is done with nothing made, for a worker may be waiting for it.
    void cancel(ShapingWorker::Ticket ticket) {
        {
            const std::lock_guard hold(lock_);
            if (std::erase_if(queue_, [&](const auto& plan) {
                    if (plan->ticket == ticket) plan->done = true;
                    return plan->ticket == ticket;
                }) == 0)
                return;
        }
        planned_.notify_all();
    }

  private:
    void run() {
        // Colouring can wait: on a machine short of cores the main thread answers a tap first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kPlannerNice);
        for (;;) {
            std::shared_ptr<Plan> next;
            {
                std::unique_lock hold(lock_);
                wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            ShapingWorker::Job job;
            job.serials = next->serials;
            const bool made = next->plan(job);
            {
                const std::lock_guard hold(lock_);
                if (made) next->made = std::move(job);
                next->done = true;
            }
            planned_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable planned_;
    std::deque<std::shared_ptr<Plan>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

class Worker {
  public:
    explicit Worker(std::size_t index) : index_(index) {
        const auto [own, leftToRight] = newPangoContexts();
        context_ = own;
        leftToRight_ = leftToRight;
        contexts[index][0] = own;
        contexts[index][1] = leftToRight;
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
        const auto fonts = lockForMain();
        for (PangoLayout* layout : buried_) g_object_unref(layout);
        grown_.clear();
        for (auto& result : done_) release(result);
    }

    ShapingWorker::Ticket submit(ShapingWorker::Ticket ticket, ShapingWorker::Job job, Planner* planner) {
        if (job.plan) {
            // The worker takes the paragraphs once they are planned.
            auto plan = planner->add(ticket, job);
            job.plan = [planner, plan](ShapingWorker::Job& planned) { return planner->take(*plan, planned); };
        }
        {
            const std::lock_guard hold(queue_);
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

    // Jobs sent and not yet set.
    std::size_t waiting() {
        const std::lock_guard hold(queue_);
        return jobs_.size() + (running_ != 0 ? 1 : 0);
    }

    bool isOwnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    // A layout of the worker's that the main thread let go: its fonts are the worker's to let go.
    void bury(PangoLayout* layout) {
        {
            const std::lock_guard hold(queue_);
            buried_.push_back(layout);
        }
        wake_.notify_one();
    }

    // True when the job was this worker's.
    bool cancel(ShapingWorker::Ticket ticket) {
        const std::lock_guard hold(queue_);
        if (std::erase_if(jobs_, [&](const auto& job) { return job.first == ticket; }) > 0) return true;
        if (running_ != ticket) return false;
        cancelled_.insert(ticket);
        return true;
    }

    void waitUntilIdle() {
        {
            std::unique_lock hold(queue_);
            idle_.wait(hold, [this] { return jobs_.empty() && running_ == 0; });
        }
        collect();
    }

    // The main thread waits for one layout of the worker's at most: the worker lets it go first.
    std::unique_lock<std::recursive_mutex> lockForMain() {
        if (isOwnThread()) return std::unique_lock(lockOf(index_));
        ++mainTakes;
        ++mainWaiting_;
        std::unique_lock fonts(lockOf(index_), std::try_to_lock);
        if (!fonts.owns_lock()) {
            ++mainWaits;
            fonts.lock();
        }
        if (--mainWaiting_ == 0) {
            const std::lock_guard hold(gateMutex_);
            gate_.notify_all();
        }
        return fonts;
    }

  private:
    std::unique_lock<std::recursive_mutex> lockAfterMainThread() {
        {
            std::unique_lock hold(gateMutex_);
            gate_.wait(hold, [this] { return mainWaiting_.load() == 0; });
        }
        return std::unique_lock(lockOf(index_));
    }

    void run() {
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
            const bool planned = static_cast<bool>(next.second.plan);
            std::optional<Result> result = shape(next.first, next.second);
            if (planned && result) ++plannedSet[index_];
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
            ParagraphSetter set{paragraph.text, attrs, context_, leftToRight_, job.serials, {}, {}};
            set.keep = [&result](const std::string& key, PangoLayout* layout) {
                result.layouts.emplace_back(key, static_cast<PangoLayout*>(g_object_ref(layout)));
            };
            set.made = [](PangoLayout* layout) { settle(layout); };
            set.stop = [this, ticket] { return isCancelled(ticket); };
            set.hold = [this] { return lockAfterMainThread(); };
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

    const std::size_t index_;
    PangoContext* context_ = nullptr;
    PangoContext* leftToRight_ = nullptr;
    // The main thread's waits for the lock, which the worker lets pass before it takes it again.
    std::atomic<int> mainWaiting_{0};
    std::mutex gateMutex_;
    std::condition_variable gate_;
    std::mutex queue_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<ShapingWorker::Ticket, ShapingWorker::Job>> jobs_;
    std::deque<Result> done_;
    std::vector<PangoLayout*> buried_;
    ShapingWorker::Ticket running_ = 0;
    std::set<ShapingWorker::Ticket> cancelled_;  // of the job running
    ShapingWorker::Ticket collected_ = 0;        // main thread's
    bool stopping_ = false;
    // The worker's own last paragraphs, to grow from when they grow again.
    ParagraphLayoutCache::GrownList grown_{4};
    std::thread thread_;
};

// The cores this process may run on.
std::size_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<std::size_t>(CPU_COUNT(&set));
}

// Made on first use, from the main thread; the planner goes after the workers, which may wait for it.
struct Workers {
    std::optional<Planner> planner;
    std::optional<Worker> workers[kWorkers];
    ShapingWorker::Ticket submitted = 0;
    // With the main thread and the planner busy, each worker needs a core of its own: a long code block
    // is set by as many side by side as the machine has cores for.
    const std::size_t used = std::clamp<std::size_t>(usableCores(), 3, kPlannedWorkers + 2) - 2;
    ~Workers() {
        if (planner) planner->stop();
        for (auto& w : workers) w.reset();
        planner.reset();
    }
};

Workers& workers() {
    static Workers made;
    return made;
}

// Tickets count up across the workers; each worker's count up too.
std::size_t workerOf(ShapingWorker::Ticket ticket) {
    return static_cast<std::size_t>(ticket % kWorkers);
}


}  // namespace

std::recursive_mutex& ShapingWorker::lock() {
    return lockOf(0);
}

ShapingWorker::Ticket ShapingWorker::submit(Job job) {
    lock();
    auto& all = workers();
    // A planned job (code, coloured on the planner's thread) goes to the planned worker with the fewest
    // jobs waiting, a later one when they have as many, so that the pieces of a long text are set side
    // by side; the others go to the first, which grows paragraphs and takes no planned job: it would
    // wait there for the planner's colours with the paragraphs queued behind.
    std::size_t index = 0;
    if (job.plan) {
        if (!all.planner) {
            all.planner.emplace();
            // A plan colours with what the program lets go as it ends: the planner ends first.
            std::atexit([] {
                if (auto& planner = workers().planner) planner->end();
            });
        }
        index = 1;
        for (std::size_t i = 1; i <= all.used; ++i) {
            if (!all.workers[i]) all.workers[i].emplace(i);
            if (all.workers[i]->waiting() <= all.workers[index]->waiting()) index = i;
        }
    }
    auto& w = all.workers[index];
    if (!w) w.emplace(index);
    // The smallest ticket above the last one sent that falls to this worker.
    ShapingWorker::Ticket ticket = all.submitted + 1;
    while (workerOf(ticket) != index) ++ticket;
    all.submitted = ticket;
    return w->submit(ticket, std::move(job), all.planner ? &*all.planner : nullptr);
}

void ShapingWorker::collect() {
    for (auto& w : workers().workers)
        if (w) w->collect();
}

bool ShapingWorker::isDone(Ticket ticket) {
    const auto& w = workers().workers[workerOf(ticket)];
    return !w || w->isDone(ticket);
}

void ShapingWorker::cancel(Ticket ticket) {
    auto& all = workers();
    if (all.planner) all.planner->cancel(ticket);
    if (auto& w = all.workers[workerOf(ticket)]) w->cancel(ticket);
}

void ShapingWorker::waitUntilIdle() {
    for (auto& w : workers().workers)
        if (w) w->waitUntilIdle();
}

std::size_t ShapingWorker::plannedWorkers() {
    return workers().used;
}

std::vector<std::size_t> ShapingWorker::plannedJobsSet() {
    std::vector<std::size_t> counts;
    for (const auto& count : plannedSet) counts.push_back(count.load());
    return counts;
}

bool ShapingWorker::isWorkers(PangoLayout* layout) {
    return makerOf(layout) < kWorkers;
}

void ShapingWorker::unref(PangoLayout* layout) {
    if (!layout) return;
    const std::size_t maker = makerOf(layout);
    auto& owner = maker < kWorkers ? workers().workers[maker] : workers().workers[0];
    if (maker == kWorkers || (owner && owner->isOwnThread())) {
        g_object_unref(layout);
        return;
    }
    // The last reference can take a font with it, which only the worker's thread may touch. At exit,
    // with the workers gone, it is left to the process's end.
    if (alive && owner) owner->bury(layout);
}

bool ShapingWorker::drawsUnlocked(PangoLayout* layout) {
    return g_object_get_data(G_OBJECT(layout), kDrawnUnlocked) != nullptr;
}

std::size_t ShapingWorker::locksTaken() {
    return mainTakes.load();
}

std::size_t ShapingWorker::locksWaitedFor() {
    return mainWaits.load();
}

HeldFonts ShapingWorker::lockFor(bool held) {
    HeldFonts fonts;
    if (!held) return fonts;
    auto& all = workers().workers;
    for (std::size_t i = 0; i < kWorkers; ++i) {
        if (!all[i]) continue;
        if (all[i]->isOwnThread()) {
            // A worker's thread touches its own fonts only.
            fonts.held[0] = std::unique_lock(lockOf(i));
            return fonts;
        }
    }
    for (std::size_t i = 0; i < kWorkers; ++i)
        if (all[i]) fonts.held[i] = all[i]->lockForMain();
    return fonts;
}

}  // namespace UIKit::detail
