#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

// The peak memory of one piece of work, each in a process of its own: the test program is started
// again on one (disabled) test, the probe, which does the work and writes its process's peak to
// the file named by VT_PEAK_PROBE_OUT; VT_PEAK_PROBE_KIND says which work.
namespace VtTest {

// This process's peak resident memory (VmHWM), in kB; 0 when unknown.
inline long peakResidentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Inside the probe: the kind of work asked for (null outside a probe run), and the peak written.
inline const char* peakProbeKind() {
    return std::getenv("VT_PEAK_PROBE_KIND");
}
inline void writePeakOfProbe() {
    if (const char* out = std::getenv("VT_PEAK_PROBE_OUT")) std::ofstream(out) << peakResidentKB();
}

// Runs the probe test (a full name such as "Suite.DISABLED_Probe") for one kind of work; its peak
// in kB, or -1 when it failed.
inline long peakOfProbe(const std::string& probeTest, const std::string& kind) {
    std::string folder = (std::filesystem::temp_directory_path() / "vt-peak-probe-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return -1;
    const auto out = std::filesystem::path(folder) / "peak";
    std::vector<std::string> arguments{"/proc/self/exe", "--gtest_filter=" + probeTest,
                                       "--gtest_also_run_disabled_tests"};
    std::vector<std::string> environment{"VT_PEAK_PROBE_KIND=" + kind, "VT_PEAK_PROBE_OUT=" + out.string()};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("VT_PEAK_PROBE_", 0) != 0) environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    for (auto& e : environment) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    long peak = -1;
    pid_t child = 0;
    int status = 0;
    if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) == 0 &&
        ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        std::ifstream(out) >> peak;
    std::filesystem::remove_all(folder);
    return peak;
}

}  // namespace VtTest
