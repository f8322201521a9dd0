#pragma once

// What the checks of outside input share: files written and read whole, and tasks run to their end.

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace OutsideInputChecks {

// How long a check waits for the app before it takes the wait for a freeze: long enough for a machine
// that shares its cores with other work.
inline constexpr std::chrono::seconds patience{60};

// The text up to its first newline, and what follows it.
inline std::pair<std::string_view, std::string_view> splitFirstLine(std::string_view input) {
    const auto end = input.find('\n');
    if (end == std::string_view::npos) return {input, {}};
    return {input.substr(0, end), input.substr(end + 1)};
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a task on the main loop to its end. One that never ends is the freeze the checks exist to
// find: the process stops there, so that the fuzzer keeps the input.
template <class T>
T finish(Concurrency::Task<T> task) {
    auto handle = Concurrency::spawnOnMainActor([t = std::move(task)]() mutable { return std::move(t); });
    if (!Concurrency::runUntilFinished(handle, patience)) std::abort();
    if constexpr (!std::is_void_v<T>) return std::move(*handle.result());
}

}  // namespace OutsideInputChecks
