#pragma once

// Big inputs for the benchmarks, made in code from a fixed seed: a binary IPL
// file of a million instances and a hundred thousand cars with map-like
// values, a few percent of them awkward (negative zeros, values of 10^18 and
// more, subnormals), and its listing as Save writes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::bench {

inline constexpr std::size_t kInstances = 1000000;
inline constexpr std::size_t kCars = 100000;

struct BenchInput {
    std::vector<std::uint8_t> binary;  // the whole file
    std::string listing_text;          // its listing, every line ending in CR LF
    std::vector<std::uint32_t> reals;  // every position and rotation field, in file order
    std::vector<std::uint32_t> angles; // every car's angle field
    std::vector<std::uint32_t> integers;  // every integer field
    std::size_t records = 0;
};

// The same bytes on every call and every machine.
const BenchInput& Input();

}  // namespace velmora::bench
