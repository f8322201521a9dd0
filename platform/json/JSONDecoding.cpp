#include "platform/json/JSONDecoding.hpp"

#include <array>
#include <memory>
#include <string>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_stack.hpp>

namespace Foundation {
namespace detail {

std::optional<JSONDecodingError> decodeJSONTree(const boost::json::value& value, JSONDecodeThunk thunk,
                                                void* state) {
    JSONDecodingContext context;
    thunk(JSONNode(value, context, nullptr), state);
    return context.takeError();
}

namespace {

JSONDecodingError notJSON(const boost::system::error_code& error) {
    return JSONDecodingError{JSONDecodingError::Kind::dataCorrupted, "",
                             "The given data was not valid JSON. (" + error.message() + ")"};
}

// What the tree builders below share: Boost.JSON's limits, the events they ignore, and the scalar
// values, each of which the builder places with its own `place(push)`.
template <class Builder>
class TreeHandler {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t i, string_view, error_code&) {
        return placed([i](boost::json::value_stack& stack) { stack.push_int64(i); });
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        return placed([u](boost::json::value_stack& stack) { stack.push_uint64(u); });
    }
    bool on_double(double d, string_view, error_code&) {
        return placed([d](boost::json::value_stack& stack) { stack.push_double(d); });
    }
    bool on_bool(bool b, error_code&) {
        return placed([b](boost::json::value_stack& stack) { stack.push_bool(b); });
    }
    bool on_null(error_code&) {
        return placed([](boost::json::value_stack& stack) { stack.push_null(); });
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

protected:
    // Places a value (or, for a builder that wants them, a key or a piece of text) and goes on.
    template <class Push>
    bool placed(const Push& push) {
        static_cast<Builder*>(this)->place(push);
        return true;
    }
};

// Builds the tree of a document as Boost.JSON's own parser does, except for the elements of the
// streamed array (the member reached from the top object by the stream's path of keys): each of those
// is built alone in a small arena, handed to the stream and dropped, and the member itself stays in the
// tree as an empty array. With `direct`, the stream's reader reads the elements from the events
// instead; when it gives up, the parse stops and `gaveUp()` tells.
class StreamingHandler : public TreeHandler<StreamingHandler> {
public:
    StreamingHandler(const JSONStream& stream, bool direct, boost::json::storage_ptr document)
        : stream_(stream),
          reader_(direct ? stream.reader : nullptr),
          arrayDepth_(static_cast<int>(stream.path.size())),
          elementArena_(elementBuffer_.data(), elementBuffer_.size()),
          elementStorage_(&elementArena_) {
        document_.reset(std::move(document));
    }

    boost::json::value release() { return document_.release(); }
    bool gaveUp() const { return gaveUp_; }

    template <class Push>
    void place(const Push& push) {
        beginValue();
        push(stack());
        endValue();
    }

    bool on_int64(std::int64_t i, string_view, error_code& ec) {
        return scalar([i](JSONEventReader& r) { return r.integer(i); },
                      [i](boost::json::value_stack& stack) { stack.push_int64(i); }, ec);
    }
    bool on_uint64(std::uint64_t u, string_view, error_code& ec) {
        return scalar([u](JSONEventReader& r) { return r.unsignedInteger(u); },
                      [u](boost::json::value_stack& stack) { stack.push_uint64(u); }, ec);
    }
    bool on_double(double d, string_view, error_code& ec) {
        return scalar([d](JSONEventReader& r) { return r.number(d); },
                      [d](boost::json::value_stack& stack) { stack.push_double(d); }, ec);
    }
    bool on_bool(bool b, error_code& ec) {
        return scalar([b](JSONEventReader& r) { return r.boolean(b); },
                      [b](boost::json::value_stack& stack) { stack.push_bool(b); }, ec);
    }
    bool on_null(error_code& ec) {
        return scalar([](JSONEventReader& r) { return r.null(); },
                      [](boost::json::value_stack& stack) { stack.push_null(); }, ec);
    }

