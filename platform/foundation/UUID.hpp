#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// A 128-bit universally unique identifier. A new UUID is random (version 4).
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // A fresh random identifier.
    UUID();
    explicit constexpr UUID(const Bytes& bytes) : bytes_(bytes) {}

    // Parses the 8-4-4-4-12 hexadecimal form, either case; nullopt for anything else.
    static std::optional<UUID> fromString(std::string_view text);

    // The standard text form: upper-case hexadecimal in groups of 8-4-4-4-12.
    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes bytes_{};
};

}  // namespace Foundation

template <>
struct std::hash<Foundation::UUID> {
    std::size_t operator()(const Foundation::UUID& uuid) const noexcept;
};
