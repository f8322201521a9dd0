#include "platform/uikit/LayoutEngine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

namespace {

// The keyboard guide spans the bottom of the view: what the keyboard covers of it, and at least
// the part below the safe area.
UIEdgeInsets keyboardGuideInsets(const UIView& view) {
    const CGRect b = view.bounds();
    CGFloat covered = view.safeAreaInsets().bottom;
    if (UIKeyboard::isVisible() && view.window()) {
        const CGRect keyboard = view.convertRectFrom(UIKeyboard::frame(), nullptr);
        covered = std::max(covered, b.maxY() - keyboard.minY());
    }
    covered = std::clamp<CGFloat>(covered, 0, b.size.height);
    return UIEdgeInsets{b.size.height - covered, 0, 0, 0};
}

// A view's content size at the required priority is held just below required: it gives way to the
// constraints the code set (a fixed 20-point icon button whose own content is empty, a 50-point
// button around a 40-point title) instead of breaking one of them, and outweighs every optional one.
constexpr double requiredContentSizePriority = 999.5;

// What a guide of the view keeps out of its bounds.
UIEdgeInsets guideInset(const UIView& v, const UILayoutGuide& g) {
    switch (g.kind()) {
        case UILayoutGuide::Kind::safeArea: return v.safeAreaInsets();
        case UILayoutGuide::Kind::keyboard: return keyboardGuideInsets(v);
        case UILayoutGuide::Kind::scrollFrame:
        case UILayoutGuide::Kind::scrollContent:
        case UILayoutGuide::Kind::plain: return {};
        default: break;
    }
    // Added as insets, not read back from the rectangle they cut: a view still smaller than its
    // margins (before its first solve) would get a turned-over rectangle, and its guide a place
    // that changes with every round.
    UIEdgeInsets in = v.layoutMargins();
    if (v.insetsLayoutMarginsFromSafeArea()) {
        const UIEdgeInsets safe = v.safeAreaInsets();
        in = {in.top + safe.top, in.left + safe.left, in.bottom + safe.bottom, in.right + safe.right};
    }
    return in;
}

enum Kind { kUser = 0, kFixX, kFixY, kFixW, kFixH, kHugW, kResistW, kHugH, kResistH, kGuideX, kGuideY, kGuideW, kGuideH, kTargetW, kTargetH };

}  // namespace

// Builds what one tree (or one subtree for fitting) asks of the solver into `wantedConstraints`, which
// may hold the last pass's entries: an entry asked for again with the same terms is only marked as seen.
class LayoutEngine::Collector {
public:
    Collector(UIView& root, UIView* freeView, std::map<LayoutEngine::Key, LayoutEngine::Wanted>& wanted,
              unsigned pass)
        : wantedConstraints(wanted), pass_(pass), root_(root), freeView_(freeView) {}

    std::map<LayoutEngine::Key, LayoutEngine::Wanted>& wantedConstraints;
    std::set<UIView*> views;
    std::set<UILayoutGuide*> guides;
    // Views whose bounds origin a constraint was read against.
    std::set<UIView*> origins;
    // The constraints that read each of those origins, by key.
    std::map<UIView*, std::vector<LayoutEngine::Key>> originReaders;

    void collect() {
        if (freeView_) views.insert(freeView_);
        visit(root_);
        // Involving a view may involve its guides' owners and chains; iterate until stable.
        std::size_t before = 0;
        do {
            before = views.size() + guides.size();
            for (auto* g : std::vector<UILayoutGuide*>(guides.begin(), guides.end())) involveGuide(*g);
        } while (views.size() + guides.size() != before);
        for (auto* v : views) addViewSpecs(*v);
    }

