/*
 * Converts key names between camel case and snake case, changing the case of ASCII letters only;
 * other bytes pass through. The two directions are not exact inverses, because snake case loses
 * the capitals of an acronym: myURL becomes my_url, which comes back as myUrl.
 */
#include "platform/json/KeyCase.hpp"

#include <vector>

namespace Foundation {

namespace {
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string convertToSnakeCase(std::string_view key) {
    if (key.empty()) return {};
    // Word boundaries: lower-to-upper ("myURL" -> my|URL) and the last capital of an acronym that
    // starts a word ("URLProperty" -> URL|Property).
    std::string result;
    result.reserve(key.size() + 4);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (i > 0 && isUpper(c)) {
            const char previous = key[i - 1];
            const bool nextIsLower = i + 1 < key.size() && isLower(key[i + 1]);
            // In myURLProperty, U follows a lowercase letter and P precedes one, so the result is
            // my_url_property. A digit also counts as not upper: v2X gives v2_x.
            if (!isUpper(previous) || nextIsLower) {
                if (previous != '_') result += '_';
            }
        }
        result += lower(c);
    }
    return result;
}

std::string convertFromSnakeCase(std::string_view key) {
    std::size_t first = 0;
    while (first < key.size() && key[first] == '_') ++first;
    // Empty or all underscores: there is no word to convert.
    if (first == key.size()) return std::string(key);
    std::size_t last = key.size();
    while (last > first && key[last - 1] == '_') --last;

    std::vector<std::string_view> words;
    std::size_t start = first;
    for (std::size_t i = first; i <= last; ++i) {
        // The end test comes first so that key[last] is not read there. Empty runs are skipped:
        // _user__id_ gives _userId_.
        if (i == last || key[i] == '_') {
            if (i > start) words.push_back(key.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string result(key.substr(0, first));
    // A lone word keeps its case: URL stays URL, while base_URL gives baseUrl.
    if (words.size() == 1) {
        result += words.front();
    } else {
        for (std::size_t w = 0; w < words.size(); ++w) {
            for (std::size_t i = 0; i < words[w].size(); ++i) {
                const char c = words[w][i];
                result += (w > 0 && i == 0) ? upper(c) : lower(c);
            }
        }
    }
    result += key.substr(last);
    return result;
}

}  // namespace Foundation
