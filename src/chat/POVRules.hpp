#pragma once

// The rules by which a patch changes each kind of node of an answer: plain values, optionals, lists,
// objects and the batch. Internal to the patch appliers (MessagePOVRoot.cpp, FragmentPOV.cpp).

#include "src/chat/POV.hpp"
#include "src/chat/POVApplyResult.hpp"
#include "src/models/AppModels/Message.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace POVRules {

using PatchValue = std::variant<Foundation::JSONValue, std::vector<ServerModels::POV>>;

// A patch as the node it has reached sees it: the rest of its path, its operation and its value.
struct POVView {
    std::span<const AppModels::POVPathType> p;
    POVOperation o;
    const PatchValue* v;

    static POVView of(const AppModels::POV& pov) { return {pov.p, pov.o, &pov.v}; }
    POVView rest() const { return {p.subspan(1), o, v}; }
    bool atNode() const { return p.empty(); }
    // The plain value; null when the value is a list of patches.
    const boost::json::value& json() const;
};

using Each = std::function<void(const POVView&)>;

// The batch rule: the value is a list of patches, each completed against the batch's own last path
// and operation (empty and SET at the start) and handed to `each`. A value that is no such list is
// refused (495, parse) and nothing of the batch is applied.
void batch(const POVView& pov, POVApplyResult& result, const Each& each);

// ---- Plain values. Each rule: the node's sites, `make` (a SET's new value, or a refusal written into
// the result), and optionally `append`.