    // A constraint `sum of terms + constant (relation) 0`; terms are gathered with term() first.
    void term(const Layout::Variable& variable, double coefficient) { terms_.push_back({&variable, coefficient}); }
    void add(LayoutEngine::Key key, double constant, Layout::Relation rel, double priority, const char* what,
             const LayoutItem* item, const NSLayoutConstraint* constraint = nullptr) {
        auto [it, inserted] = wantedConstraints.try_emplace(key);
        LayoutEngine::Wanted& s = it->second;
        s.pass = pass_;
        s.what = what;
        s.item = item;
        s.constraint = constraint;
        const auto same = [](const Layout::Expression::Term& held, const PendingTerm& fresh) {
            return held.coefficient == fresh.coefficient && held.variable == *fresh.variable;
        };
        if (inserted || s.constant != constant || s.relation != rel || s.priority != priority ||
            !std::equal(s.terms.begin(), s.terms.end(), terms_.begin(), terms_.end(), same)) {
            s.terms.clear();
            for (const auto& t : terms_) s.terms.push_back({*t.variable, t.coefficient});
            s.constant = constant;
            s.relation = rel;
            s.priority = priority;
            s.changed = true;
        }
        terms_.clear();
        if (constraint)
            for (auto* v : originsRead_) originReaders[v].push_back(key);
        originsRead_.clear();
    }
    // Not asked for by this pass (unless asked for again later in it).
    void drop(LayoutEngine::Key key) {
        auto it = wantedConstraints.find(key);
        if (it != wantedConstraints.end()) it->second.pass = pass_ - 1;
    }

private:
    struct PendingTerm {
        const Layout::Variable* variable;  // the item's own, alive through the pass
        double coefficient;
    };
    std::vector<PendingTerm> terms_;
    // The views whose bounds origins the constraint being gathered reads.
    std::vector<UIView*> originsRead_;
    const unsigned pass_;

    void readOrigin(UIView* v) {
        origins.insert(v);
        originsRead_.push_back(v);
    }

    // Subtrees without constraints add nothing.
    void visit(UIView& v) {
        for (const auto& c : v.constraints()) addUser(*c);
        for (const auto& s : v.subviews())
            if (s->subtreeInLayoutEngine_) visit(*s);
    }

    static UIView* anchorView(LayoutItem* item) {
        if (auto* v = item->asView()) return v;
        return item->layoutContainer();
    }

    bool inScope(UIView* v) const {
        for (UIView* p = v; p; p = p->superviewPointer())
            if (p == &root_) return true;
        return false;
    }

    static int depth(UIView* v) {
        int d = 0;
        for (; v; v = v->superviewPointer()) ++d;
        return d;
    }

    static UIView* commonAncestor(UIView* a, UIView* b) {
        if (!b) return a;
        int da = depth(a), db = depth(b);
        for (; da > db; --da) a = a->superviewPointer();
        for (; db > da; --db) b = b->superviewPointer();
        while (a != b) {
            a = a->superviewPointer();
            b = b->superviewPointer();
        }
        return a;
    }

    void involve(UIView* v) { views.insert(v); }
    void involveGuide(UILayoutGuide& g) {
        if (auto* owner = g.owningView()) involve(owner);
    }

    enum class Axis { none, x, y };

    // Adds `factor` times the origin of P's bounds space expressed in C's space along `axis`; false
    // when C is not above P.
    bool spaceOffset(UIView* p, UIView* c, Axis axis, double factor, double& constant) {
        for (; p && p != c; p = p->superviewPointer()) {
            involve(p);
            const auto& vars = p->layoutVariables();
            if (axis != Axis::none) readOrigin(p);
            if (axis == Axis::x) {
                term(vars.x, factor);
                constant = constant - p->bounds().origin.x;
            } else if (axis == Axis::y) {
                term(vars.y, factor);
                constant = constant - p->bounds().origin.y;
            }
        }
        return p == c;
    }

