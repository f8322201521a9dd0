#pragma once

#include "platform/concurrency/Hop.hpp"

namespace Concurrency {

// A global actor: one serial executor for the whole process, on the shared pool.
// `co_await DBActor::run(work())` runs work isolated to it and returns to the caller's executor.
template <class Tag>
struct GlobalActor {
    static const ExecutorRef& executor() {
        // Never destroyed: work may still be posted while the program ends.
        static const ExecutorRef* const shared = new ExecutorRef(makeSerialExecutor(Tag::name));  // NOLINT
        return *shared;
    }
    static bool isCurrent() { return executor()->isCurrent(); }
    static void post(Job job) { executor()->post(std::move(job)); }
    template <class T>
    static Task<T> run(Task<T> operation) {
        return runOn(executor(), std::move(operation));
    }
};

namespace detail {
struct DBActorTag {
    static constexpr const char* name = "DBActor";
};
struct VTEngineActorTag {
    static constexpr const char* name = "VTEngineActor";
};
struct FormDataActorTag {
    static constexpr const char* name = "FormDataActor";
};
}  // namespace detail

// The database actor: every access to the per-user SQLite databases.
using DBActor = GlobalActor<detail::DBActorTag>;
// The audio actor: the voice engine's capture and encoding state.
using VTEngineActor = GlobalActor<detail::VTEngineActorTag>;
// The upload-data actor: building multipart form data of file uploads.
using FormDataActor = GlobalActor<detail::FormDataActorTag>;

}  // namespace Concurrency
