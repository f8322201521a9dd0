#pragma once

#include <expected>
#include <utility>

// VT_TRY(expression): the value of a std::expected, or, when it holds an error, a return of that error
// from the enclosing function, whose result must be a std::expected that the error converts to. It says
// once what `if (!x) return std::unexpected(x.error());` says at every call:
//   const auto rows = VT_TRY(statement.rows());
//   VT_TRY(database.execute(sql));  // a std::expected<void, E>
// VT_CO_TRY is the same for a coroutine, which returns with co_return; await first, then try:
//   auto made = co_await generator.make();
//   auto page = VT_CO_TRY(std::move(made));
#define VT_TRY(...) VT_TRY_WITH_(return, __VA_ARGS__)
#define VT_CO_TRY(...) VT_TRY_WITH_(co_return, __VA_ARGS__)

#define VT_TRY_WITH_(returning, ...)                                                               \
    ({                                                                                             \
        auto&& vtTryResult_ = (__VA_ARGS__);                                                       \
        if (!vtTryResult_)                                                                         \
            returning std::unexpected(std::forward<decltype(vtTryResult_)>(vtTryResult_).error()); \
        std::forward<decltype(vtTryResult_)>(vtTryResult_).value();                                \
    })
