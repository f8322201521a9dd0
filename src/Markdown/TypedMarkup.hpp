#pragma once

#include "src/Markdown/Markup.hpp"

#include <expected>
#include <memory>

// What every node type shares: its kind, its boxing, and its making from a raw node or from node data.
template <class Derived, RawMarkupKind Kind>
class TypedMarkup : public Markup {
  public:
    static constexpr RawMarkupKind kind = Kind;

    RawMarkupKind markupKind() const final { return Kind; }
    MarkupPtr boxed() const final {
        return std::make_shared<const Derived>(static_cast<const Derived&>(*this));
    }

    // The node over `raw` as the root of a new tree; a raw node of another kind is refused
    // (and takes no root id).
    static std::expected<Derived, RawMarkup::Error> fromRaw(RawMarkupPtr raw) {
        if (raw->data().kind() != Kind)
            return std::unexpected(RawMarkup::Error{raw, std::string(markupTypeName(Kind))});
        return Derived(MarkupData::newRoot(std::move(raw)));
    }

  protected:
    explicit TypedMarkup(MarkupData data) : Markup(std::move(data)) {}

    // A new one-node tree over a raw node this type built itself.
    static MarkupData rootData(RawMarkupData data, std::optional<SourceRange> range,
                               std::span<const RawMarkupPtr> children) {
        return MarkupData::newRoot(RawMarkup::make(std::move(data), std::move(range), children));
    }
};
