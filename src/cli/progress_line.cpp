#include "progress_line.h"

#include <utility>

namespace velmora::cli {

std::string ProgressText(std::uint64_t done, std::uint64_t total, ProgressUnit unit) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    // An archive is at most a few GiB: done * 100 stays far inside 64 bits.
    const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
    const std::string share = " (" + std::to_string(percent > 100 ? 100 : percent) + "%)";
    if (unit == ProgressUnit::Files)
        return std::to_string(done) + " of " + std::to_string(total) + " files" + share;
    // Rounded alike, so the end reads "870 of 870".
    const auto mib = [](std::uint64_t bytes) { return std::to_string((bytes + kMiB / 2) / kMiB); };
    return mib(done) + " of " + mib(total) + " MiB" + share;
}

WorkProgress ProgressLine::Callback() {
    if (!shown_) return {};
    return [this](std::uint64_t done, std::uint64_t total) {
        Show(done, total);
        return true;
    };
}

void ProgressLine::Show(std::uint64_t done, std::uint64_t total) {
    const std::string line = label_ + ": " + ProgressText(done, total, unit_);
    // Spaces over what is left of a longer line before.
    const std::size_t pad = width_ > line.size() ? width_ - line.size() : 0;
    std::fprintf(err_, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    std::fflush(err_);
    width_ = line.size() + pad;
}

void ProgressLine::Clear() {
    if (width_ == 0) return;
    std::fprintf(err_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(err_);
    width_ = 0;
}

}  // namespace velmora::cli
