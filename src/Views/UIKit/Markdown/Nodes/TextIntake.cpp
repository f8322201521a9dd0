/*
 * Meters text work per display frame in one process-wide record, which starts over when the
 * display link's last frame time differs from the one recorded. Steps repeats a callback on a
 * display link for work that spans frames, and Ahead queues layout tickets in the order sent, each
 * with the size of its text.
 */
#include "src/Views/UIKit/Markdown/Nodes/TextIntake.hpp"

#include <algorithm>

#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"

namespace {

struct Allowance {
    double frame = -1;
    std::size_t used = 0;
    std::size_t placed = 0;
};

Allowance& allowance() {
    static Allowance a;
    return a;
}

}  // namespace

std::size_t TextIntake::take(std::size_t wanted, std::size_t cost) {
    auto& a = allowance();
    const double frame = UIKit::CADisplayLink::lastFrameTime();
    if (frame != a.frame) a = {frame, 0, 0};
    cost = std::max<std::size_t>(cost, 1);
    // The min keeps the subtraction from wrapping, as small texts can push used past the limit.
    // With 4000 used and a cost of 2, room is 96 / 2 = 48: of 1000 bytes wanted 48 are taken,
    // while 200 wanted (400 at cost) come whole and bring used to 4400.
    const std::size_t room = (bytesPerFrame - std::min(a.used, bytesPerFrame)) / cost;
    // A little text (a table's cell, a word or two) comes whole, whatever the frame has left.
    const std::size_t taken = wanted * cost <= smallBytes ? wanted : std::min(wanted, room);
    a.used += taken * cost;
    return taken;
}

bool TextIntake::place(std::size_t bytes) {
    auto& a = allowance();
    const double frame = UIKit::CADisplayLink::lastFrameTime();
    if (frame != a.frame) a = {frame, 0, 0};
    // The first text of a frame passes at any size; otherwise one over 8192 bytes would never be
    // placed.
    if (a.placed > 0 && a.placed + bytes > placedPerFrame) return false;
    a.placed += bytes;
    return true;
}

TextIntake::Steps::~Steps() {
    stop();
}

void TextIntake::Steps::start(std::function<bool()> step) {
    // While a link runs, a new step is dropped and the old one goes on.
    if (link_) return;
    link_ = UIKit::CADisplayLink::make([this, step = std::move(step)](UIKit::CADisplayLink&) {
        if (!step()) stop();
    });
    link_->addToMainRunLoop();
}

// Also called from inside the link's own callback: the local keeps the link alive until invalidate
// returns, and link_ is already empty by then, so a second call does nothing.
void TextIntake::Steps::stop() {
    if (!link_) return;
    // The run loop holds the link until it is invalidated; the target goes with it.
    const auto link = std::move(link_);
    link->invalidate();
}

bool TextIntake::Ahead::send(UIKit::NSLayoutManager& manager, const UIKit::NSAttributedString& text,
                             std::size_t from) {
    const std::uint64_t ticket = manager.prepareLayout(text, from);
    if (ticket == 0) return false;
    sent_.emplace_back(ticket, text.string().size());
    return true;
}

std::size_t TextIntake::Ahead::ready() {
    // Stops at the first ticket not yet prepared, even when later ones are, so the size handed out
    // follows the order sent.
    while (!sent_.empty() && UIKit::NSLayoutManager::isLayoutPrepared(sent_.front().first)) {
        ready_ = sent_.front().second;
        sent_.pop_front();
    }
    return ready_;
}

void TextIntake::Ahead::reset() {
    // Only tickets still queued are cancelled; ready() has already dropped the finished ones.
    for (const auto& [ticket, bytes] : sent_) UIKit::NSLayoutManager::cancelPreparedLayout(ticket);
    sent_.clear();
    ready_ = 0;
}

void TextIntake::grew(UIKit::UIView& view) {
    UIKit::ViewFlexLayout::markDirty(view);
    view.invalidateIntrinsicContentSize();
    // Only the nearest enclosing table cell is told; a view outside any cell just marks itself.
    for (auto up = view.superview(); up; up = up->superview()) {
        if (auto* cell = dynamic_cast<UIKit::UITableViewCell*>(up.get())) {
            cell->invalidateIntrinsicContentSize();
            return;
        }
    }
}
