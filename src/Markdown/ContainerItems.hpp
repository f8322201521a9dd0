#pragma once

#include "src/Markdown/Markup.hpp"

#include <cstddef>
#include <iterator>
#include <memory>

// The children of a container, first to last, each viewed as an `Item` (a node protocol or a node type) and
// made only when it is reached. A child of another kind, which only an unchecked edit can put there, is
// passed over rather than handed out as something it is not.
template <class Item>
class ContainerItems {
  public:
    using Element = std::shared_ptr<const Item>;

    class Iterator {
      public:
        using value_type = Element;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(MarkupChildren::Iterator child) : child_(std::move(child)) { settle(); }

        const Element& operator*() const { return current_; }
        Iterator& operator++() {
            ++child_;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& iterator, std::default_sentinel_t) {
            return !iterator.current_;
        }

      private:
        void settle() {
            current_.reset();
            for (; !(child_ == std::default_sentinel); ++child_) {
                auto child = *child_;
                if (const auto* item = child->template as<Item>()) {
                    current_ = Element(std::move(child), item);
                    return;
                }
            }
        }

        MarkupChildren::Iterator child_;
        Element current_;
    };

    explicit ContainerItems(MarkupPtr container) : children_(std::move(container)) {}

    Iterator begin() const { return Iterator(children_.begin()); }
    std::default_sentinel_t end() const { return {}; }

  private:
    MarkupChildren children_;
};
