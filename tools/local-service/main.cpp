// The local service as a program, for running the app on one machine:
//   vantorel-local-service [--port N] [--answers FOLDER]
// It listens on loopback (a free port without --port), prints its base URL on the first line of
// standard output and serves until it is interrupted or terminated. A prompt is answered with the
// recorded stream of the folder that answers it (AnswerScripts.hpp), else with a generated answer.

#include "tools/local-service/AccountRoutes.hpp"
#include "tools/local-service/AnswerScripts.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<std::uint16_t> parsePort(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

int usage() {
    std::fputs("usage: vantorel-local-service [--port N] [--answers FOLDER]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    LocalService::Server::Options options;
    auto scripts = std::make_shared<LocalService::AnswerScripts>();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            const auto port = parsePort(argv[++i]);
            if (!port) return usage();
            options.port = *port;
        } else if (argument == "--answers" && i + 1 < argc) {
            auto loaded = LocalService::AnswerScripts::load(argv[++i]);
            if (!loaded) {
                std::fprintf(stderr, "vantorel-local-service: %s\n", loaded.error().c_str());
                return 1;
            }
            *scripts = std::move(*loaded);
        } else {
            return usage();
        }
    }

    // Blocked here, so that every thread the server starts inherits the mask and only sigwait sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::optional<LocalService::Server> server;
    try {
        server.emplace(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantorel-local-service: cannot listen: %s\n", error.what());
        return 1;
    }
    LocalService::installDefaultRoutes(*server);
    LocalService::installAccountRoutes(*server);
    LocalService::PowService pow(*server);
    LocalService::CompletionService completions(*server);
    completions.setAnswerScripts(scripts);

    std::printf("%s\n", server->baseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server->stop();
    return 0;
}
