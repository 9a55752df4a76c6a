#pragma once

// Where a conversion that streams its output puts its bytes, one block after
// the other. The conversions have no files; the caller's sink writes the
// blocks wherever they go (a file being replaced, standard output, memory).

#include <string_view>

namespace velmora {

class ByteSink {
public:
    // May throw Error (a write that fails); the conversion then stops.
    virtual void Write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

}  // namespace velmora