    bool on_object_begin(error_code& ec) {
        const bool onPath = keyOnPath_ && depth_ < arrayDepth_;
        beginValue();
        ++depth_;
        if (onPath) pathDepth_ = depth_;
        if (direct()) return read(reader_->beginObject(), ec);
        return true;
    }
    bool on_object_end(std::size_t n, error_code& ec) {
        if (pathDepth_ == depth_) --pathDepth_;
        --depth_;
        if (direct()) {
            if (!reader_->endObject()) return read(false, ec);
        } else {
            stack().push_object(n);
        }
        return ended(ec);
    }
    bool on_array_begin(error_code& ec) {
        if (!inElement_ && keyOnPath_ && depth_ == arrayDepth_) {
            keyOnPath_ = false;
            streaming_ = true;
            index_ = 0;
            stream_.start(stream_.array);
        } else {
            beginValue();
        }
        ++depth_;
        if (direct()) return read(reader_->beginArray(), ec);
        return true;
    }
    bool on_array_end(std::size_t n, error_code& ec) {
        --depth_;
        if (streaming_ && !inElement_ && depth_ == arrayDepth_) {
            streaming_ = false;
            document_.push_array(0);
            return true;
        }
        if (direct()) {
            if (!reader_->endArray()) return read(false, ec);
        } else {
            stack().push_array(n);
        }
        return ended(ec);
    }
    bool on_key_part(string_view s, std::size_t, error_code& ec) {
        if (direct()) return read(reader_->key(s, false), ec);
        stack().push_chars(s);
        if (isPathKey()) key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code& ec) {
        if (direct()) return read(reader_->key(s, true), ec);
        stack().push_key(s);
        if (isPathKey()) {
            key_.append(s.data(), s.size());
            keyOnPath_ = key_ == stream_.path[static_cast<std::size_t>(depth_ - 1)];
            key_.clear();
            // A later member of a key on the path replaces the earlier one: what was streamed no longer counts.
            if (keyOnPath_) stream_.forget(stream_.array);
        }
        return true;
    }
    bool on_string_part(string_view s, std::size_t, error_code& ec) {
        if (!inString_) {
            beginValue();
            inString_ = true;
        }
        if (direct()) return read(reader_->string(s, false), ec);
        stack().push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code& ec) {
        if (!inString_) beginValue();
        inString_ = false;
        if (direct()) {
            if (!reader_->string(s, true)) return read(false, ec);
        } else {
            stack().push_string(s);
        }
        return ended(ec);
    }
private:
    boost::json::value_stack& stack() { return inElement_ ? element_ : document_; }
    // A key of an object on the path, at a depth where the path names one.
    bool isPathKey() const { return !inElement_ && depth_ == pathDepth_ && depth_ >= 1 && depth_ <= arrayDepth_; }
    bool direct() const { return inElement_ && reader_; }

    // Goes on while the reader reads; stops the parse when it gives up.
    bool read(bool reading, error_code& ec) {
        if (reading) return true;
        gaveUp_ = true;
        ec = boost::json::error::exception;
        return false;
    }

    template <class Read, class Push>
    bool scalar(const Read& readValue, const Push& push, error_code& ec) {
        beginValue();
        if (direct()) {
            if (!readValue(*reader_)) return read(false, ec);
        } else {
            push(stack());
        }
        return ended(ec);
    }

    void beginValue() {
        if (inElement_) return;
        keyOnPath_ = false;  // the value of a path key that is not what the path needs
        if (streaming_ && depth_ == arrayDepth_ + 1) {
            inElement_ = true;
            if (reader_) {
                reader_->beginElement();
            } else {
                element_.reset(elementStorage_);
            }
        }
    }
    void endValue() {
        if (!inElement_ || depth_ != arrayDepth_ + 1) return;
        inElement_ = false;
        if (reader_) {
            stream_.take(stream_.array);
            ++index_;
            return;
        }
        {
            const boost::json::value element = element_.release();
            stream_.element(stream_.array, element, index_++);
        }
        elementArena_.release();
    }
    bool ended(error_code&) {
        endValue();
        return true;
    }

    const JSONStream& stream_;
    JSONEventReader* const reader_;
    const int arrayDepth_;  // the depth of the object that holds the streamed array (the top object is 1)
    boost::json::value_stack document_;
    boost::json::value_stack element_;
    std::array<unsigned char, 64 * 1024> elementBuffer_;
    boost::json::monotonic_resource elementArena_;
    boost::json::storage_ptr elementStorage_;
    std::string key_;
    int depth_ = 0;
    int pathDepth_ = 0;       // the objects open at depths 1 ... pathDepth_ are the ones the path names
    std::size_t index_ = 0;
    bool keyOnPath_ = true;   // the next value is on the path (the document's top value is)
    bool streaming_ = false;
    bool inElement_ = false;
    bool inString_ = false;
    bool gaveUp_ = false;
};

// Builds the tree of a document down to a depth: a container that begins deeper stays in the tree as
// an empty container of its kind, and what it holds is parsed (and checked) but not kept.
class ShallowHandler : public TreeHandler<ShallowHandler> {
public:
    ShallowHandler(int keptDepth, boost::json::storage_ptr document) : keptDepth_(keptDepth) {
        stack_.reset(std::move(document));
    }

    boost::json::value release() { return stack_.release(); }

    template <class Push>
    void place(const Push& push) {
        if (kept()) push(stack_);
    }