    // Adds `factor` times an attribute of an item in C's coordinates; its constant (unscaled) goes to
    // `constant`.
    bool attribute(LayoutItem* item, NSLayoutAttribute a, UIView* c, double factor, double& constant) {
        const auto& vars = item->layoutVariables();
        UIView* view = item->asView();
        Axis axis = Axis::none;
        double width = 0, height = 0;
        bool known = true;
        switch (a) {
            case NSLayoutAttribute::left:
            case NSLayoutAttribute::leading: axis = Axis::x; break;
            case NSLayoutAttribute::right:
            case NSLayoutAttribute::trailing: axis = Axis::x; width = 1; break;
            case NSLayoutAttribute::centerX: axis = Axis::x; width = 0.5; break;
            case NSLayoutAttribute::width: width = 1; break;
            case NSLayoutAttribute::top:
            case NSLayoutAttribute::firstBaseline: axis = Axis::y; break;
            case NSLayoutAttribute::bottom:
            case NSLayoutAttribute::lastBaseline: axis = Axis::y; height = 1; break;
            case NSLayoutAttribute::centerY: axis = Axis::y; height = 0.5; break;
            case NSLayoutAttribute::height: height = 1; break;
            case NSLayoutAttribute::notAnAttribute: known = false; break;
        }
        if (view == c) {
            involve(c);
            if (axis != Axis::none) readOrigin(c);
            if (axis == Axis::x) constant += c->bounds().origin.x;
            else if (axis == Axis::y) constant += c->bounds().origin.y;
        } else {
            if (view) involve(view);
            else guides.insert(static_cast<UILayoutGuide*>(item));
            if (axis == Axis::x) term(vars.x, factor);
            else if (axis == Axis::y) term(vars.y, factor);
            if (!spaceOffset(item->layoutContainer(), c, axis, factor, constant)) return false;
        }
        if (!known) return false;
        if (width != 0) term(vars.width, width * factor);
        if (height != 0) term(vars.height, height * factor);
        if (a == NSLayoutAttribute::firstBaseline) constant = constant + (view ? view->firstBaselineOffsetFromTop() : 0.0);
        if (a == NSLayoutAttribute::lastBaseline) constant = constant - (view ? view->lastBaselineOffsetFromBottom() : 0.0);
        return true;
    }

    void addUser(const NSLayoutConstraint& c) {
        LayoutItem* first = c.firstItem();
        LayoutItem* second = c.secondItem();
        if (!first) return;
        UIView* a = anchorView(first);
        UIView* b = second ? anchorView(second) : nullptr;
        if (!a || (second && !b)) return;
        UIView* host = commonAncestor(a, b);
        if (!host || !inScope(host)) return;
        if (!first->asView()) guides.insert(static_cast<UILayoutGuide*>(first));
        if (second && !second->asView()) guides.insert(static_cast<UILayoutGuide*>(second));
        terms_.clear();
        originsRead_.clear();
        double lhs = 0, rhs = 0;
        if (!attribute(first, c.firstAttribute(), host, 1, lhs)) return;
        if (second) {
            if (!attribute(second, c.secondAttribute(), host, -c.multiplier(), rhs)) return;
            rhs = rhs * c.multiplier() + c.constant();
        } else {
            rhs = c.constant();
        }
        const Layout::Relation rel = c.relation() == NSLayoutRelation::equal ? Layout::Relation::equal
                                     : c.relation() == NSLayoutRelation::lessThanOrEqual ? Layout::Relation::lessOrEqual
                                                                                          : Layout::Relation::greaterOrEqual;
        add({&c, kUser}, lhs - rhs, rel, c.priority(), "", nullptr, &c);
    }

    void fix(const LayoutItem* who, int kind, const Layout::Variable& var, double value, const char* what) {
        term(var, 1);
        add({who, kind}, -value, Layout::Relation::equal, 1000, what, who);
    }

public:
    // Gathers one user constraint again, as a pass would.
    void regather(const NSLayoutConstraint& c) { addUser(c); }

    // Views whose intrinsic size depends on their width (multi-line text); their intrinsic sizes are
    // left to the caller, which measures them in two passes.
    std::vector<UIView*> widthDependent;

