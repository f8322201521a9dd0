#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/fwd.hpp>

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONEventReader.hpp"
#include "platform/json/JSONNode.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace Foundation {

namespace detail {
using JSONDecodeThunk = void (*)(const JSONNode& root, void* state);
std::optional<JSONDecodingError> decodeJSONText(std::string_view text, JSONDecodeThunk thunk, void* state);
std::optional<JSONDecodingError> decodeJSONTextShallow(std::string_view text, int keptDepth, JSONDecodeThunk thunk,
                                                       void* state);
std::optional<JSONDecodingError> decodeJSONTree(const boost::json::value& value, JSONDecodeThunk thunk,
                                                void* state);

// What the streaming parse needs of a JSONStreamedArray.
struct JSONStream {
    std::span<const std::string_view> path;  // the keys from the top object down to the array's
    void* array;
    void (*forget)(void* array);  // a member of the key begins: one before it no longer counts
    void (*start)(void* array);   // that member's value is an array
    void (*element)(void* array, const boost::json::value& value, std::size_t index);
    // When set, elements are read by it first; `take` hands on the element it has read. An element it
    // gives up on goes to `element` as its tree, parsed again from its own bytes.
    JSONEventReader* reader = nullptr;
    void (*take)(void* array) = nullptr;
};
std::optional<JSONDecodingError> decodeJSONTextStreaming(std::string_view text, const JSONStream& stream,
                                                         JSONDecodeThunk thunk, void* state);

using JSONTreeThunk = void (*)(const boost::json::value& root, void* state);
// One parse of the text (streaming `stream`'s array when there is one); the tree goes to `use`.
std::optional<JSONDecodingError> parseJSONText(std::string_view text, const JSONStream* stream, JSONTreeThunk use,
                                               void* state);

template <class Use>
void useTree(const boost::json::value& root, void* state) {
    (*static_cast<const Use*>(state))(root);
}

template <class T, class Decode>
struct DecodeCallBox {
    const Decode* decode;
    std::optional<T>* out;
    static void run(const JSONNode& root, void* state) {
        auto* box = static_cast<DecodeCallBox*>(state);
        box->out->emplace((*box->decode)(root));
    }
};

template <class T>
struct DecodeBox {
    T (*decode)(const JSONNode&);
    std::optional<T>* out;
    static void run(const JSONNode& root, void* state) {
        auto* box = static_cast<DecodeBox*>(state);
        box->out->emplace(box->decode(root));
    }
};
}  // namespace detail

