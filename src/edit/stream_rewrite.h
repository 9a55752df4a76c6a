#pragma once

// A stream IPL written back after an edit, as a binary IPL with the header
// this program writes (offii 76, offpc after the instances, every other word
// 0): the records kept in their order with their changes, the added ones
// after them, then the parked cars as they were. A record without a change
// keeps every bit, NaNs and negative zeros included.

#include <span>
#include <string>

#include "edit/instance_change.h"
#include "edit/instances.h"

namespace velmora::edit {

// `changes` has one entry per record of `stream`, which RewriteProblem
// (edit/instances.h) has passed.
std::string RewriteStreamIpl(const game::StreamIpl& stream, std::span<const InstanceChange> changes,
                             std::span<const Instance> added);

TInstRecord RecordOf(const Instance& instance) noexcept;

}  // namespace velmora::edit
