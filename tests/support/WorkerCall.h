#pragma once
// Runs a function (a driver operation, usually) on a worker thread while this
// (GUI) thread keeps its event loop turning, as the drivers require, and
// returns what the function returned.

#include "RunOnWorker.h"

#include <type_traits>

template <typename F>
auto onWorker(F f) -> decltype(f())
{
    using Result = decltype(f());
    std::conditional_t<std::is_void_v<Result>, int, Result> result{};
    runOnWorker([&] {
        if constexpr (std::is_void_v<Result>)
            f();
        else
            result = f();
    });
    if constexpr (!std::is_void_v<Result>)
        return result;
}
