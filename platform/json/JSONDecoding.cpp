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

// Builds the tree of a document as Boost.JSON's own parser does, except for the elements of the
// streamed member of the top object: each of those is built alone in a small arena, handed to the
// stream and dropped, and the member itself stays in the tree as an empty array.
class StreamingHandler {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;

    StreamingHandler(const JSONStream& stream, boost::json::storage_ptr document)
        : stream_(stream),
          elementArena_(elementBuffer_.data(), elementBuffer_.size()),
          elementStorage_(&elementArena_) {
        document_.reset(std::move(document));
    }

    boost::json::value release() { return document_.release(); }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) {
        beginValue();
        ++depth_;
        return true;
    }
    bool on_object_end(std::size_t n, error_code&) {
        --depth_;
        stack().push_object(n);
        endValue();
        return true;
    }
    bool on_array_begin(error_code&) {
        if (!inElement_ && depth_ == 1 && keyIsStreamed_) {
            keyIsStreamed_ = false;
            streaming_ = true;
            index_ = 0;
            stream_.start(stream_.array);
        } else {
            beginValue();
        }
        ++depth_;
        return true;
    }
    bool on_array_end(std::size_t n, error_code&) {
        --depth_;
        if (streaming_ && !inElement_ && depth_ == 1) {
            streaming_ = false;
            document_.push_array(0);
            return true;
        }
        stack().push_array(n);
        endValue();
        return true;
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        stack().push_chars(s);
        if (isTopKey()) key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        stack().push_key(s);
        if (isTopKey()) {
            key_.append(s.data(), s.size());
            keyIsStreamed_ = key_ == stream_.key;
            key_.clear();
            if (keyIsStreamed_) stream_.forget(stream_.array);
        }
        return true;
    }
    bool on_string_part(string_view s, std::size_t, error_code&) {
        if (!inString_) {
            beginValue();
            inString_ = true;
        }
        stack().push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        if (!inString_) beginValue();
        inString_ = false;
        stack().push_string(s);
        endValue();
        return true;
    }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t i, string_view, error_code&) {
        beginValue();
        stack().push_int64(i);
        endValue();
        return true;
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        beginValue();
        stack().push_uint64(u);
        endValue();
        return true;
    }
    bool on_double(double d, string_view, error_code&) {
        beginValue();
        stack().push_double(d);
        endValue();
        return true;
    }
    bool on_bool(bool b, error_code&) {
        beginValue();
        stack().push_bool(b);
        endValue();
        return true;
    }
    bool on_null(error_code&) {
        beginValue();
        stack().push_null();
        endValue();
        return true;
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    static constexpr int elementDepth = 2;  // the top object is 1 deep, the streamed array 2

    boost::json::value_stack& stack() { return inElement_ ? element_ : document_; }
    bool isTopKey() const { return !inElement_ && depth_ == 1; }

    void beginValue() {
        if (inElement_) return;
        if (depth_ == 1) keyIsStreamed_ = false;  // the streamed key's value is not an array
        if (streaming_ && depth_ == elementDepth) {
            inElement_ = true;
            element_.reset(elementStorage_);
        }
    }
    void endValue() {
        if (!inElement_ || depth_ != elementDepth) return;
        inElement_ = false;
        {
            const boost::json::value element = element_.release();
            stream_.element(stream_.array, element, index_++);
        }
        elementArena_.release();
    }

    const JSONStream& stream_;
    boost::json::value_stack document_;
    boost::json::value_stack element_;
    std::array<unsigned char, 64 * 1024> elementBuffer_;
    boost::json::monotonic_resource elementArena_;
    boost::json::storage_ptr elementStorage_;
    std::string key_;
    int depth_ = 0;
    std::size_t index_ = 0;
    bool keyIsStreamed_ = false;
    bool streaming_ = false;
    bool inElement_ = false;
    bool inString_ = false;
};

}  // namespace

std::optional<JSONDecodingError> decodeJSONTextStreaming(std::string_view text, const JSONStream& stream,
                                                         JSONDecodeThunk thunk, void* state) {
    boost::json::monotonic_resource arena;
    // Large: the handler holds the elements' arena buffer.
    auto parser = std::make_unique<boost::json::basic_parser<StreamingHandler>>(boost::json::parse_options(),
                                                                                stream, &arena);
    boost::system::error_code error;
    const std::size_t used = parser->write_some(false, text.data(), text.size(), error);
    if (!error && used < text.size()) error = boost::json::error::extra_data;
    if (error) return notJSON(error);
    const boost::json::value value = parser->handler().release();
    return decodeJSONTree(value, thunk, state);
}

std::optional<JSONDecodingError> decodeJSONText(std::string_view text, JSONDecodeThunk thunk, void* state) {
    // The tree lives only while the records are built, so an arena is enough and much cheaper; a
    // small document (a stored row's list) fits in its first buffer, on the stack.
    unsigned char buffer[8192];
    boost::json::monotonic_resource arena(buffer, sizeof buffer);
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(text, error, &arena);
    if (error) return notJSON(error);
    return decodeJSONTree(value, thunk, state);
}

}  // namespace detail
}  // namespace Foundation
