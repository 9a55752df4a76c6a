#pragma once

// How long file work tells its caller how far it has come, and how the
// caller asks it to stop. The work calls the callback every few MiB with the
// bytes done and the bytes it will do in all; a false return stops it by
// throwing Cancelled, after which the work has changed nothing.
//
//   ReplaceArchive(archive, entries, files, [&](std::uint64_t done, std::uint64_t total) {
//       ShowProgress(done, total);
//       return !stop_requested;
//   });

#include <cstdint>
#include <exception>
#include <functional>

namespace velmora {

using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

inline constexpr const char* kCancelledMessage = "Cancelled";

// A task stopped because its caller asked: an outcome of its own, not a
// failure, so it is not an Error and nobody compares message texts for it.
struct Cancelled final : std::exception {
    const char* what() const noexcept override { return kCancelledMessage; }
};

// The bytes between two calls of a WorkProgress.
inline constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

}  // namespace velmora
