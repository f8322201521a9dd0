#pragma once

#include "src/Pages/Login/Validation/FormChecker.hpp"
#include "src/Pages/Login/Validation/StringBinding.hpp"

#include <optional>

// The verification-code check: exactly six characters, whatever they are. Nothing is written back.
class PassCodeChecker final : public FormChecker {
  public:
    enum class Case { empty, invalid };

    constexpr PassCodeChecker(Case value) : value(value) {}  // NOLINT: a case converts implicitly
    Case value;

    std::string message() const override;
    friend bool operator==(const PassCodeChecker& a, const PassCodeChecker& b) { return a.value == b.value; }

    static constexpr std::size_t length = 6;
    static std::optional<PassCodeChecker> check(const StringBinding& text);
};
