/*
 * Writes the lines into one string, each followed by CR LF, in a buffer reserved at its full size
 * beforehand.
 */
#include "ipl/large_buffer.h"
#include "ipl/text_rules.h"

namespace velmora {

std::string JoinLines(const Lines& lines) {
    std::string out;
    out.reserve(lines.text_size() + 2 * lines.size());
    AdviseHugePages(out.data(), out.capacity());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.append(lines[i]);
        out.append("\r\n", 2);
    }
    return out;
}

}  // namespace velmora
