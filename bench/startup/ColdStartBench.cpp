// Cold start: from the process's start to the first drawn frame of the chat screen, the release app
// (headless, signed in against the local service on loopback, 50 conversations in its cache) against a
// bare program that draws one line of text with pango on an image surface of the same size. Both are
// started by this program, alternating; each side's CPU time (all threads, with the children it waited
// for) is taken at its end, and its latency from the spawn to its "first chat frame" line is printed too,
// as is where the app's time goes (its start-up steps). The last line is the ratio of the median CPU
// times: a latency on a shared machine says as much about the other programs as about the app.
#include "src/storage/StoredRows.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/AlternatingCpuTime.hpp"

extern char** environ;

namespace {

constexpr int runs = 7;
constexpr int cachedConversations = 50;

double monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The local service this program started, and its folder: a failure takes both away too.
pid_t servicePid = 0;
std::filesystem::path workFolder;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_cold_start: %s\n", why.c_str());
    if (servicePid > 0) {
        ::kill(servicePid, SIGTERM);
        ::waitpid(servicePid, nullptr, 0);
    }
    std::error_code ec;
    if (!workFolder.empty()) std::filesystem::remove_all(workFolder, ec);
    std::exit(1);
}

struct Started {
    double latencyMs = 0;  // spawn to the "first chat frame" line
    double cpuMs = 0;      // the child's user and system time
    std::string out;
    std::string err;
};

