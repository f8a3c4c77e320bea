// IntegerArray: a one-dimensional array of 16-bit integers, lower bound 0,
// stored contiguously (little-endian bytes on this host).
#pragma once

#include <cstdint>
#include <vector>

namespace vtx {

using IntegerArray = std::vector<std::int16_t>;

}  // namespace vtx
