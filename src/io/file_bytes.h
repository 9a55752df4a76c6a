#pragma once

// A whole file's bytes for reading once, without copying them into fresh
// memory where the system can map the file: a conversion of a file of a
// hundred megabytes then touches no new page for its input (on some
// machines each first touch of a page costs tens of microseconds). Files
// that cannot be mapped (empty, special files such as pipes, other systems)
// are read whole, with the same messages as ReadWholeFile.

#include <cstddef>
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
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::string_view text() const noexcept { return {data_, size_}; }
    std::span<const std::uint8_t> bytes() const noexcept {
        return {reinterpret_cast<const std::uint8_t*>(data_), size_};
    }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;  // when mapped
    std::string read_;         // when read
};

}  // namespace velmora