// Starts the program with its standard output and error to files, waits for it and times its first
// frame line from the output as it is written.
Started run(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
            const std::vector<std::string>& extraEnvironment = {}) {
    const auto errFile = folder / "child.err";
    int outPipe[2];
    if (::pipe(outPipe) != 0) fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (const auto& e : extraEnvironment) environment.push_back(e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const double start = monotonicMilliseconds();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        fail("cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    Started started;
    char buffer[4096];
    for (;;) {
        const auto n = ::read(outPipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        started.out.append(buffer, static_cast<std::size_t>(n));
        if (started.latencyMs == 0 && started.out.find("first chat frame") != std::string::npos)
            started.latencyMs = monotonicMilliseconds() - start;
    }
    ::close(outPipe[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    started.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    started.err = text.str();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(arguments[0] + " ended with status " + std::to_string(status) + ": " + started.err);
    return started;
}

// The local service on loopback, as scripts/run starts it.
struct Service {
    pid_t pid = 0;
    std::string url;
    std::vector<std::string> settings;
    std::string mobile;
    std::string password;

    explicit Service(const std::filesystem::path& folder) {
        const auto out = folder / "service.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string data = (folder / "service").string();
        const char* argv[] = {VT_COLD_START_SERVICE, "--data-folder", data.c_str(), nullptr};
        if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            fail("cannot start the local service");
        servicePid = pid;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 400 && mobile.empty(); ++i) {
            ::usleep(50000);
            std::ifstream in(out);
            std::string line;
            settings.clear();
            for (int n = 0; std::getline(in, line); ++n) {
                if (n == 0) url = line;
                if (line.starts_with("setting ")) settings.push_back(line.substr(8));
                if (line.starts_with("account ")) {
                    const auto m = line.find("mobile="), p = line.find(" password=");
                    mobile = line.substr(m + 7, p - m - 7);
                    password = line.substr(p + 10);
                }
            }
        }
        if (mobile.empty()) fail("the local service did not start");
    }
    ~Service() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        servicePid = 0;
    }
};

// The conversations a signed-in user has in the cache, written into the user's database as the session
// list's sync writes them.
void seedConversations(const std::filesystem::path& documents) {
    std::optional<std::filesystem::path> file;
    for (const auto& entry : std::filesystem::directory_iterator(documents)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("u-") && entry.path().extension() == ".db") file = entry.path();
    }
    if (!file) fail("the signed-in user has no database in " + documents.string());
    sqlite3* db = nullptr;
    if (sqlite3_open(file->c_str(), &db) != SQLITE_OK) fail("cannot open " + file->string());
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    for (int i = 1; i <= cachedConversations; ++i) {
        ServerModels::Session session;
        session.id = "cached-" + std::to_string(i);
        session.title = "Cached conversation " + std::to_string(i);
        session.updated_at = 1'760'000'000.0 + i * 3600;
        session.inserted_at = 1'750'000'000.0 + i;
        session.version = 1;
        session.current_message_id = 2;
        const auto row = StoredRows::sessionRow(session).columnValues();
        if (!insert) {
            std::string sql = "INSERT OR REPLACE INTO chat_session_list VALUES(?";
            for (std::size_t c = 1; c < row.size(); ++c) sql += ",?";
            if (sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &insert, nullptr) != SQLITE_OK)
                fail(std::string("cannot write the session list: ") + sqlite3_errmsg(db));
        }
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const auto& value = row[static_cast<std::size_t>(c)];
            if (const auto* n = std::get_if<std::int64_t>(&value))
                sqlite3_bind_int64(insert, c + 1, *n);
            else if (const auto* d = std::get_if<double>(&value))
                sqlite3_bind_double(insert, c + 1, *d);
            else if (const auto* s = std::get_if<std::string>(&value))
                sqlite3_bind_text(insert, c + 1, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(insert, c + 1);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            fail(std::string("cannot write a session: ") + sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The app's "startup-step NAME monotonic_ns=N cpu_ns=N" lines.
struct Step {
    std::string name;
    double monotonicMs;
    double cpuMs;
};
std::vector<Step> startupSteps(const std::string& err) {
    std::vector<Step> steps;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("startup-step ")) continue;
        const auto m = line.find(" monotonic_ns="), c = line.find(" cpu_ns=");
        if (m == std::string::npos || c == std::string::npos) continue;
        steps.push_back({line.substr(13, m - 13), std::stod(line.substr(m + 14, c - m - 14)) / 1e6,
                         std::stod(line.substr(c + 8)) / 1e6});
    }
    return steps;
}

// The app's "startup-libraries N ..." line: the libraries mapped at its first frame.
std::string mappedLibraries(const std::string& err) {
    const auto at = err.find("startup-libraries ");
    if (at == std::string::npos) return "not reported";
    const auto end = err.find('\n', at);
    return err.substr(at + 18, end == std::string::npos ? std::string::npos : end - at - 18);
}

}  // namespace

int main() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vt-cold-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    workFolder = folder;
    int status = 0;
    {
        Service service(folder);
        const auto appData = folder / "app";
        std::vector<std::string> app{VT_COLD_START_APP, "--service", service.url, "--data-folder",
                                     appData.string()};
        for (const auto& s : service.settings) app.insert(app.end(), {"--setting", s});
        // Signed in once through the login screen; later starts find the user in the data folder.
        auto signIn = app;
        signIn.insert(signIn.end(), {"--sign-in", service.mobile, "--run-seconds", "0"});
        run(signIn, folder, {"VANTOREL_PASSWORD=" + service.password});
        app.push_back("--exit-after-first-chat-frame");
        seedConversations(appData / "Documents");
        const auto first = run(app, folder);  // warms the file cache for both sides
        int width = 0, height = 0;
        if (std::sscanf(first.out.substr(first.out.find("first chat frame")).c_str(),
                        "first chat frame %dx%d", &width, &height) != 2)
            fail("the app drew no chat frame");
        const std::vector<std::string> bare{VT_COLD_START_BARE, std::to_string(width),
                                            std::to_string(height)};
        run(bare, folder);

        std::printf("Libraries mapped at the app's first frame: %s\n", mappedLibraries(first.err).c_str());
        std::vector<double> appLatency, bareLatency, appCpu, bareCpu;
        std::map<std::string, std::vector<double>> stepWall, stepCpu;
        std::vector<std::string> stepOrder;
        for (int i = 0; i < runs; ++i) {
            // The sync with the service (which has none of them) drops the cached conversations.
            seedConversations(appData / "Documents");
            const double spawned = monotonicMilliseconds();
            const auto a = run(app, folder);
            const auto b = run(bare, folder);
            appLatency.push_back(a.latencyMs);
            appCpu.push_back(a.cpuMs);
            bareLatency.push_back(b.latencyMs);
            bareCpu.push_back(b.cpuMs);
            double previousWall = spawned, previousCpu = 0;
            for (const auto& step : startupSteps(a.err)) {
                if (!stepWall.contains(step.name)) stepOrder.push_back(step.name);
                stepWall[step.name].push_back(step.monotonicMs - previousWall);
                stepCpu[step.name].push_back(step.cpuMs - previousCpu);
                previousWall = step.monotonicMs;
                previousCpu = step.cpuMs;
            }
        }
        std::printf(
            "Start-up of the app, median of %d (each step from the one before; \"main\" from the spawn):\n",
            runs);
        for (const auto& name : stepOrder)
            std::printf("  %-24s %7.1f ms wall %7.1f ms CPU\n", name.c_str(), VtBench::median(stepWall[name]),
                        VtBench::median(stepCpu[name]));
        const double appMs = VtBench::median(appLatency), bareMs = VtBench::median(bareLatency);
        std::printf(
            "Start-up latency (wall time from the spawn to the first chat frame): app %.1f ms, bare %.1f "
            "ms\n",
            appMs, bareMs);
        const double appCpuMs = VtBench::median(appCpu), bareCpuMs = VtBench::median(bareCpu);
        std::printf("CPU time of the whole process: app %.1f ms, bare %.1f ms\n", appCpuMs, bareCpuMs);
        std::printf("latency app/bare = %.2f\n", bareMs > 0 ? appMs / bareMs : 0.0);
        std::printf("cold start app/bare = %.2f\n", bareCpuMs > 0 ? appCpuMs / bareCpuMs : 0.0);
        if (bareCpuMs <= 0) status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
