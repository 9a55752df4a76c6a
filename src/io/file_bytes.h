#pragma once

// A whole file's bytes, to be looked at as text or as bytes, read once as
// ReadWholeFile reads them: a file that another program cuts short while it
// is read is "Stream read error", and what was read stays as it was however
// the file changes afterwards. A large file is read in parts side by side,
// one per processor: the system's copying and the first touch of fresh
// memory are most of the time that reading takes, and both go as fast on
// every core.
//
//   const FileBytes file("big.txt");
//   ListingTextToBinary(file.text(), ...);   // or file.bytes() for the bytes

#include <cstdint>
#include <memory>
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

    std::string_view text() const noexcept { return text_; }
    std::span<const std::uint8_t> bytes() const noexcept {
        return {reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()};
    }

private:
    // A large file's bytes, never zero-filled first; else the string's.
    std::unique_ptr<char[]> parts_;
    std::string whole_;
    std::string_view text_;
};

}  // namespace velmora