// Parses UTF-8 JSON text and decodes its top value; text that is not JSON is a data-corruption error.
template <class T>
JSONResult<T> decodeJSON(std::string_view text, T (*decode)(const JSONNode&)) {
    std::optional<T> result;
    detail::DecodeBox<T> box{decode, &result};
    if (auto error = detail::decodeJSONText(text, &detail::DecodeBox<T>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

// As decodeJSON, for a decoder that reads no deeper than `keptDepth` containers below the top value
// (1: the top value's members): a container found deeper is seen empty. The whole text is still parsed
// and checked, and fails as it would with decodeJSON.
template <class T>
JSONResult<T> decodeJSONShallow(std::string_view text, int keptDepth, T (*decode)(const JSONNode&)) {
    std::optional<T> result;
    detail::DecodeBox<T> box{decode, &result};
    if (auto error = detail::decodeJSONTextShallow(text, keptDepth, &detail::DecodeBox<T>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

// Decodes an already parsed value.
template <class T>
JSONResult<T> decodeJSONValue(const boost::json::value& value, T (*decode)(const JSONNode&)) {
    std::optional<T> result;
    detail::DecodeBox<T> box{decode, &result};
    if (auto error = detail::decodeJSONTree(value, &detail::DecodeBox<T>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

// Decodes an already parsed value with any callable decoder.
template <class T, class Decode>
JSONResult<T> decodeJSONValueWith(const boost::json::value& value, const Decode& decode) {
    std::optional<T> result;
    detail::DecodeCallBox<T, Decode> box{&decode, &result};
    if (auto error = detail::decodeJSONTree(value, &detail::DecodeCallBox<T, Decode>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

// Parses UTF-8 JSON text once and hands its tree to `use(const boost::json::value&)`, which may decode
// it more than once (decodeJSONValue): a reader of a document's head and of its body pays one parse.
// Text that is not JSON gives the error decodeJSON gives, and `use` is not called.
template <class Use>
std::optional<JSONDecodingError> parseJSON(std::string_view text, const Use& use) {
    return detail::parseJSONText(text, nullptr, &detail::useTree<Use>, const_cast<Use*>(&use));
}

// The elements of one array member of a document's top object (or of an object reached from it by a
// path of keys), decoded while the document is being parsed: each one as soon as the parser has read
// it, while its bytes are still in cache, so that the document's tree never holds them. A member of
// that key that is not an array stays in the tree.
template <class T>
class JSONStreamedArray {
public:
    JSONStreamedArray(std::string_view key, T (*decodeElement)(const JSONNode&))
        : JSONStreamedArray(std::span<const std::string_view>(&key, 1), decodeElement) {}
    // `path`: the keys of the objects that lead to the array, from the top object, the array's own last.
    // `reader`, when given, reads the elements of regular input without trees (JSONEventReader).
    JSONStreamedArray(std::span<const std::string_view> path, T (*decodeElement)(const JSONNode&),
                      JSONElementReader<T>* reader = nullptr)
        : path_(path.begin(), path.end()), decodeElement_(decodeElement), reader_(reader) {
        links_.reserve(path_.size());
        for (const std::string_view key : path_) links_.push_back({links_.empty() ? nullptr : &links_.back(), key});
    }
    JSONStreamedArray(const JSONStreamedArray&) = delete;
    JSONStreamedArray& operator=(const JSONStreamedArray&) = delete;

    // For the decoder of the object that holds the array, where it would read
    // requiredArray(key, decodeElement): the same elements, or the same failure recorded at the same
    // point of the decoding.
    std::vector<T> required(const JSONObjectDecoder& holder) {
        if (!streamed_) return holder.requiredArray(path_.back(), decodeElement_);
        if (holder.failed()) return {};
        if (auto error = context_.takeError()) {
            holder.node().context().adopt(std::move(*error));
            return {};
        }
        return std::move(elements_);
    }

    detail::JSONStream stream() { return {path_, this, &forget, &start, &element, reader_, &take}; }

private:
    static void forget(void* self) {
        auto& array = *static_cast<JSONStreamedArray*>(self);
        array.streamed_ = false;
        array.elements_.clear();
        array.context_ = JSONDecodingContext();
    }
    static void start(void* self) { static_cast<JSONStreamedArray*>(self)->streamed_ = true; }
    static void element(void* self, const boost::json::value& value, std::size_t index) {
        auto& array = *static_cast<JSONStreamedArray*>(self);
        if (array.context_.failed()) return;  // the first failure ends the decoding, as in an array
        const JSONPathLink at{&array.links_.back(), {}, index, true};
        array.elements_.push_back(array.decodeElement_(JSONNode(value, array.context_, &at)));
    }
    static void take(void* self) {
        auto& array = *static_cast<JSONStreamedArray*>(self);
        if (array.context_.failed()) return;
        array.elements_.push_back(array.reader_->take());
    }

    std::vector<std::string_view> path_;
    std::vector<JSONPathLink> links_;  // the coding path of the array, for its elements' failures
    T (*decodeElement_)(const JSONNode&);
    JSONElementReader<T>* reader_;
    bool streamed_ = false;
    JSONDecodingContext context_;
    std::vector<T> elements_;
};

// Parses UTF-8 JSON text as decodeJSON does, and decodes the elements of `streamed` on the way; `decode`
// gets the top value and reads them with streamed.required(...) from the object that holds them.
template <class T, class E, class Decode>
JSONResult<T> decodeJSONStreaming(std::string_view text, JSONStreamedArray<E>& streamed,
                                  const Decode& decode) {
    std::optional<T> result;
    detail::DecodeCallBox<T, Decode> box{&decode, &result};
    if (auto error = detail::decodeJSONTextStreaming(text, streamed.stream(),
                                                     &detail::DecodeCallBox<T, Decode>::run, &box)) {
        return std::unexpected(std::move(*error));
    }
    return std::move(*result);
}

// As parseJSON, decoding the elements of `streamed` on the way, as decodeJSONStreaming does: the tree
// holds their member as an empty array, and a decoder reads them with streamed.required(...).
template <class E, class Use>
std::optional<JSONDecodingError> parseJSONStreaming(std::string_view text, JSONStreamedArray<E>& streamed,
                                                    const Use& use) {
    const auto stream = streamed.stream();
    return detail::parseJSONText(text, &stream, &detail::useTree<Use>, const_cast<Use*>(&use));
}

}  // namespace Foundation
