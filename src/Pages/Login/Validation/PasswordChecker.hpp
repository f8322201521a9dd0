#pragma once

#include "src/Pages/Login/Validation/FormChecker.hpp"
#include "src/Pages/Login/Validation/StringBinding.hpp"

#include <optional>

// The password check: 8 to 50 characters, with no rule on their kinds. Nothing is written back.
class PasswordChecker final : public FormChecker {
  public:
    enum class Case { empty, invalid };

    constexpr PasswordChecker(Case value) : value(value) {}  // NOLINT: a case converts implicitly
    Case value;

    std::string message() const override;
    friend bool operator==(const PasswordChecker& a, const PasswordChecker& b) { return a.value == b.value; }

    static constexpr std::size_t minimumLength = 8;
    static constexpr std::size_t maximumLength = 50;
    static std::optional<PasswordChecker> check(const StringBinding& text);
};
