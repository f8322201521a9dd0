#include "platform/json/JSONDecoding.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

namespace Foundation {
namespace detail {

std::optional<JSONDecodingError> decodeJSONTree(const boost::json::value& value, JSONDecodeThunk thunk,
                                                void* state) {
    JSONDecodingContext context;
    thunk(JSONNode(value, context, nullptr), state);
    return context.takeError();
}

std::optional<JSONDecodingError> decodeJSONText(std::string_view text, JSONDecodeThunk thunk, void* state) {
    // The tree lives only while the records are built, so an arena is enough and much cheaper.
    boost::json::monotonic_resource arena;
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(text, error, &arena);
    if (error) {
        return JSONDecodingError{JSONDecodingError::Kind::dataCorrupted, "",
                                 "The given data was not valid JSON. (" + error.message() + ")"};
    }
    return decodeJSONTree(value, thunk, state);
}

}  // namespace detail
}  // namespace Foundation
