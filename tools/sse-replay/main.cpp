// sse-replay: a recorded event-stream body (a file, or standard input) replayed through the stream
// engine into a fresh session; prints the final answer, the session and the refusals as JSON.
#include "tools/sse-replay/StreamReplay.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

// Exits with 2 for bad arguments, 1 for a file that cannot be opened and 0 otherwise. Rejections
// and error chunks appear in the JSON and leave the exit code at 0.
int main(int argc, char** argv) {
    std::size_t pieceSize = 0;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        // As the last argument the option has no value, fails this test and falls through to the
        // usage message.
        if (std::strcmp(argv[i], "--piece-size") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(argv[++i], &end, 10);
            // Parsing must consume the whole argument: "12k" stops at the k and is refused.
            if (!end || *end != '\0') {
                std::fprintf(stderr, "sse-replay: --piece-size takes a number of bytes\n");
                return 2;
            }
            pieceSize = static_cast<std::size_t>(n);
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "usage: sse-replay [--piece-size N] [FILE | -]\n");
            return 2;
        } else {
            // A lone "-" also arrives here, and the last path given wins.
            path = argv[i];
        }
    }
    std::string body;
    if (!path || std::strcmp(path, "-") == 0) {
        body.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // Binary mode keeps line endings as recorded, so piece cuts fall at the same byte offsets
        // on every platform.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "sse-replay: cannot read %s\n", path);
            return 1;
        }
        body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    SseReplay::StreamReplay replay;
    replay.replay(body, pieceSize);
    const std::string json = replay.summaryJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
