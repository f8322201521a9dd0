#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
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
    // the views handed out in place of the old ones. The first `kept` views of the previous pass
    // stay as they are without being handed out: the pass begins after them.
    class Loader {
      public:
        explicit Loader(CacheView& cache, std::size_t kept = 0)
            : cache_(cache), kept_(std::min(kept, cache.current_.size())) {
            old_.assign(cache.current_.rbegin(), cache.current_.rend() - static_cast<std::ptrdiff_t>(kept_));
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
            if (kept_ == 0) {
                cache_.current_ = std::move(new_);
            } else {
                cache_.current_.resize(kept_);
                cache_.current_.insert(cache_.current_.end(), new_.begin(), new_.end());
            }
            new_.clear();
        }

        bool finished() const { return finished_; }
        const std::vector<std::shared_ptr<T>>& handedOut() const { return new_; }

      private:
        CacheView& cache_;
        std::size_t kept_;
        std::vector<std::shared_ptr<T>> old_;  // reversed: the next one is last
        std::vector<std::shared_ptr<T>> new_;
        bool finished_ = false;
    };

    explicit CacheView(Builder builder) : builder_(std::move(builder)) {}
    CacheView(const CacheView&) = delete;
    CacheView& operator=(const CacheView&) = delete;

    Loader loader(std::size_t kept = 0) { return Loader(*this, kept); }
    const std::vector<std::shared_ptr<T>>& current() const { return current_; }

  private:
    std::vector<std::shared_ptr<T>> current_;
    Builder builder_;
};
