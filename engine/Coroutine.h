// engine/Coroutine.h
// The coroutine library the routines are built on: the standard header where the C++ library has it,
// the older experimental one where it does not (the browser toolchain's), under one namespace name.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
