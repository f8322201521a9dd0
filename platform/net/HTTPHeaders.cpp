/*
 * Linear scans over one vector, matched through namesEqual; only add can create duplicate names.
 */
#include "platform/net/HTTPHeaders.hpp"

#include <algorithm>
#include <cctype>

namespace Net {

HTTPHeaders::HTTPHeaders(std::initializer_list<Pair> pairs) {
    // Repeated names collapse here: {"A","1"}, {"a","2"} leaves one pair, "A" with "2".
    for (const auto& [name, value] : pairs) update(name, value);
}

bool HTTPHeaders::namesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so plain chars are cast
               // first.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void HTTPHeaders::update(std::string name, std::string value) {
    for (auto& pair : pairs_) {
        if (namesEqual(pair.first, name)) {
            // The stored spelling stays, and so do later duplicates with their old values.
            pair.second = std::move(value);
            return;
        }
    }
    pairs_.emplace_back(std::move(name), std::move(value));
}

void HTTPHeaders::add(std::string name, std::string value) { pairs_.emplace_back(std::move(name), std::move(value)); }

void HTTPHeaders::remove(std::string_view name) {
    // Unlike update, this affects every duplicate.
    std::erase_if(pairs_, [&](const Pair& p) { return namesEqual(p.first, name); });
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    for (const auto& pair : pairs_) {
        // With duplicates, only the earliest value is returned.
        if (namesEqual(pair.first, name)) return pair.second;
    }
    return std::nullopt;
}

}  // namespace Net
