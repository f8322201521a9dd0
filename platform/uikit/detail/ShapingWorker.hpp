#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/detail/HeldFonts.hpp"
#include "platform/uikit/detail/ParagraphShaping.hpp"

typedef struct _PangoLayout PangoLayout;

namespace UIKit::detail {

// Sets paragraphs in pango layouts on threads of their own, so that text arriving faster than a frame
// can shape it is set beside the main thread: one worker for prose, and one to four more for planned
// jobs (code), as the machine has the cores. Each worker has a font map and contexts of its own (pango
// shares no font between threads); a layout it made is handed to the main thread whole, lines and
// extents computed, through the cache of paragraph layouts. The main thread measures in it only under
// the workers' locks, which each worker holds one layout at a time, and draws it so when drawing it
// reads more of its fonts than setting it made.
class ShapingWorker {
  public:
    struct Paragraph {
        std::string text;
        std::vector<PangoAttrRange> attrs;  // cut to the paragraph, counted from its start
        ParagraphSettings settings;
        // A long paragraph that may have grown at its end (the text's last, or one that was): set as a
        // grown paragraph, from the last line the worker set of its earlier text.
        bool growing = false;
    };
    struct Job {
        std::pair<unsigned, unsigned> serials;  // of the main thread's contexts, for the keys
        std::vector<Paragraph> paragraphs;
        // Run first when set, on a planning thread of its own, one plan at a time in the order the jobs
        // were sent (a plan may read what the one before it made): adds the paragraphs; false when there
        // is nothing to set.
        std::function<bool(Job&)> plan;
    };
    using Ticket = std::uint64_t;

    // Main thread. Tickets count up from 1.
    static Ticket submit(Job job);
    // Main thread: what the worker finished goes into the cache of paragraph layouts.
    static void collect();
    // Main thread: whether the job is finished and collected.
    static bool isDone(Ticket ticket);
    // Main thread: the job is not needed any more; what it set is let go.
    static void cancel(Ticket ticket);
    // Main thread: waits until every job submitted is finished, then collects.
    static void waitUntilIdle();

    // How many workers set planned jobs side by side.
    static std::size_t plannedWorkers();
    // The planned jobs each worker has set since the process started, by worker (tests).
    static std::vector<std::size_t> plannedJobsSet();

    // Whether the worker made the layout.
    static bool isWorkers(PangoLayout* layout);
    // Whether a layout the worker made is drawn without its lock.
    static bool drawsUnlocked(PangoLayout* layout);
    // The workers' locks the main thread took since the process started, and those of them it found held.
    static std::size_t locksTaken();
    static std::size_t locksWaitedFor();
    // Lets a reference go, under the lock when the worker made the layout.
    static void unref(PangoLayout* layout);
    // The workers' locks when `held` (on a worker's thread, its own), else none.
    static HeldFonts lockFor(bool held);
    // The lock is made before any layout is kept, so that it outlives every keeper.
    static std::recursive_mutex& lock();
};

}  // namespace UIKit::detail
