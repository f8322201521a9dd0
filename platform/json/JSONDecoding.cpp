#include "platform/json/JSONDecoding.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/monotonic_resource.hpp>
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
    bool on_double(double d, string_view text, error_code& ec) {
        if (!finiteNumber(d, text, ec)) return false;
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
    // This parser reads a zero written with an exponent past the doubles' range ("0e309") as NaN (zero
    // times an infinite power of ten), and a number past that range as infinity; JSON has neither. The
    // zero is the zero it is, and a number no double holds fails the document, so that no decoded
    // field, tree or kept value ever holds NaN or infinity. `text` is the number as written (the parse
    // gets the whole text at once, so a number never comes in parts).
    static bool finiteNumber(double& d, string_view text, error_code& ec) {
        if (std::isfinite(d)) return true;
        if (std::isnan(d)) {
            d = !text.empty() && text.front() == '-' ? -0.0 : 0.0;
            return true;
        }
        ec = boost::json::error::exponent_overflow;
        return false;
    }

    // Places a value (or, for a builder that wants them, a key or a piece of text) and goes on.
    template <class Push>
    bool placed(const Push& push) {
        static_cast<Builder*>(this)->place(push);
        return true;
    }
};

// Where the value at `p` (in text the parser has already checked) ends: the scans below run only
// over bytes that parsed, so they need no checks of their own.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':'; }
const char* skipBlanks(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    return p;
}
const char* skipToken(const char* p, const char* end) {
    if (p >= end) return end;
    switch (*p) {
        case '{':
        case '}':
        case '[':
        case ']': return p + 1;
        case '"':
            for (++p; p < end && *p != '"'; ++p) {
                if (*p == '\\') ++p;
            }
            return std::min(p + 1, end);
        case 't':
        case 'n': return std::min(p + 4, end);
        case 'f': return std::min(p + 5, end);
        default:
            while (p < end && !isBlank(*p) && *p != '}' && *p != ']') ++p;
            return p;
    }
}
const char* skipValue(const char* p, const char* end) {
    int depth = 0;
    do {
        p = skipBlanks(p, end);
        if (p >= end) return end;
        if (*p == '{' || *p == '[') ++depth;
        if (*p == '}' || *p == ']') --depth;
        p = skipToken(p, end);
    } while (depth > 0);
    return p;
}

// The whole tree of a document, as Boost.JSON's own parser builds it but with its numbers finite
// (TreeHandler::finiteNumber).
boost::json::value parseTree(std::string_view text, boost::json::storage_ptr storage,
                             boost::system::error_code& error);

// Builds the tree of a document as Boost.JSON's own parser does, except for the elements of the
// streamed array (the member reached from the top object by the stream's path of keys): each of those
// is handed to the stream and dropped, and the member itself stays in the tree as an empty array.
// The stream's reader, when it has one, reads each element straight from the events; an element it
// gives up on is parsed again alone from its own bytes, and its tree goes to the stream, as every
// element's does without a reader (each built alone in a small arena).
class StreamingHandler : public TreeHandler<StreamingHandler> {
public:
    StreamingHandler(const JSONStream& stream, std::string_view text, boost::json::storage_ptr document)
        : stream_(stream),
          reader_(stream.reader),
          text_(text),
          anchor_(text.data()),
          arrayDepth_(static_cast<int>(stream.path.size())) {
        document_.reset(std::move(document));
    }

    boost::json::value release() { return document_.release(); }

    template <class Push>
    void place(const Push& push) {
        beginValue();
        token();
        push(stack());
        endValue();
    }

    bool on_int64(std::int64_t i, string_view, error_code&) {
        return scalar([i](JSONEventReader& r) { return r.integer(i); },
                      [i](boost::json::value_stack& stack) { stack.push_int64(i); });
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        return scalar([u](JSONEventReader& r) { return r.unsignedInteger(u); },
                      [u](boost::json::value_stack& stack) { stack.push_uint64(u); });
    }
    bool on_double(double d, string_view text, error_code& ec) {
        if (!finiteNumber(d, text, ec)) return false;
        return scalar([d](JSONEventReader& r) { return r.number(d); },
                      [d](boost::json::value_stack& stack) { stack.push_double(d); });
    }
    bool on_bool(bool b, error_code&) {
        return scalar([b](JSONEventReader& r) { return r.boolean(b); },
                      [b](boost::json::value_stack& stack) { stack.push_bool(b); });
    }
    bool on_null(error_code&) {
        return scalar([](JSONEventReader& r) { return r.null(); },
                      [](boost::json::value_stack& stack) { stack.push_null(); });
    }

