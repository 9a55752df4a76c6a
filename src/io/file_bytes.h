#pragma once

// A whole file's bytes, to be looked at as text or as bytes, read once as
// ReadWholeFile reads them: a file that another program cuts short while it
// is read is "Stream read error", and what was read stays as it was however
// the file changes afterwards.
//
//   const FileBytes file("big.ipl");
//   BinaryToListingText(file.bytes(), ...);   // or ListingTextToBinary(file.text(), ...)

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

class FileBytes {
public:
    // Throws Error as ReadWholeFile does:
    //   "Cannot open file \"PATH\". REASON", "Stream read error",
    //   "Out of memory while expanding memory stream"
    explicit FileBytes(const std::string& path);

    std::string_view text() const noexcept { return bytes_; }
    std::span<const std::uint8_t> bytes() const noexcept {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
    }

private:
    std::string bytes_;
};

}  // namespace velmora
