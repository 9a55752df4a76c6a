/*
 * Appends a range of an input file to the new file: the system copies what it can, and a
 * read-and-write loop does the rest.
 */
#include "replacing_file.h"

#include <algorithm>
#include <vector>

#include "file_errors.h"

namespace velmora {

void ReplacingFile::CopyFrom(const InputFile& source, std::uint64_t offset, std::uint64_t count) {
    // Comparing with what is left after `offset` keeps a huge `offset + count` from wrapping round
    // and passing.
    if (offset > source.size() || count > source.size() - offset) io_detail::ThrowReadError();
    // A pipe's bytes are in memory already; its handle has nothing left.
    const std::uint64_t copied = source.in_memory() ? 0 : CopyBySystem(source, offset, count);
    offset += copied;
    count -= copied;
    // At most 1 MiB is held at once: 2.5 MiB left takes reads of 1, 1 and 0.5 MiB.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t{1} << 20)));
    while (count > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        const std::size_t got = source.ReadInto(offset, buffer.data(), want);
        if (got < want) io_detail::ThrowReadError();  // the source ended early
        Write(std::string_view(buffer.data(), got));
        offset += got;
        count -= got;
    }
}

}  // namespace velmora
