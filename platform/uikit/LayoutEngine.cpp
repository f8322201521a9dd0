#include "platform/uikit/LayoutEngine.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/foundation/Log.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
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

using Expr = Layout::Expression;

enum Kind { kUser = 0, kFixX, kFixY, kFixW, kFixH, kHugW, kResistW, kHugH, kResistH, kGuideX, kGuideY, kGuideW, kGuideH, kTargetW, kTargetH };

}  // namespace

// Builds the constraint wantedConstraints of one tree (or one subtree for fitting).
class LayoutEngine::Collector {
public:
    Collector(UIView& root, UIView* freeView) : root_(root), freeView_(freeView) {}

    std::map<LayoutEngine::Key, LayoutEngine::Wanted> wantedConstraints;
    std::set<UIView*> views;
    std::set<UILayoutGuide*> guides;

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

private:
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

    static UIView* commonAncestor(UIView* a, UIView* b) {
        if (!b) return a;
        std::vector<UIView*> chain;
        for (UIView* v = a; v; v = v->superviewPointer()) chain.push_back(v);
        for (UIView* v = b; v; v = v->superviewPointer())
            if (std::find(chain.begin(), chain.end(), v) != chain.end()) return v;
        return nullptr;
    }

    void involve(UIView* v) { views.insert(v); }
    void involveGuide(UILayoutGuide& g) {
        if (auto* owner = g.owningView()) involve(owner);
    }

    // The origin of P's bounds space expressed in C's space; false when C is not above P.
    bool spaceOffset(UIView* p, UIView* c, Expr& x, Expr& y) {
        for (; p && p != c; p = p->superviewPointer()) {
            involve(p);
            const auto& vars = p->layoutVariables();
            x = x + Expr(vars.x) - p->bounds().origin.x;
            y = y + Expr(vars.y) - p->bounds().origin.y;
        }
        return p == c;
    }

    // An attribute of an item in C's coordinates.
    bool attribute(LayoutItem* item, NSLayoutAttribute a, UIView* c, Expr& out) {
        const auto& vars = item->layoutVariables();
        Expr x, y;
        UIView* view = item->asView();
        if (view == c) {
            x = Expr(c->bounds().origin.x);
            y = Expr(c->bounds().origin.y);
            involve(c);
        } else {
            if (view) involve(view);
            else guides.insert(static_cast<UILayoutGuide*>(item));
            x = Expr(vars.x);
            y = Expr(vars.y);
            if (!spaceOffset(item->layoutContainer(), c, x, y)) return false;
        }
        const Expr w(vars.width), h(vars.height);
        switch (a) {
            case NSLayoutAttribute::left:
            case NSLayoutAttribute::leading: out = x; break;
            case NSLayoutAttribute::right:
            case NSLayoutAttribute::trailing: out = x + w; break;
            case NSLayoutAttribute::centerX: out = x + w * 0.5; break;
            case NSLayoutAttribute::width: out = w; break;
            case NSLayoutAttribute::top: out = y; break;
            case NSLayoutAttribute::bottom: out = y + h; break;
            case NSLayoutAttribute::centerY: out = y + h * 0.5; break;
            case NSLayoutAttribute::height: out = h; break;
            case NSLayoutAttribute::firstBaseline: out = y + (view ? view->firstBaselineOffsetFromTop() : 0.0); break;
            case NSLayoutAttribute::lastBaseline: out = y + h - (view ? view->lastBaselineOffsetFromBottom() : 0.0); break;
            case NSLayoutAttribute::notAnAttribute: return false;
        }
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
        if (auto* g = dynamic_cast<UILayoutGuide*>(first)) guides.insert(g);
        if (auto* g = second ? dynamic_cast<UILayoutGuide*>(second) : nullptr) guides.insert(g);
        Expr lhs, rhs;
        if (!attribute(first, c.firstAttribute(), host, lhs)) return;
        if (second) {
            if (!attribute(second, c.secondAttribute(), host, rhs)) return;
            rhs = rhs * c.multiplier() + c.constant();
        } else {
            rhs = Expr(c.constant());
        }
        const Layout::Relation rel = c.relation() == NSLayoutRelation::equal ? Layout::Relation::equal
                                     : c.relation() == NSLayoutRelation::lessThanOrEqual ? Layout::Relation::lessOrEqual
                                                                                          : Layout::Relation::greaterOrEqual;
        add({&c, kUser}, lhs - rhs, rel, c.priority(), "", &c);
    }

    void add(LayoutEngine::Key key, const Expr& e, Layout::Relation rel, double priority, const char* what,
             const NSLayoutConstraint* constraint = nullptr) {
        LayoutEngine::Wanted s;
        s.terms = e.terms();
        s.constant = e.constant();
        s.relation = rel;
        s.priority = priority;
        s.what = what;
        s.constraint = constraint;
        wantedConstraints[key] = std::move(s);
    }

