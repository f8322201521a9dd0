#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace Foundation {

// Why the app's files cannot be written: the disk (or the file-size limit) is full, or the data
// folder is read-only (mounted so, or not the user's to write).
enum class StorageTrouble { full, readOnly };

// The trouble an error of a write stands for, if any.
std::optional<StorageTrouble> storageTroubleOf(std::error_code error);

// Reported by whatever failed to write (the stores, the record files), from any thread. Each kind is
// logged once per process as a warning naming where it was first met, and handed once to the
// observer, so that the person is told once that nothing can be saved.
void reportStorageTrouble(StorageTrouble trouble, std::string_view where);

// The app's observer: called on the reporting thread, once per kind; kinds reported before it was
// installed are handed to it at once.
void setStorageTroubleObserver(std::function<void(StorageTrouble)> observer);

// Tests: forgets what was reported and the observer.
void resetStorageTroubleForTesting();

}  // namespace Foundation
