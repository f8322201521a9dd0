/*
 * Holds the record of an uploaded file, its comparison and the raw strings of its status.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/RawEnum.hpp"

namespace ServerModels {

// An uploaded file and its processing state.
struct File {
    // Unknown strings decode to `unknown`.
    enum class Status { PENDING, PARSING, SUCCESS, FAILED, CONTENT_FILTER, CONTENT_TOO_LONG, CANCELLED, CONTENT_EMPTY, unknown };

    std::string id;
    std::string file_name;
    std::uint64_t file_size = 0;
    double inserted_at = 0;
    double updated_at = 0;
    // Optional, so that a missing key stays distinct from false.
    std::optional<bool> previewable;
    Status status = Status::unknown;
    std::optional<std::uint64_t> token_usage;
    std::optional<std::int64_t> error_code;

    static File decode(const Foundation::JSONNode& node);
    friend bool operator==(const File&, const File&) = default;
};

}  // namespace ServerModels

template <>
struct Foundation::RawEnum<ServerModels::File::Status> {
    static constexpr std::string_view name = "Status";
    // Paired with Status by position, so both lists must keep one order: FAILED is enumerator 3
    // and values[3] is "FAILED".
    static constexpr std::array<std::string_view, 9> values{
        "PENDING", "PARSING", "SUCCESS", "FAILED", "CONTENT_FILTER", "CONTENT_TOO_LONG", "CANCELLED", "CONTENT_EMPTY", "unknown"};
};
