#pragma once

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/concurrency/Task.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <expected>
#include <string>

// The failure of waitFor: the value stream ended (it finished, or the waiting task was cancelled)
// before the wanted value came. Like the platform error it stands for: domain "stream completed with no value",
// code -1, empty user info.
struct WaitForError {
    std::string domain = "stream completed with no value";
    int code = -1;
    friend bool operator==(const WaitForError&, const WaitForError&) = default;
};

// Waits for a Bool publisher (a current-value subject or a published value) to give `wanted`: runs inside the
// caller's task, on the caller's executor. Takes the publisher's values as an asynchronous sequence
// (for a current-value subject the current value comes first) and returns the wanted value once it
// comes; never throws.
Concurrency::Task<std::expected<bool, WaitForError>> waitFor(Combine::Publisher<bool, Combine::Never> publisher,
                                                             bool wanted);

inline Concurrency::Task<std::expected<bool, WaitForError>> waitFor(const CurrentValuePublished<bool>& published,
                                                                    bool wanted) {
    return waitFor(published.publisher(), wanted);
}
