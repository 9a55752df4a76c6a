#include "file_bytes.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "file_errors.h"
#include "io/input_file.h"
#include "ipl/large_buffer.h"
#include "ipl/out_of_memory.h"

namespace velmora {

namespace {

// Below this a second thread costs more than it gains.
constexpr std::uint64_t kPartsFrom = std::uint64_t{8} << 20;

// Parts begin on huge-page boundaries, so no page is faulted by two threads.
constexpr std::size_t kPartAlignment = std::size_t{2} << 20;

unsigned ReadingThreads() noexcept { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

// The `size` bytes at the file's start into `data`, in `parts` pieces side
// by side. Cut short (another program shortened the file): "Stream read
// error".
void ReadInParts(const InputFile& file, char* data, std::size_t size, unsigned parts) {
    const std::size_t part = (size / parts + kPartAlignment - 1) / kPartAlignment * kPartAlignment;
    std::vector<std::exception_ptr> failures(parts);
    auto read = [&](unsigned i) {
        try {
            const std::size_t from = std::min(size, i * part);
            const std::size_t count = std::min(size, from + part) - from;
            if (file.ReadInto(from, data + from, count) != count) io_detail::ThrowReadError();
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        unsigned started = 1;
        try {
            for (; started < parts; ++started) helpers.emplace_back(read, started);
        } catch (const std::system_error&) {
            // No thread to be had: this one reads the rest too.
        }
        for (unsigned i = started; i < parts; ++i) read(i);
        read(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace

FileBytes::FileBytes(const std::string& path) {
    const InputFile file(path);
    const unsigned threads = ReadingThreads();
    if (file.in_memory() || file.size() < kPartsFrom || threads == 1) {
        whole_ = file.ReadWhole();
        text_ = whole_;
        return;
    }
    const auto size = static_cast<std::size_t>(file.size());
    OutOfMemoryAsError([&] {
        parts_.reset(new char[size]);
        AdviseHugePages(parts_.get(), size);
        ReadInParts(file, parts_.get(), size, threads);
        // A file that grew since it was opened is read to its end.
        char more[1 << 16];
        std::size_t n = file.ReadInto(size, more, sizeof more);
        if (n == 0) return;
        whole_.reserve(size + n);
        whole_.append(parts_.get(), size);
        parts_.reset();
        do {
            whole_.append(more, n);
        } while ((n = file.ReadInto(whole_.size(), more, sizeof more)) != 0);
    });
    text_ = parts_ ? std::string_view(parts_.get(), size) : std::string_view(whole_);
}

}  // namespace velmora
