#pragma once

#include "src/Markdown/Markup.hpp"

#include <cstddef>
#include <iterator>

// The children of a node, first to last. Each step costs constant work; child values are made on demand.
class MarkupChildren {
  public:
    class Iterator {
      public:
        using value_type = MarkupPtr;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(MarkupPtr parent, MarkupMetadata childMetadata)
            : parent(std::move(parent)), childMetadata(childMetadata) {}

        MarkupPtr operator*() const;
        Iterator& operator++();
        Iterator operator++(int) {
            auto copy = *this;
            ++*this;
            return copy;
        }
        friend bool operator==(const Iterator& iterator, std::default_sentinel_t) {
            return !iterator.parent || iterator.childMetadata.indexInParent >= iterator.parent->childCount();
        }

        MarkupPtr parent;
        MarkupMetadata childMetadata;  // of the next child to hand out
    };

    explicit MarkupChildren(MarkupPtr parent) : parent(std::move(parent)) {}

    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

    MarkupPtr parent;
};

// The children of a node, last to first, with the same identifiers as forward iteration.
class ReversedMarkupChildren {
  public:
    class Iterator {
      public:
        using value_type = MarkupPtr;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(MarkupPtr parent, MarkupMetadata childMetadata)
            : parent(std::move(parent)), childMetadata(childMetadata) {}

        MarkupPtr operator*() const;
        Iterator& operator++();
        Iterator operator++(int) {
            auto copy = *this;
            ++*this;
            return copy;
        }
        friend bool operator==(const Iterator& iterator, std::default_sentinel_t) {
            return !iterator.parent || iterator.childMetadata.indexInParent < 0;
        }

        MarkupPtr parent;
        MarkupMetadata childMetadata;  // of the next child to hand out
    };

    explicit ReversedMarkupChildren(MarkupPtr parent) : parent(std::move(parent)) {}
    explicit ReversedMarkupChildren(const Markup& parent) : parent(parent.boxed()) {}

    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

    MarkupPtr parent;
};
