#pragma once

#include "src/Markdown/InlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <optional>
#include <string>

// A double-backtick symbol reference.
class SymbolLink final : public TypedMarkup<SymbolLink, RawMarkupKind::symbolLink>,
                         public virtual InlineMarkup {
  public:
    explicit SymbolLink(MarkupData data) : TypedMarkup(std::move(data)) {}
    // An absent destination is stored as the empty string.
    explicit SymbolLink(std::optional<std::string> destination = std::nullopt);

    const std::optional<std::string>& destination() const;
    // The empty string is stored as absent.
    void setDestination(std::optional<std::string> destination);

    std::string plainText() const override { return "``" + destination().value_or("") + "``"; }
};