    // The hugging and compression constraints of a view, from its intrinsic size now.
    void addIntrinsicSpecs(UIView& v) {
        const auto& vars = v.layoutVariables();
        const CGSize size = v.intrinsicContentSize();
        const auto set = [&](int kind, const Layout::Variable& var, CGFloat value, Layout::Relation relation,
                             UILayoutPriority priority, const char* what) {
            if (value == UIViewNoIntrinsicMetric) {
                drop({&v, kind});
                return;
            }
            term(var, 1);
            add({&v, kind}, -value, relation,
                priority >= UILayoutPriorityRequired ? requiredContentSizePriority : priority, what, &v);
        };
        const auto h = UILayoutConstraintAxis::horizontal;
        const auto vert = UILayoutConstraintAxis::vertical;
        set(kHugW, vars.width, size.width, Layout::Relation::lessOrEqual, v.contentHuggingPriority(h),
            "hugging width");
        set(kResistW, vars.width, size.width, Layout::Relation::greaterOrEqual,
            v.contentCompressionResistancePriority(h), "compression width");
        set(kHugH, vars.height, size.height, Layout::Relation::lessOrEqual, v.contentHuggingPriority(vert),
            "hugging height");
        set(kResistH, vars.height, size.height, Layout::Relation::greaterOrEqual,
            v.contentCompressionResistancePriority(vert), "compression height");
    }

private:
    void addViewSpecs(UIView& v) {
        const auto& vars = v.layoutVariables();
        const bool free = &v == freeView_;
        if (v.translatesAutoresizingMaskIntoConstraints() && !free) {
            // The view keeps the frame it was given.
            const CGRect f = v.frame();
            fix(&v, kFixX, vars.x, f.origin.x, "autoresizing x");
            fix(&v, kFixY, vars.y, f.origin.y, "autoresizing y");
            fix(&v, kFixW, vars.width, f.size.width, "autoresizing width");
            fix(&v, kFixH, vars.height, f.size.height, "autoresizing height");
        } else if (v.intrinsicContentSizeDependsOnWidth()) {
            widthDependent.push_back(&v);
        } else {
            addIntrinsicSpecs(v);
        }
        for (const auto& g : v.layoutGuides()) {
            if (g->kind() == UILayoutGuide::Kind::plain || !guides.count(g.get())) continue;
            if (g->kind() == UILayoutGuide::Kind::scrollContent) {
                // Content starts at the origin of the content space; its size is the content's.
                fix(g.get(), kGuideX, g->layoutVariables().x, 0, "content guide x");
                fix(g.get(), kGuideY, g->layoutVariables().y, 0, "content guide y");
                continue;
            }
            const UIEdgeInsets in = guideInset(v, *g);
            const auto& gv = g->layoutVariables();
            const LayoutItem* who = g.get();
            fix(who, kGuideX, gv.x, v.bounds().origin.x + in.left, "guide x");
            fix(who, kGuideY, gv.y, v.bounds().origin.y + in.top, "guide y");
            term(gv.width, 1);
            term(vars.width, -1);
            add({who, kGuideW}, in.left + in.right, Layout::Relation::equal, 1000, "guide width", who);
            term(gv.height, 1);
            term(vars.height, -1);
            add({who, kGuideH}, in.top + in.bottom, Layout::Relation::equal, 1000, "guide height", who);
        }
    }

    UIView& root_;
    UIView* freeView_;
};

namespace {

std::vector<LayoutEngine::Term> shape(const std::vector<Layout::Expression::Term>& terms) {
    std::map<std::uint64_t, double> sum;
    for (const auto& t : terms) sum[t.variable.id()] += t.coefficient;
    std::vector<LayoutEngine::Term> r;
    for (auto [id, c] : sum)
        if (std::abs(c) > 1e-9) r.push_back({id, c});
    return r;
}

int gConstraintGeneration = 0;
// Starts above 0, which marks an engine that has not settled.
std::uint64_t gInputGeneration = 1;
std::uint64_t gSolves = 0;
std::uint64_t gFittings = 0;
std::uint64_t gMovedSolves = 0;
std::uint64_t gViewsChecked = 0;

// Whether setting the solved frame again would leave the view as it is: its centre, and its size
// where no transform turns or scales it. frame() of a transformed view is the box around it, never
// the solved frame, and a centre rebuilt from a frame may differ from it in the last bit.
// Whether the view's guides that follow insets (safe area, margins, keyboard) lie as `kept` recorded
// them, in order; asked of every solved view at every pass, so it keeps no list of its own.
bool guidesAsKept(const UIView& view, const std::vector<UIEdgeInsets>& kept) {
    std::size_t i = 0;
    for (const auto& g : view.layoutGuides()) {
        if (g->kind() == UILayoutGuide::Kind::plain) continue;
        if (i == kept.size() || guideInset(view, *g) != kept[i]) return false;
        ++i;
    }
    return i == kept.size();
}

bool standsAt(const UIView& view, const CGRect& solved) {
    const CGRect f = solved.standardized();
    if (view.center() != CGPoint{f.midX(), f.midY()}) return false;
    return !view.transform().isIdentity() || view.bounds().size == f.size;
}
}  // namespace

