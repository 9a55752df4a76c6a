#pragma once

// Memory running out becomes the program's own failure, so the user reads
// "Out of memory while expanding memory stream" wherever it happens.
//
//   OutOfMemoryAsError([&] { return std::string(size, '\0'); })
//     -> the string, or Error kOutOfMemoryMessage when it does not fit
//   OutOfMemoryAsError([&] { throw Error("Stream read error"); })  -> unchanged

#include <new>
#include <stdexcept>
#include <utility>

#include "ipl/error.h"

namespace velmora {

// Runs `work` and gives what it returns; std::bad_alloc and
// std::length_error (a buffer asked for more than it may ever hold: memory
// ran out too) become Error kOutOfMemoryMessage. Other failures pass.
template <class Work>
decltype(auto) OutOfMemoryAsError(Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    } catch (const std::length_error&) {
        throw Error(kOutOfMemoryMessage);
    }
}

}  // namespace velmora
