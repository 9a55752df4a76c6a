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

class ProgressLine {
public:
    ProgressLine(std::FILE* err, bool err_is_terminal, std::string label)
        : err_(err), shown_(err_is_terminal), label_(std::move(label)) {}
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
    std::size_t width_ = 0;  // of the line on the terminal now
};

// "120 of 870 MiB (13%)"
std::string ProgressText(std::uint64_t done, std::uint64_t total);

}  // namespace velmora::cli