std::string LayoutEngine::Wanted::description() const {
    if (constraint) return constraint->description();
    const char* rel = relation == Layout::Relation::equal          ? "=="
                      : relation == Layout::Relation::lessOrEqual ? "<="
                                                                   : ">=";
    char buffer[64];
    // One term: the item's own value (a fixed frame, an intrinsic size); a guide's size follows its owner's.
    if (terms.size() == 1)
        std::snprintf(buffer, sizeof buffer, " %s %g", rel, -constant / terms.front().coefficient);
    else
        std::snprintf(buffer, sizeof buffer, " %s its view's less %g", rel, constant);
    std::string s = layoutItemName(item) + " " + what + buffer;
    if (priority < 1000) {
        std::snprintf(buffer, sizeof buffer, " @%g", priority);
        s += buffer;
    }
    return s;
}

bool LayoutEngine::Wanted::sameShape(const Wanted& o) const {
    if (relation != o.relation || priority != o.priority) return false;
    // Mostly the very terms of the last pass: no need to sum them up.
    const auto sameTerm = [](const Layout::Expression::Term& a, const Layout::Expression::Term& b) {
        return a.variable.id() == b.variable.id() && a.coefficient == b.coefficient;
    };
    if (std::equal(terms.begin(), terms.end(), o.terms.begin(), o.terms.end(), sameTerm)) return true;
    return shape(terms) == shape(o.terms);
}

void LayoutEngine::noteConstraintsChanged() {
    ++gConstraintGeneration;
    ++gInputGeneration;
}
void LayoutEngine::noteInputsChanged() { ++gInputGeneration; }
void LayoutEngine::noteInputsOf(const UIView& view) {
    if (view.subtreeInLayoutEngine_) ++gInputGeneration;
}
std::uint64_t LayoutEngine::inputGeneration() { return gInputGeneration; }
std::uint64_t LayoutEngine::solveCount() { return gSolves; }
std::uint64_t LayoutEngine::fittingCount() { return gFittings; }
std::uint64_t LayoutEngine::movedSolveCount() { return gMovedSolves; }
std::uint64_t LayoutEngine::viewsCheckedCount() { return gViewsChecked; }

std::vector<UIEdgeInsets> LayoutEngine::guideInsets(const UIView& view) {
    std::vector<UIEdgeInsets> insets;
    for (const auto& g : view.layoutGuides())
        if (g->kind() != UILayoutGuide::Kind::plain) insets.push_back(guideInset(view, *g));
    return insets;
}

LayoutEngine::Quiet LayoutEngine::quietNow() {
    const UIScreen& screen = UIScreen::main();
    return {UIView::placeChangeCount(), screen.size, screen.safeAreaInsets};
}

void LayoutEngine::noteSettled(std::uint64_t since) {
    seen_.clear();
    settledAt_ = 0;
    settledQuiet_.reset();
    placedQuiet_.reset();
    if (since != gInputGeneration) return;
    // The views solved are those whose frames, bounds and guides the pass read (the ones on the way
    // from an item up to its constraint's view among them).
    seen_.reserve(lastViews_.size());
    for (auto* v : lastViews_) {
        // A scroll view's offset counts only where a constraint was read against it.
        const CGRect b = v->bounds();
        bool origin = lastOrigins_.count(v) > 0;
        // A guide's place is read from the bounds origin too.
        for (const auto& g : v->layoutGuides())
            if (g->kind() != UILayoutGuide::Kind::plain && g->kind() != UILayoutGuide::Kind::scrollContent &&
                lastGuides_.count(g.get()))
                origin = true;
        // Only a view that keeps the frame it was given has its frame read.
        const CGRect f = v->translatesAutoresizingMaskIntoConstraints() ? v->frame() : CGRect{};
        seen_.push_back({v, f, origin ? b : CGRect{}, origin, guideInsets(*v)});
    }
    settledAt_ = since;
}

void LayoutEngine::placeMovedViews() {
    const Quiet now = quietNow();
    if (placedQuiet_ == now) return;
    bool moved = false;
    gViewsChecked += seen_.size();
    for (const auto& s : seen_) {
        UIView& v = *s.view;
        if (v.translatesAutoresizingMaskIntoConstraints() || !v.solvedFrame()) continue;
        if (standsAt(v, *v.solvedFrame())) continue;
        moved = true;
        if (auto* p = v.superviewPointer()) p->setNeedsLayout();
        else v.setFrame(*v.solvedFrame());
    }
    if (moved) placedQuiet_.reset();
    else placedQuiet_ = now;
}

