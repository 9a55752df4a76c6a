#pragma once

// Big inputs for the benchmarks, made in code from a fixed seed: binary IPL
// files of a million instances and a hundred thousand cars, and their
// listings as Save writes them. Input() has the benchmark's own values, a few
// percent of them awkward (negative zeros, values of 10^18 and more,
// subnormals); MapInput() has values as a map has them.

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

// Positions within +-3000 (z from -50 to 300), objects turned about the
// vertical only, model IDs 615 to 18,630, interiors 0, 13 or 256, LODs -1 or
// 0 to 500; cars within +-3000 at angles from -3.2 to 3.2.
const BenchInput& MapInput();

}  // namespace velmora::bench