struct IntRule {
    using Value = std::int64_t;
    static constexpr int pathSite = 137, appendSite = 142;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct BoolRule {
    using Value = bool;
    static constexpr int pathSite = 211, appendSite = 216;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct DoubleRule {
    using Value = double;
    static constexpr int pathSite = 159, appendSite = 164;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct StringRule {
    using Value = std::string;
    static constexpr int pathSite = 235;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
    static void append(const POVView& pov, POVApplyResult& result, Value& value);
};
// No JSON value is a URL, so every SET is refused.
struct URLRule {
    using Value = Foundation::URL;
    static constexpr int pathSite = 189, appendSite = 194;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct MessageStatusRule {
    using Value = AppModels::MessageStatus;
    static constexpr int pathSite = 263, appendSite = 275;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct QuasiStatusRule {
    using Value = ServerModels::MessageStatus;
    static constexpr int pathSite = 286, appendSite = 298;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct SearchStatusRule {
    using Value = AppModels::Message::SearchStatus;
    static constexpr int pathSite = 309, appendSite = 321;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct ToolOpenStatusRule {
    using Value = AppModels::MessageParts::ToolOpenFragment::Status;
    static constexpr int pathSite = 637, appendSite = 653;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct ToolFindStatusRule {
    using Value = AppModels::MessageParts::ToolFindFragment::Status;
    static constexpr int pathSite = 677, appendSite = 693;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct ReadLinkStatusRule {
    using Value = AppModels::MessageParts::ReadLinkFragment::Status;
    static constexpr int pathSite = 717, appendSite = 733;
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};

template <class R>
void applyPlain(const POVView& pov, POVApplyResult& result, typename R::Value& value) {
    if (!pov.atNode()) return result.reject(R::pathSite, POVErrorKind::path);
    switch (pov.o) {
        case POVOperation::set:
            if (auto made = R::make(pov.json(), result)) value = std::move(*made);
            return;
        case POVOperation::append:
            if constexpr (requires { R::append(pov, result, value); }) {
                R::append(pov, result, value);
            } else {
                result.reject(R::appendSite, POVErrorKind::operation);
            }
            return;
        case POVOperation::batch: {
            const Each each = [&](const POVView& element) { applyPlain<R>(element, result, value); };
            batch(pov, result, each);
            return;
        }
    }
}

// A plain rule as the handler of a value that is present (used by optionals and lists).
template <class R>
struct Plain : R {
    static void apply(const POVView& pov, POVApplyResult& result, typename R::Value& value) {
        applyPlain<R>(pov, result, value);
    }
};

// ---- Objects: fields looked up by their wire names. The field tables are `applyField` overloads.

void applyField(AppModels::Message& message, std::string_view name, const POVView& pov, POVApplyResult& result);
void applyField(AppModels::MessageParts::RequestFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::ResponseFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::ThinkFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::SearchFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::ToolOpenFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::ToolFindFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::ReadLinkFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::TipFragment& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::FragmentReference& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);
void applyField(AppModels::MessageParts::SearchQuery& f, std::string_view name, const POVView& pov,
                POVApplyResult& result);

// An object is never replaced or appended to at its own path; a name goes to its field table, an
// unknown name is ignored.
template <class Object>
void applyObject(const POVView& pov, POVApplyResult& result, Object& object) {
    if (pov.atNode()) {
        switch (pov.o) {
            case POVOperation::set: return result.reject(119, POVErrorKind::operation);
            case POVOperation::append: return result.reject(118, POVErrorKind::operation);
            case POVOperation::batch: {
                const Each each = [&](const POVView& element) { applyObject(element, result, object); };
                batch(pov, result, each);
                return;
            }
        }
        return;
    }
    const std::string* name = pov.p.front().name();
    if (!name) return result.reject(125, POVErrorKind::path);
    applyField(object, *name, pov.rest(), result);
}

// ---- Optionals: std::optional<T>, and shared pointers that may be null.

template <class T>
T& held(std::optional<T>& value) {
    return *value;
}
template <class T>
std::shared_ptr<T>& held(std::shared_ptr<T>& value) {
    return value;
}

template <class R, class Opt>
void applyOptional(const POVView& pov, POVApplyResult& result, Opt& value) {
    if (pov.atNode() && pov.o == POVOperation::batch) {
        const Each each = [&](const POVView& element) { applyOptional<R>(element, result, value); };
        batch(pov, result, each);
        return;
    }
    if (value) {
        if (pov.atNode() && pov.o == POVOperation::set) {
            if (pov.json().is_null()) {
                value = Opt();
            } else if (auto made = R::make(pov.json(), result)) {
                value = Opt(std::move(*made));
            }
            return;
        }
        R::apply(pov, result, held(value));
        return;
    }
    if (!pov.atNode()) return result.reject(459, POVErrorKind::path);
    if (pov.o == POVOperation::append) return result.reject(464, POVErrorKind::operation);
    if (auto made = R::make(pov.json(), result)) value = Opt(std::move(*made));
}

// ---- Lists. The element rule gives `apply` (a patch reaching one element) and `make` (an element
// built from JSON, or a refusal).

template <class E>
std::vector<typename E::Value> makeElements(const boost::json::array& values, POVApplyResult& result) {
    std::vector<typename E::Value> elements;
    elements.reserve(values.size());
    for (const auto& v : values) {
        if (auto made = E::make(v, result)) elements.push_back(std::move(*made));
    }
    return elements;
}

template <class E>
void applyList(const POVView& pov, POVApplyResult& result, std::vector<typename E::Value>& list) {
    if (!pov.atNode()) {
        const std::int64_t* index = pov.p.front().indexValue();
        if (!index) return result.reject(422, POVErrorKind::path);
        const auto count = static_cast<std::int64_t>(list.size());
        const std::int64_t position = *index < 0 ? *index + count : *index;
        if (position < 0 || position >= count) return result.reject(422, POVErrorKind::path);
        E::apply(pov.rest(), result, list[static_cast<std::size_t>(position)]);
        return;
    }
    switch (pov.o) {
        case POVOperation::set:
            if (!pov.json().is_array()) return result.reject(448, POVErrorKind::parse);
            list = makeElements<E>(pov.json().get_array(), result);
            return;
        case POVOperation::append: {
            if (!pov.json().is_array()) return result.reject(432, POVErrorKind::parse);
            auto added = makeElements<E>(pov.json().get_array(), result);
            list.insert(list.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
            return;
        }
        case POVOperation::batch: {
            const Each each = [&](const POVView& element) { applyList<E>(element, result, list); };
            batch(pov, result, each);
            return;
        }
    }
}

// A list as the value of an optional.
template <class E>
struct ListRule {
    using Value = std::vector<typename E::Value>;
    static void apply(const POVView& pov, POVApplyResult& result, Value& list) { applyList<E>(pov, result, list); }
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result) {
        if (!v.is_array()) {
            result.reject(448, POVErrorKind::parse);
            return std::nullopt;
        }
        return makeElements<E>(v.get_array(), result);
    }
};

// ---- Records built from JSON, elements and fields below fragments.

struct FragmentRule {
    using Value = AppModels::Message::Fragment;
    static void apply(const POVView& pov, POVApplyResult& result, Value& fragment);
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct TipRule {
    using Value = AppModels::Message::Tip;
    static void apply(const POVView& pov, POVApplyResult& result, Value& tip);
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct ReferenceRule {
    using Value = std::shared_ptr<AppModels::MessageParts::FragmentReference>;
    static void apply(const POVView& pov, POVApplyResult& result, Value& reference);
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct QueryRule {
    using Value = std::shared_ptr<AppModels::MessageParts::SearchQuery>;
    static void apply(const POVView& pov, POVApplyResult& result, Value& query);
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};
struct SearchResultRule {
    using Value = AppModels::Message::SearchResult;
    static void apply(const POVView& pov, POVApplyResult& result, Value& record);
    static std::optional<Value> make(const boost::json::value& v, POVApplyResult& result);
};

}  // namespace POVRules
