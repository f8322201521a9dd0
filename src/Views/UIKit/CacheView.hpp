#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/uikit/UIView.hpp"

// A view kind a pool can configure in one step: it shows one `Model` value.
template <class T>
concept CacheableView = requires(T& view, const typename T::Model& model) {
    view.configure(model);
};

// A pool of views of one kind, reused across the updates of an owner that rebuilds its children
// often (every streamed change of an answer): the k-th child of the kind gets the view that was the
// k-th child of the kind last time, new views are made only when those run out, and views not used
// again are taken out of the view tree. Main thread only.
template <class T>
class CacheView {
  public:
    using Builder = std::function<std::shared_ptr<T>()>;

    // One pass over the pool. Views come out in the order of the previous pass; `finish()` puts
    // the views handed out in place of the old ones.
    class Loader {
      public:
        explicit Loader(CacheView& cache) : cache_(cache) {
            old_.assign(cache.current_.rbegin(), cache.current_.rend());
            new_.reserve(old_.size());
        }
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;

        // The next view of the previous pass, or a new one when they have run out.
        std::shared_ptr<T> dequeue() {
            std::shared_ptr<T> view;
            if (!old_.empty()) {
                view = std::move(old_.back());
                old_.pop_back();
            } else {
                view = cache_.builder_();
            }
            new_.push_back(view);
            return view;
        }

        // The next view, showing `model`.
        template <class Model>
        requires CacheableView<T> && std::convertible_to<const Model&, const typename T::Model&>
            std::shared_ptr<T> load(const Model& model) {
            auto view = dequeue();
            view->configure(model);
            return view;
        }

        // Removes the views not handed out from their superviews and makes the views handed out
        // the pool's current ones. A second call does nothing.
        void finish() {
            if (finished_) return;
            finished_ = true;
            for (const auto& view : old_) view->removeFromSuperview();
            old_.clear();
            cache_.current_ = std::move(new_);
            new_.clear();
        }

        bool finished() const { return finished_; }
        const std::vector<std::shared_ptr<T>>& handedOut() const { return new_; }

      private:
        CacheView& cache_;
        std::vector<std::shared_ptr<T>> old_;  // reversed: the next one is last
        std::vector<std::shared_ptr<T>> new_;
        bool finished_ = false;
    };

    explicit CacheView(Builder builder) : builder_(std::move(builder)) {}
    CacheView(const CacheView&) = delete;
    CacheView& operator=(const CacheView&) = delete;

    Loader loader() { return Loader(*this); }
    const std::vector<std::shared_ptr<T>>& current() const { return current_; }

  private:
    std::vector<std::shared_ptr<T>> current_;
    Builder builder_;
};
