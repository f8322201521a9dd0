#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Net {

// An ordered header list. Names compare without regard to case; `update` replaces in place.
class HTTPHeaders {
public:
    using Pair = std::pair<std::string, std::string>;

    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Pair> pairs);

    // Replaces the value of the first header with this name (any case), or appends the pair.
    void update(std::string name, std::string value);
    void add(std::string name, std::string value);
    void remove(std::string_view name);
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }

    const std::vector<Pair>& pairs() const { return pairs_; }
    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Pair> pairs_;
};

}  // namespace Net