bool LayoutEngine::settled() const {
    if (settledAt_ != gInputGeneration) return false;
    const Quiet now = quietNow();
    if (settledQuiet_ == now) return true;
    // None of these views is gone: a view in the solver's care that goes notes it.
    gViewsChecked += seen_.size();
    for (const auto& s : seen_) {
        const UIView& v = *s.view;
        if ((v.translatesAutoresizingMaskIntoConstraints() ? v.frame() : CGRect{}) != s.frame ||
            (s.origin ? v.bounds() : CGRect{}) != s.bounds || !guidesAsKept(v, s.guides))
            return false;
    }
    settledQuiet_ = now;
    return true;
}

bool LayoutEngine::anyActiveConstraints() { return gConstraintGeneration > 0; }
int LayoutEngine::generation() { return gConstraintGeneration; }

bool LayoutEngine::add(const Key& key, const Wanted& wanted) {
    Layout::Constraint c(Layout::Expression(wanted.terms, wanted.constant), wanted.relation, Layout::Expression(0),
                         std::clamp(wanted.priority, 1.0, 1000.0));
    Held h{wanted, std::nullopt};
    const bool accepted = solver_.addConstraint(c).has_value();
    if (accepted) {
        h.constraint = c;
        refused_.erase(key);
    } else {
        refused_.insert(key);
    }
    held_.insert_or_assign(key, std::move(h));
    return accepted;
}

void LayoutEngine::removeHeld(std::map<Key, Held>::iterator found) {
    if (found->second.constraint) (void)solver_.removeConstraint(*found->second.constraint);
    refused_.erase(found->first);
    reported_.erase(found->first);
    held_.erase(found);
}

bool LayoutEngine::sync(std::map<Key, Wanted>& desired, unsigned pass) {
    bool touched = false;
    std::vector<std::pair<const Key, Wanted>*> changed;
    for (auto it = desired.begin(); it != desired.end();) {
        if (it->second.pass != pass) {
            if (auto found = held_.find(it->first); found != held_.end()) {
                removeHeld(found);
                touched = true;
            }
            it = desired.erase(it);
            continue;
        }
        if (it->second.changed) changed.push_back(&*it);
        ++it;
    }
    // Everything replaced leaves the solver before anything new goes in: a key can come back for
    // another constraint (a new one made where a dropped one was freed), and the new one must not
    // meet the one it replaces, still held under a key looked at later.
    std::vector<std::pair<const Key, Wanted>*> updated, added;
    for (auto* entry : changed) {
        entry->second.changed = false;
        const auto found = held_.find(entry->first);
        if (found == held_.end()) {
            added.push_back(entry);
        } else if (!found->second.wanted.sameShape(entry->second)) {
            removeHeld(found);
            touched = true;
            added.push_back(entry);
        } else if (found->second.wanted.constant != entry->second.constant) {
            updated.push_back(entry);
        }
    }
    for (auto* entry : updated) {
        touched = true;
        const auto found = held_.find(entry->first);
        Held& h = found->second;
        if (h.constraint && solver_.updateConstant(*h.constraint, entry->second.constant)) {
            h.wanted = entry->second;
            continue;
        }
        removeHeld(found);
        added.push_back(entry);
    }
    // Required constraints go in before optional ones, so a conflict breaks the optional side.
    std::stable_sort(added.begin(), added.end(), [](auto* a, auto* b) { return a->second.priority > b->second.priority; });
    const std::set<Key> refusedBefore = refused_;
    for (auto* entry : added) {
        touched = true;
        (void)add(entry->first, entry->second);
    }
    // What was refused before may fit now: the frame it met may have been one a view had before
    // its controller sized it. Refused again, it stays out until the solver changes once more.
    if (touched) {
        for (const Key& key : refusedBefore) {
            const auto found = held_.find(key);
            if (found == held_.end() || found->second.constraint) continue;
            const Wanted wanted = found->second.wanted;
            (void)add(key, wanted);
        }
    }
    return touched;
}

void LayoutEngine::reportRefused() {
    for (const Key& key : refused_) {
        if (!reported_.insert(key).second) continue;
        Foundation::log(Foundation::LogLevel::warning,
                        "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking "
                        "constraint " + held_.at(key).wanted.description());
    }
    // A constraint that got in again is reported anew when it is refused again.
    std::erase_if(reported_, [&](const Key& key) { return !refused_.count(key); });
}