    void fix(const void* who, int kind, const Layout::Variable& var, double value, const char* what) {
        add({who, kind}, Expr(var) - value, Layout::Relation::equal, 1000, what);
    }

public:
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
                wantedConstraints.erase({&v, kind});
                return;
            }
            add({&v, kind}, Expr(var) - value, relation, priority, what);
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
            const UIEdgeInsets in = g->kind() == UILayoutGuide::Kind::safeArea       ? v.safeAreaInsets()
                                    : g->kind() == UILayoutGuide::Kind::keyboard    ? keyboardGuideInsets(v)
                                    : g->kind() == UILayoutGuide::Kind::scrollFrame ? UIEdgeInsets{}
                                                                                     : [&] {
                                              const CGRect m = v.layoutMarginsFrame();
                                              const CGRect b = v.bounds();
                                              return UIEdgeInsets{m.minY() - b.minY(), m.minX() - b.minX(),
                                                                  b.maxY() - m.maxY(), b.maxX() - m.maxX()};
                                          }();
            const auto& gv = g->layoutVariables();
            const void* who = g.get();
            fix(who, kGuideX, gv.x, v.bounds().origin.x + in.left, "guide x");
            fix(who, kGuideY, gv.y, v.bounds().origin.y + in.top, "guide y");
            add({who, kGuideW}, Expr(gv.width) - Expr(vars.width) + (in.left + in.right), Layout::Relation::equal, 1000,
                "guide width");
            add({who, kGuideH}, Expr(gv.height) - Expr(vars.height) + (in.top + in.bottom), Layout::Relation::equal,
                1000, "guide height");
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
}  // namespace

std::string LayoutEngine::Wanted::description() const {
    return constraint ? constraint->description() : std::string(what);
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

void LayoutEngine::noteConstraintsChanged() { ++gConstraintGeneration; }
bool LayoutEngine::anyActiveConstraints() { return gConstraintGeneration > 0; }
int LayoutEngine::generation() { return gConstraintGeneration; }

void LayoutEngine::sync(const std::map<Key, Wanted>& desired) {
    for (auto it = held_.begin(); it != held_.end();) {
        if (desired.count(it->first)) { ++it; continue; }
        if (it->second.constraint) (void)solver_.removeConstraint(*it->second.constraint);
        it = held_.erase(it);
    }
    // Required constraints go in before optional ones, so a conflict breaks the optional side.
    std::vector<const std::pair<const Key, Wanted>*> order;
    for (const auto& entry : desired) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->second.priority > b->second.priority; });
    for (const auto* entry : order) {
        const Key& key = entry->first;
        const Wanted& wanted = entry->second;
        auto found = held_.find(key);
        if (found != held_.end()) {
            Held& h = found->second;
            if (h.wanted.sameShape(wanted)) {
                if (h.wanted.constant == wanted.constant) continue;
                if (h.constraint && solver_.updateConstant(*h.constraint, wanted.constant)) {
                    h.wanted = wanted;
                    continue;
                }
            }
            if (h.constraint) (void)solver_.removeConstraint(*h.constraint);
            held_.erase(found);
        }
        Layout::Constraint c(Layout::Expression(wanted.terms, wanted.constant), wanted.relation, Layout::Expression(0),
                             std::clamp(wanted.priority, 1.0, 1000.0));
        Held h{wanted, std::nullopt};
        if (auto added = solver_.addConstraint(c)) {
            h.constraint = c;
        } else {
            Foundation::log(Foundation::LogLevel::warning,
                            "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking "
                            "constraint " + wanted.description());
        }
        held_.emplace(key, std::move(h));
    }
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

bool LayoutEngine::update() {
    Collector collector(root_, nullptr);
    collector.collect();
    measureWidthDependentViews(
        collector, [&] { sync(collector.wantedConstraints); },
        [&](UIView& v) { return solver_.valueOf(v.layoutVariables().width); });
    bool changed = false;
    auto write = [&](LayoutItem& item) {
        const auto& v = item.layoutVariables();
        const CGRect f{solver_.valueOf(v.x), solver_.valueOf(v.y), solver_.valueOf(v.width), solver_.valueOf(v.height)};
        if (item.solvedFrame_ != f) changed = true;
        item.solvedFrame_ = f;
    };
    for (auto* v : collector.views) {
        write(*v);
        v->noteSubtreeInLayoutEngine();
        if (!v->translatesAutoresizingMaskIntoConstraints()) {
            const CGRect f = *v->solvedFrame();
            if (v->frame() != f) {
                if (auto* p = v->superviewPointer()) p->setNeedsLayout();
                else v->setFrame(f);
            }
        }
    }
    for (auto* g : collector.guides) write(*g);
    clearSolvedFrames(root_, collector.views);
    return changed;
}

CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical) {
    Collector collector(view, &view);
    collector.collect();
    const auto& vars = view.layoutVariables();
    auto pull = [&](int kind, const Layout::Variable& var, double value, UILayoutPriority p) {
        LayoutEngine::Wanted s;
        s.terms = Expr(var).terms();
        s.constant = -value;
        s.relation = Layout::Relation::equal;
        s.priority = p;
        s.what = "fitting";
        collector.wantedConstraints[{&view, kind}] = s;
    };
    // The fitting level pulls toward zero; a view's own intrinsic size already pushes back.
    pull(kTargetW, vars.width, target.width, std::min(horizontal, UILayoutPriorityRequired));
    pull(kTargetH, vars.height, target.height, std::min(vertical, UILayoutPriorityRequired));
    LayoutEngine scratch(view);
    measureWidthDependentViews(
        collector, [&] { scratch.sync(collector.wantedConstraints); },
        [&](UIView& v) { return scratch.solver_.valueOf(v.layoutVariables().width); });
    return {std::max(0.0, scratch.solver_.valueOf(vars.width)), std::max(0.0, scratch.solver_.valueOf(vars.height))};
}

}  // namespace UIKit
