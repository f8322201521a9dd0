/*
 * Keeps one process-wide recency list: a repeated address moves to the back, so dropping from the
 * front discards the one asked about longest ago.
 */
#include "src/Pages/Session/SessionMessage/MessageList/LinkOpening/ProbedURLs.hpp"

#include <algorithm>

ProbedURLs& ProbedURLs::shared() {
    static ProbedURLs record;
    return record;
}

bool ProbedURLs::record(const Foundation::URL& url) {
    const auto held = std::find(urls_.begin(), urls_.end(), url);
    if (held != urls_.end()) {
        urls_.erase(held);
        urls_.push_back(url);
        return false;
    }
    urls_.push_back(url);
    if (urls_.size() > capacity) urls_.pop_front();
    return true;
}