// Text that wraps is measured as the platform's layout does it: first at its natural width, which
// the constraints then cut to what they allow, then at that width. So its size never depends on the
// width of an earlier pass (a label that once held a short text would wrap a long one at that width,
// and a view that hugs it would never widen it).
template <class Sync, class WidthOf>
void LayoutEngine::measureWidthDependentViews(Collector& collector, Sync sync, WidthOf widthOf) {
    if (collector.widthDependent.empty()) {
        sync();
        return;
    }
    for (auto* v : collector.widthDependent) {
        v->layoutWidthHint_ = 0;
        collector.addIntrinsicSpecs(*v);
    }
    sync();
    for (auto* v : collector.widthDependent) {
        v->layoutWidthHint_ = std::max<CGFloat>(0, widthOf(*v));
        collector.addIntrinsicSpecs(*v);
    }
    sync();
}

// Views that left the engine's care keep their last frame but are no longer moved. Only subtrees
// marked as in the engine's care can hold a solved frame; the marks of those that hold neither a
// solved frame nor a constraint any more are cleared on the way back up.
bool LayoutEngine::clearSolvedFrames(UIView& v, const std::set<UIView*>& solved) {
    if (!solved.count(&v)) v.solvedFrame_.reset();
    bool kept = v.solvedFrame_.has_value() || !v.constraints_.empty();
    for (const auto& s : v.subviews_)
        if (s->subtreeInLayoutEngine_ && clearSolvedFrames(*s, solved)) kept = true;
    v.subtreeInLayoutEngine_ = kept;
    return kept;
}

// A pass after one that settled, where nothing was noted since and only the fixed frames and bounds
// origins it read have moved (a row that grew, a list that scrolled), changes just the constants
// that read them; the tree is not collected again. Empty when a whole pass is needed.
std::optional<bool> LayoutEngine::updateMoved() {
    if (settledAt_ == 0 || settledAt_ != gInputGeneration || !refused_.empty()) return std::nullopt;
    std::vector<std::pair<Key, double>> fixed;
    std::vector<const NSLayoutConstraint*> reread;
    for (const auto& s : seen_) {
        UIView& v = *s.view;
        if (!guidesAsKept(v, s.guides)) return std::nullopt;
        if (v.translatesAutoresizingMaskIntoConstraints()) {
            const CGRect f = v.frame();
            if (f != s.frame) {
                const LayoutItem* item = &v;
                fixed.push_back({{item, kFixX}, -f.origin.x});
                fixed.push_back({{item, kFixY}, -f.origin.y});
                fixed.push_back({{item, kFixW}, -f.size.width});
                fixed.push_back({{item, kFixH}, -f.size.height});
            }
        }
        if (!s.origin || v.bounds() == s.bounds) continue;
        // A guide's place follows its owner's bounds origin.
        for (const auto& g : v.layoutGuides())
            if (g->kind() != UILayoutGuide::Kind::plain && lastGuides_.count(g.get())) return std::nullopt;
        if (const auto readers = originReaders_.find(&v); readers != originReaders_.end())
            for (const auto& key : readers->second)
                if (const auto w = desired_.find(key); w != desired_.end() && w->second.constraint)
                    reread.push_back(w->second.constraint);
    }
    if (fixed.empty() && reread.empty()) return std::nullopt;
    std::vector<Key> changed;
    for (const auto& [key, constant] : fixed) {
        const auto w = desired_.find(key);
        if (w == desired_.end()) return std::nullopt;
        if (w->second.constant == constant) continue;
        w->second.constant = constant;
        w->second.changed = true;
        changed.push_back(key);
    }
    Collector collector(root_, nullptr, desired_, pass_);
    for (const auto* c : reread) {
        const Key key{c, kUser};
        const auto before = desired_.find(key);
        const Wanted was = before->second;
        collector.regather(*c);
        const auto after = desired_.find(key);
        if (after == desired_.end() || !after->second.sameShape(was)) return std::nullopt;
        if (after->second.changed) changed.push_back(key);
    }
    // Intrinsic sizes are read again, as every pass does: moving a view can change what it holds.
    for (auto* v : lastViews_) {
        if (v->translatesAutoresizingMaskIntoConstraints() || v->intrinsicContentSizeDependsOnWidth())
            continue;
        collector.addIntrinsicSpecs(*v);
        for (const int kind : {kHugW, kResistW, kHugH, kResistH}) {
            const auto w = desired_.find({v, kind});
            if (w == desired_.end()) continue;
            if (w->second.pass != pass_) return std::nullopt;
            if (w->second.changed) changed.push_back(w->first);
        }
    }
    // Only constants change: each goes into the solver in place. A whole pass that takes over from
    // here must not take the solver for unchanged.
    solverMoved_ = true;
    for (const auto& key : changed) {
        Wanted& wanted = desired_.at(key);
        const auto held = held_.find(key);
        if (held == held_.end() || !held->second.constraint || !held->second.wanted.sameShape(wanted))
            return std::nullopt;
        if (!solver_.updateConstant(*held->second.constraint, wanted.constant)) return std::nullopt;
        held->second.wanted = wanted;
        wanted.changed = false;
    }
    // Text that wraps is measured at the width it is given: a new width needs a whole pass.
    for (auto* v : lastWidthDependent_)
        if (std::max<CGFloat>(0, solver_.valueOf(v->layoutVariables().width)) != v->layoutWidthHint_)
            return std::nullopt;
    ++gMovedSolves;
    solverMoved_ = false;
    return writeSolvedFrames(false);
}

