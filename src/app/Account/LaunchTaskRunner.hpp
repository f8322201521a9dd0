#pragma once

#include "src/app/Account/LaunchTask.hpp"

// What carries out link tasks: the current account context.
class LaunchTaskRunner {
  public:
    virtual ~LaunchTaskRunner() = default;
    virtual void run(const LaunchTask& task) = 0;
    // Carries the task out when it can; true when the task is used up.
    virtual bool tryRun(const LaunchTask& task) = 0;
};
