/*
 * Holds the one process-wide set of hooks, created on first use.
 */
#include "src/app/Shell/ShellHooks.hpp"

ShellHooks& ShellHooks::shared() {
    static ShellHooks hooks;
    return hooks;
}