bool LayoutEngine::writeSolvedFrames(bool same) {
    bool changed = false;
    auto write = [&](LayoutItem& item) {
        if (same && item.solvedFrame_) return;
        const auto& v = item.layoutVariables();
        const CGRect f{solver_.valueOf(v.x), solver_.valueOf(v.y), solver_.valueOf(v.width), solver_.valueOf(v.height)};
        if (item.solvedFrame_ != f) changed = true;
        item.solvedFrame_ = f;
    };
    for (auto* v : lastViews_) {
        write(*v);
        v->noteSubtreeInLayoutEngine();
        if (!v->translatesAutoresizingMaskIntoConstraints()) {
            const CGRect f = *v->solvedFrame();
            if (!standsAt(*v, f)) {
                if (auto* p = v->superviewPointer()) p->setNeedsLayout();
                else v->setFrame(f);
            }
        }
    }
    for (auto* g : lastGuides_) write(*g);
    return changed;
}

bool LayoutEngine::update() {
    if (const auto moved = updateMoved()) return *moved;
    ++pass_;
    ++gSolves;
    Collector collector(root_, nullptr, desired_, pass_);
    collector.collect();
    bool touched = false;
    measureWidthDependentViews(
        collector, [&] { touched = sync(desired_, pass_) || touched; },
        [&](UIView& v) { return solver_.valueOf(v.layoutVariables().width); });
    // The solver as it was for the same items: the frames it gave them then still hold.
    const bool same =
        !touched && !solverMoved_ && collector.views == lastViews_ && collector.guides == lastGuides_;
    solverMoved_ = false;
    lastViews_ = std::move(collector.views);
    lastGuides_ = std::move(collector.guides);
    lastOrigins_ = std::move(collector.origins);
    originReaders_ = std::move(collector.originReaders);
    lastWidthDependent_ = std::move(collector.widthDependent);
    const bool changed = writeSolvedFrames(same);
    clearSolvedFrames(root_, lastViews_);
    return changed;
}

CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical) {
    ++gFittings;
    std::map<Key, Wanted> wanted;
    Collector collector(view, &view, wanted, 1);
    collector.collect();
    const auto& vars = view.layoutVariables();
    auto pull = [&](int kind, const Layout::Variable& var, double value, UILayoutPriority p) {
        collector.term(var, 1);
        collector.add({&view, kind}, -value, Layout::Relation::equal, p, "fitting", &view);
    };
    // The fitting level pulls toward zero; a view's own intrinsic size already pushes back.
    pull(kTargetW, vars.width, target.width, std::min(horizontal, UILayoutPriorityRequired));
    pull(kTargetH, vars.height, target.height, std::min(vertical, UILayoutPriorityRequired));
    LayoutEngine scratch(view);
    measureWidthDependentViews(
        collector, [&] { (void)scratch.sync(wanted, 1); },
        [&](UIView& v) { return scratch.solver_.valueOf(v.layoutVariables().width); });
    scratch.reportRefused();
    return {std::max(0.0, scratch.solver_.valueOf(vars.width)), std::max(0.0, scratch.solver_.valueOf(vars.height))};
}

}  // namespace UIKit