    bool on_object_begin(error_code&) {
        ++depth_;
        return true;
    }
    bool on_object_end(std::size_t n, error_code&) {
        return endContainer(n, [](boost::json::value_stack& stack, std::size_t size) { stack.push_object(size); });
    }
    bool on_array_begin(error_code&) {
        ++depth_;
        return true;
    }
    bool on_array_end(std::size_t n, error_code&) {
        return endContainer(n, [](boost::json::value_stack& stack, std::size_t size) { stack.push_array(size); });
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        return placed([s](boost::json::value_stack& stack) { stack.push_chars(s); });
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        return placed([s](boost::json::value_stack& stack) { stack.push_key(s); });
    }
    bool on_string_part(string_view s, std::size_t, error_code&) {
        return placed([s](boost::json::value_stack& stack) { stack.push_chars(s); });
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        return placed([s](boost::json::value_stack& stack) { stack.push_string(s); });
    }

private:
    // Inside a container of a kept depth (the top value's members are at depth 1).
    bool kept() const { return depth_ <= keptDepth_; }

    // The first container below the kept depths stays, empty; deeper ones leave nothing.
    template <class Push>
    bool endContainer(std::size_t n, const Push& push) {
        if (kept()) {
            push(stack_, n);
        } else if (depth_ == keptDepth_ + 1) {
            push(stack_, 0);
        }
        --depth_;
        return true;
    }

    const int keptDepth_;
    boost::json::value_stack stack_;
    int depth_ = 0;
};

}  // namespace

namespace {

// The parse of a text with a streamed array; nothing when the stream's reader (with `direct`) gave up.
std::optional<std::optional<JSONDecodingError>> parseStreamed(std::string_view text, const JSONStream& stream,
                                                              bool direct, JSONTreeThunk use, void* state) {
    boost::json::monotonic_resource arena;
    // Large: the handler holds the elements' arena buffer.
    auto parser = std::make_unique<boost::json::basic_parser<StreamingHandler>>(boost::json::parse_options(),
                                                                                stream, direct, &arena);
    boost::system::error_code error;
    const std::size_t used = parser->write_some(false, text.data(), text.size(), error);
    if (parser->handler().gaveUp()) return std::nullopt;
    if (!error && used < text.size()) error = boost::json::error::extra_data;
    if (error) return notJSON(error);
    const boost::json::value value = parser->handler().release();
    use(value, state);
    return std::optional<JSONDecodingError>();
}

}  // namespace

std::optional<JSONDecodingError> parseJSONText(std::string_view text, const JSONStream* stream, JSONTreeThunk use,
                                               void* state) {
    if (stream) {
        if (stream->reader) {
            if (auto parsed = parseStreamed(text, *stream, true, use, state)) return std::move(*parsed);
            stream->forget(stream->array);  // the reader gave up: what it read no longer counts
        }
        return std::move(*parseStreamed(text, *stream, false, use, state));
    }
    // The tree lives only while the records are built, so an arena is enough and much cheaper; a
    // small document (a stored row's list) fits in its first buffer, on the stack.
    unsigned char buffer[8192];
    boost::json::monotonic_resource arena(buffer, sizeof buffer);
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(text, error, &arena);
    if (error) return notJSON(error);
    use(value, state);
    return std::nullopt;
}

namespace {

struct TreeDecode {
    JSONDecodeThunk thunk;
    void* state;
    std::optional<JSONDecodingError> error;
    static void run(const boost::json::value& root, void* self) {
        auto& decode = *static_cast<TreeDecode*>(self);
        decode.error = decodeJSONTree(root, decode.thunk, decode.state);
    }
};

}  // namespace

std::optional<JSONDecodingError> decodeJSONTextStreaming(std::string_view text, const JSONStream& stream,
                                                         JSONDecodeThunk thunk, void* state) {
    TreeDecode decode{thunk, state, std::nullopt};
    if (auto error = parseJSONText(text, &stream, &TreeDecode::run, &decode)) return error;
    return std::move(decode.error);
}

std::optional<JSONDecodingError> decodeJSONTextShallow(std::string_view text, int keptDepth, JSONDecodeThunk thunk,
                                                       void* state) {
    unsigned char buffer[8192];
    boost::json::monotonic_resource arena(buffer, sizeof buffer);
    boost::json::basic_parser<ShallowHandler> parser(boost::json::parse_options(), keptDepth, &arena);
    boost::system::error_code error;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), error);
    if (!error && used < text.size()) error = boost::json::error::extra_data;
    if (error) return notJSON(error);
    const boost::json::value value = parser.handler().release();
    return decodeJSONTree(value, thunk, state);
}

std::optional<JSONDecodingError> decodeJSONText(std::string_view text, JSONDecodeThunk thunk, void* state) {
    TreeDecode decode{thunk, state, std::nullopt};
    if (auto error = parseJSONText(text, nullptr, &TreeDecode::run, &decode)) return error;
    return std::move(decode.error);
}

}  // namespace detail
}  // namespace Foundation
