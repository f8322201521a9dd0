#pragma once

#include "platform/json/JSONNode.hpp"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What every business-code type is: a struct over one integer that accepts every value and decodes
// from one JSON integer, with the list of its codes that are normal outcomes (no
// "http_request_biz_failure" report for them).
template <class C>
concept VTBizCode = requires(const C code, std::int64_t raw, const Foundation::JSONNode& node) {
    {C(raw)};
    { code.rawValue } -> std::convertible_to<std::int64_t>;
    { C::nonFailureCodes() } -> std::convertible_to<std::span<const std::int64_t>>;
    { C::decode(node) } -> std::same_as<C>;
};

// How one business-code type shows its codes: per code a key, or a format filled with the code,
// and a fallback for every other code. Codes in `silent` show nothing.
struct BizCodeToastTable {
    enum class Form { key, format };
    struct Entry {
        std::int64_t code;
        std::string_view key;
        Form form = Form::key;
    };
    std::span<const std::int64_t> silent;
    std::span<const Entry> entries;
    std::string_view fallbackKey;
    Form fallbackForm = Form::key;

    // The toast text for a code, or none.
    std::optional<std::string> text(std::int64_t code) const;
    // Shows it as an info toast without a second line, main thread. Nothing without a toast window.
    void show(std::int64_t code) const;
};

// One business-code type, described by `Spec`: `nonFailure` (span of codes), optionally `toasts`
// (a BizCodeToastTable) and `known` (the endpoint's known set, for the known-code split).
template <class Spec>
struct BizCodeType {
    std::int64_t rawValue = 0;

    constexpr BizCodeType() = default;
    constexpr explicit BizCodeType(std::int64_t raw) : rawValue(raw) {}

    static std::span<const std::int64_t> nonFailureCodes() { return Spec::nonFailure; }
    static BizCodeType decode(const Foundation::JSONNode& node) {
        return BizCodeType(node.as<std::int64_t>());
    }

    void showToast() const requires requires { Spec::toasts; }
    { Spec::toasts.show(rawValue); }
    std::optional<std::string> toastText() const requires requires { Spec::toasts; }
    { return Spec::toasts.text(rawValue); }

    // Whether the endpoint knows this code; compared as unsigned, so a negative code is never known.
    static bool isKnown(std::int64_t code) requires requires { Spec::known; }
    {
        for (const auto known : Spec::known) {
            if (static_cast<std::uint64_t>(known) == static_cast<std::uint64_t>(code)) return true;
        }
        return false;
    }

    friend constexpr bool operator==(BizCodeType, BizCodeType) = default;
};

namespace BizCodeLists {
inline constexpr std::int64_t zero[] = {0};
}
