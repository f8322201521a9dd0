#pragma once

#include <set>
#include <string>
#include <vector>

// What the person is told about the app's own files, once per process each, in one sentence: the disk
// is full or the data folder cannot be written (nothing can be saved; the app goes on from memory),
// or the app-wide settings were found damaged and reset. A notice that comes before the scene's
// toast window waits for it. Main thread.
class StorageNotices {
  public:
    static StorageNotices& shared();

    // At launch, once the app-wide store is open: follows the storage troubles, from any thread, and
    // notes a store that was made anew.
    void install();
    // The scene's toast window is up: what waited is shown.
    void toastWindowReady();

    // Tests: a fresh process's notices.
    void resetForTesting();

  private:
    void note(const std::string& key);

    std::set<std::string> noted_;
    std::vector<std::string> waiting_;
};