    bool on_object_begin(error_code&) {
        const bool onPath = keyOnPath_ && depth_ < arrayDepth_;
        beginValue();
        token();
        ++depth_;
        if (onPath) pathDepth_ = depth_;
        if (reading_) read(reader_->beginObject());
        return true;
    }
    bool on_object_end(std::size_t n, error_code&) {
        token();
        if (pathDepth_ == depth_) --pathDepth_;
        --depth_;
        handOn([](JSONEventReader& r) { return r.endObject(); },
               [n](boost::json::value_stack& stack) { stack.push_object(n); });
        endValue();
        return true;
    }
    bool on_array_begin(error_code&) {
        if (!inElement_ && keyOnPath_ && depth_ == arrayDepth_) {
            keyOnPath_ = false;
            streaming_ = true;
            index_ = 0;
            stream_.start(stream_.array);
        } else {
            beginValue();
        }
        token();
        ++depth_;
        if (reading_) read(reader_->beginArray());
        return true;
    }
    bool on_array_end(std::size_t n, error_code&) {
        token();
        --depth_;
        if (streaming_ && !inElement_ && depth_ == arrayDepth_) {
            streaming_ = false;
            document_.push_array(0);
            return true;
        }
        handOn([](JSONEventReader& r) { return r.endArray(); },
               [n](boost::json::value_stack& stack) { stack.push_array(n); });
        endValue();
        return true;
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        if (!inKey_) {
            inKey_ = true;
            token(s);
        }
        if (inElement_) {
            handOn([s](JSONEventReader& r) { return r.key(s, false); },
                   [s](boost::json::value_stack& stack) { stack.push_chars(s); });
            return true;
        }
        document_.push_chars(s);
        if (isPathKey()) key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        if (!inKey_) token(s);
        inKey_ = false;
        if (inElement_) {
            handOn([s](JSONEventReader& r) { return r.key(s, true); },
                   [s](boost::json::value_stack& stack) { stack.push_key(s); });
            return true;
        }
        document_.push_key(s);
        if (isPathKey()) {
            key_.append(s.data(), s.size());
            keyOnPath_ = key_ == stream_.path[static_cast<std::size_t>(depth_ - 1)];
            key_.clear();
            // A later member of a key on the path replaces the earlier one: what was streamed no longer counts.
            if (keyOnPath_) stream_.forget(stream_.array);
        }
        return true;
    }
    bool on_string_part(string_view s, std::size_t, error_code&) {
        if (!inString_) {
            beginValue();
            inString_ = true;
            token(s);
        }
        handOn([s](JSONEventReader& r) { return r.string(s, false); },
               [s](boost::json::value_stack& stack) { stack.push_chars(s); });
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        if (!inString_) {
            beginValue();
            token(s);
        }
        inString_ = false;
        handOn([s](JSONEventReader& r) { return r.string(s, true); },
               [s](boost::json::value_stack& stack) { stack.push_string(s); });
        endValue();
        return true;
    }

private:
    boost::json::value_stack& stack() { return inElement_ ? element_ : document_; }
    // A key of an object on the path, at a depth where the path names one.
    bool isPathKey() const { return !inElement_ && depth_ == pathDepth_ && depth_ >= 1 && depth_ <= arrayDepth_; }

    // The reader gave up: the rest of the element's events are dropped, and the element is read again
    // from its bytes once it ends.
    void read(bool reading) {
        if (reading) return;
        reading_ = false;
        rereading_ = true;
    }

    // An event of an element goes to the reader while it reads, to the element's tree when there is no
    // reader, and nowhere once the reader gave up; outside elements it builds the document's tree.
    template <class Read, class Push>
    void handOn(const Read& readEvent, const Push& push) {
        if (reading_) {
            read(readEvent(*reader_));
        } else if (!rereading_) {
            push(stack());
        }
    }

    template <class Read, class Push>
    bool scalar(const Read& readValue, const Push& push) {
        beginValue();
        token();
        handOn(readValue, push);
        endValue();
        return true;
    }

    // Every token of the text counts, so that an element's first byte can be found again: from the
    // last key or string whose first part the parser handed over from the text itself, the element
    // begins that many tokens later.
    void token() { ++tokens_; }
    void token(string_view first) {
        // Compared as addresses: a part from the parser's own buffer lies outside the text.
        const auto at = reinterpret_cast<std::uintptr_t>(first.data());
        const auto begin = reinterpret_cast<std::uintptr_t>(text_.data());
        if (at > begin && at - begin <= text_.size() && text_[at - begin - 1] == '"') {
            anchor_ = text_.data() + (at - begin - 1);
            tokens_ = 1;
        } else {
            ++tokens_;
        }
    }

