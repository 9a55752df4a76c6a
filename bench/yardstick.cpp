/*
 * Runs the C library conversions in memory, passing the shared record readers of yardstick_text.h
 * a callback that collects lines or words. The byte input must already hold the records its header
 * counts.
 */
#include "yardstick.h"
#include "yardstick_text.h"

#include <cstring>

namespace velmora::bench {

void YardstickBinaryToListing(std::span<const std::uint8_t> bytes, Lines& listing) {
    listing.clear();
    const auto noii = static_cast<std::size_t>(Signed(bytes.data() + 4));
    const auto nopc = static_cast<std::size_t>(Signed(bytes.data() + 20));
    // The 4 extra lines are "inst", "cars" and two "end".
    listing.reserve(noii + nopc + 4, noii * 96 + nopc * 80);
    SnprintfListing(bytes.data(), [&](const char* text, std::size_t size) {
        listing.push_back(std::string_view(text, size));
    });
}

std::string YardstickListingToBinary(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 2);
    // Holds the header's place, as the counts are known only after the records are read.
    out.append(76, '\0');
    const auto [noii, nopc] = StrtofRecords(text.c_str(), [&](std::uint32_t word) {
        out.append(reinterpret_cast<const char*>(&word), 4);
    });
    std::memcpy(out.data(), Header(noii, nopc).data(), 76);
    return out;
}

}  // namespace velmora::bench
