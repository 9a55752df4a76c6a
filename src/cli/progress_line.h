#pragma once

// The one line of progress the companion shows on standard error while it
// rewrites a large file, when standard error is a terminal (nothing
// otherwise, so logs and pipes get only the results):
//   gta3.img: 120 of 870 MiB (13%)
// rewritten in place with \r and cleared when the work ends.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "io/work_progress.h"

namespace velmora::cli {

// What the numbers count: bytes, shown in MiB, or files.
enum class ProgressUnit { Bytes, Files };

class ProgressLine {
public:
    ProgressLine(std::FILE* err, bool err_is_terminal, std::string label,
                 ProgressUnit unit = ProgressUnit::Bytes)
        : err_(err), shown_(err_is_terminal), label_(std::move(label)), unit_(unit) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // For the work to call; never asks it to stop.
    WorkProgress Callback();

    // Removes the line, before anything else is said on the terminal.
    void Clear();

private:
    void Show(std::uint64_t done, std::uint64_t total);

    std::FILE* err_;
    bool shown_;
    std::string label_;
    ProgressUnit unit_;
    std::size_t width_ = 0;  // of the line on the terminal now
};

// "120 of 870 MiB (13%)"; with Files, "120 of 620 files (19%)"
std::string ProgressText(std::uint64_t done, std::uint64_t total, ProgressUnit unit = ProgressUnit::Bytes);

}  // namespace velmora::cli