    void beginValue() {
        if (inElement_) return;
        keyOnPath_ = false;  // the value of a path key that is not what the path needs
        if (streaming_ && depth_ == arrayDepth_ + 1) {
            inElement_ = true;
            elementAnchor_ = anchor_;
            elementTokens_ = tokens_;
            if (reader_) {
                reading_ = true;
                reader_->beginElement();
            } else {
                element_.reset(trees().storage);
            }
        }
    }
    void endValue() {
        if (!inElement_ || depth_ != arrayDepth_ + 1) return;
        inElement_ = false;
        if (reading_) {
            reading_ = false;
            stream_.take(stream_.array);
            ++index_;
            return;
        }
        if (rereading_) {
            rereading_ = false;
            reread();
            return;
        }
        {
            const boost::json::value element = element_.release();
            stream_.element(stream_.array, element, index_++);
        }
        trees_->arena.release();
    }

    // The element that just ended, parsed alone from its bytes: the tree its events would have built.
    void reread() {
        const char* end = text_.data() + text_.size();
        const char* start = skipBlanks(elementAnchor_, end);
        for (std::size_t n = 0; n < elementTokens_; ++n) start = skipBlanks(skipToken(start, end), end);
        const char* stop = skipValue(start, end);
        {
            boost::system::error_code error;
            const boost::json::value element =
                parseTree(std::string_view(start, static_cast<std::size_t>(stop - start)), trees().storage, error);
            stream_.element(stream_.array, error ? JSONNode::nullValue() : element, index_++);
        }
        trees_->arena.release();
    }

    const JSONStream& stream_;
    JSONEventReader* const reader_;
    const std::string_view text_;
    const char* anchor_;                      // where the last anchored token begins
    std::size_t tokens_ = 0;                  // the tokens from that one on, itself included
    const char* elementAnchor_ = nullptr;     // the same, as the element being read began
    std::size_t elementTokens_ = 0;
    const int arrayDepth_;  // the depth of the object that holds the streamed array (the top object is 1)
    // Where an element's tree is built, each in turn; made only when one is, since with a reader most
    // documents build none.
    struct ElementTrees {
        std::array<unsigned char, 64 * 1024> buffer;
        boost::json::monotonic_resource arena{buffer.data(), buffer.size()};
        boost::json::storage_ptr storage{&arena};
    };
    ElementTrees& trees() {
        if (!trees_) trees_ = std::make_unique<ElementTrees>();
        return *trees_;
    }
    std::unique_ptr<ElementTrees> trees_;  // before the stacks that use it, which it outlives
    boost::json::value_stack document_;
    boost::json::value_stack element_;
    std::string key_;
    int depth_ = 0;
    int pathDepth_ = 0;       // the objects open at depths 1 ... pathDepth_ are the ones the path names
    std::size_t index_ = 0;
    bool keyOnPath_ = true;   // the next value is on the path (the document's top value is)
    bool streaming_ = false;
    bool inElement_ = false;
    bool reading_ = false;    // the reader reads the element
    bool rereading_ = false;  // the reader gave up on it
    bool inString_ = false;
    bool inKey_ = false;
};

// Builds the tree of a document down to a depth (all of it, with INT_MAX): a container that begins
// deeper stays in the tree as an empty container of its kind, and what it holds is parsed (and
// checked) but not kept.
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

boost::json::value parseTree(std::string_view text, boost::json::storage_ptr storage,
                             boost::system::error_code& error) {
    boost::json::basic_parser<ShallowHandler> parser(boost::json::parse_options(), INT_MAX, std::move(storage));
    const std::size_t used = parser.write_some(false, text.data(), text.size(), error);
    if (!error && used < text.size()) error = boost::json::error::extra_data;
    if (error) return nullptr;
    return parser.handler().release();
}

}  // namespace

std::optional<JSONDecodingError> parseJSONText(std::string_view text, const JSONStream* stream, JSONTreeThunk use,
                                               void* state) {
    if (stream) {
        boost::json::monotonic_resource arena;
        auto parser = std::make_unique<boost::json::basic_parser<StreamingHandler>>(boost::json::parse_options(),
                                                                                    *stream, text, &arena);
        boost::system::error_code error;
        const std::size_t used = parser->write_some(false, text.data(), text.size(), error);
        if (!error && used < text.size()) error = boost::json::error::extra_data;
        if (error) return notJSON(error);
        const boost::json::value value = parser->handler().release();
        use(value, state);
        return std::nullopt;
    }
    // The tree lives only while the records are built, so an arena is enough and much cheaper; a
    // small document (a stored row's list) fits in its first buffer, on the stack.
    unsigned char buffer[8192];
    boost::json::monotonic_resource arena(buffer, sizeof buffer);
    boost::system::error_code error;
    const boost::json::value value = parseTree(text, &arena, error);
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
