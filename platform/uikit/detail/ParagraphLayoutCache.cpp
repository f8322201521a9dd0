/*
 * Keeps shaped layouts in two process-wide stores behind static functions: a keyed store in order
 * of use, and a short list of paragraphs still growing. Both hold raw pointers, so each entry owns
 * one reference, taken when it is kept and given back through ShapingWorker::unref when it is
 * evicted, replaced or cleared. Both stores are built on first use, after the worker's lock.
 */
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"

#include <pango/pango.h>

#include "platform/uikit/detail/ShapingWorker.hpp"

#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace UIKit::detail {

namespace {

// Bounds what the kept layouts hold: a few screens of prose, or a long code block of short lines.
constexpr std::size_t kMaxParagraphLayouts = 16384;
// Counts key bytes only, 8388608 in total; the layouts' own memory is not measured.
constexpr std::size_t kMaxParagraphKeyBytes = 8 << 20;

class ParagraphLayouts {
  public:
    // Layouts the shaping worker made go under its lock, made first so that it outlives them.
    ParagraphLayouts() { ShapingWorker::lock(); }
    ~ParagraphLayouts() { clear(); }

    void clear() {
        for (auto& entry : order_) ShapingWorker::unref(entry.second);
        order_.clear();
        index_.clear();
        bytes_ = 0;
    }

    PangoLayout* find(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        // Splicing moves the node to the front without invalidating the iterator index_ holds for
        // it.
        order_.splice(order_.begin(), order_, found->second);
        return static_cast<PangoLayout*>(g_object_ref(found->second->second));
    }

    void keep(const std::string& key, PangoLayout* layout) {
        // A key over 2097152 bytes, a quarter of the budget, is not kept, so one huge paragraph
        // cannot push out most others. A key already present keeps its old layout and its place in
        // the order.
        if (key.size() > kMaxParagraphKeyBytes / 4 || index_.count(key)) return;
        order_.emplace_front(key, static_cast<PangoLayout*>(g_object_ref(layout)));
        index_.emplace(key, order_.begin());
        bytes_ += key.size();
        while (order_.size() > kMaxParagraphLayouts || bytes_ > kMaxParagraphKeyBytes) {
            auto& last = order_.back();
            bytes_ -= last.first.size();
            // The key is read from the list node, so the node must go last.
            index_.erase(last.first);
            ShapingWorker::unref(last.second);
            order_.pop_back();
        }
    }

    std::size_t count() const { return order_.size(); }

  private:
    using Entry = std::pair<std::string, PangoLayout*>;
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

// Made after the worker's lock, so that the lock outlives the layouts.
struct GrownParagraphs : ParagraphLayoutCache::GrownList {
    // The base is built before any constructor body runs, so the comma expression calls lock()
    // first and then passes 8 as the limit.
    GrownParagraphs() : GrownList((ShapingWorker::lock(), 8)) {}
};

GrownParagraphs& grownParagraphLayouts() {
    static GrownParagraphs grown;
    return grown;
}

ParagraphLayouts& paragraphLayouts() {
    static ParagraphLayouts layouts;
    return layouts;
}

void release(ParagraphLayoutCache::Grown& grown) {
    for (auto& part : grown.parts) ShapingWorker::unref(part.layout);
    grown.parts.clear();
}

}  // namespace

void ParagraphLayoutCache::GrownList::keep(Grown grown, const Grown* grewFrom) {
    // References come first: a grown paragraph can share layouts with the one it replaces, and
    // releasing that one first could free them.
    for (auto& part : grown.parts) g_object_ref(part.layout);
    // The paragraph it grew from is done with.
    std::erase_if(order_, [&](Grown& old) {
        // grewFrom is matched by address, so it must point into this list.
        const bool done = &old == grewFrom || (old.settings == grown.settings && old.text == grown.text &&
                                               old.attributes == grown.attributes);
        if (done) release(old);
        return done;
    });
    order_.push_front(std::move(grown));
    while (order_.size() > most_) {
        release(order_.back());
        order_.pop_back();
    }
}

// The pointers lead into list nodes and hold until keep or clear removes that entry.
std::vector<const ParagraphLayoutCache::Grown*> ParagraphLayoutCache::GrownList::all() const {
    std::vector<const Grown*> out;
    for (const auto& grown : order_) out.push_back(&grown);
    return out;
}

void ParagraphLayoutCache::GrownList::clear() {
    for (auto& grown : order_) release(grown);
    order_.clear();
}

PangoLayout* ParagraphLayoutCache::find(const std::string& key) {
    return paragraphLayouts().find(key);
}

void ParagraphLayoutCache::keep(const std::string& key, PangoLayout* layout) {
    paragraphLayouts().keep(key, layout);
}

std::size_t ParagraphLayoutCache::count() {
    return paragraphLayouts().count();
}

void ParagraphLayoutCache::clear() {
    paragraphLayouts().clear();
    grownParagraphLayouts().clear();
}

void ParagraphLayoutCache::keepGrown(Grown grown, const Grown* grewFrom) {
    grownParagraphLayouts().keep(std::move(grown), grewFrom);
}

std::vector<const ParagraphLayoutCache::Grown*> ParagraphLayoutCache::grownParagraphs() {
    return grownParagraphLayouts().all();
}

}  // namespace UIKit::detail
