/*
 * Checks a binary IPL's header against the size of the file, then hands the LOD of each instance
 * record that can be read to CheckStreamLods. CountRecordsHeld works out how many records the
 * bytes have room for, and both the count messages and the record loop depend on it. A file
 * without a whole header stops the check; other header problems are reported and the records are
 * still read. Header findings come before LOD findings in the caller's vector.
 */
#include "binary_ipl.h"

#include <algorithm>
#include <cstddef>

#include "check/lod_rule.h"
#include "ipl/binary_format.h"

namespace velmora::check {

namespace {

constexpr std::int64_t kInstanceOffset = static_cast<std::int64_t>(kHeaderSize);

std::string Held(std::int64_t held, std::string_view singular, std::string_view plural) {
    if (held == 0) return "no " + std::string(plural);
    return "only " + CountOf(static_cast<std::size_t>(held), singular, plural);
}

// A count's problem: negative, or more records than the file holds.
std::optional<std::string> CountProblem(const char* label, std::int32_t count, std::int64_t held,
                                        std::string_view singular, std::string_view plural) {
    // A negative count is never above held, so it needs a test of its own.
    if (count < 0) return std::string(label) + " is " + std::to_string(count) +
                          ", a count cannot be negative";
    if (count > held)
        return std::string(label) + " is " + std::to_string(count) + ", but the file holds " +
               Held(held, singular, plural);
    return {};
}

struct RecordsHeld {
    std::int64_t instances = 0;
    std::int64_t cars = 0;
};

// The size must be at least kHeaderSize, or the body turns negative. With noii 20 and 1000 bytes
// the body is 924: it has room for 23 instance records, the 20 counted take 800 bytes, and the 124
// left hold 2 cars.
RecordsHeld CountRecordsHeld(const TIplHeader& header, std::size_t size) {
    RecordsHeld held;
    // 64-bit, so that a huge noii times the record size cannot overflow below.
    const std::int64_t body = static_cast<std::int64_t>(size) - kInstanceOffset;
    held.instances = body / static_cast<std::int64_t>(kInstRecordSize);
    // Cars follow every instance the header counts; when those are not all
    // there, neither is any car.
    const std::int64_t instance_bytes =
        std::max<std::int64_t>(header.noii, 0) * static_cast<std::int64_t>(kInstRecordSize);
    if (instance_bytes <= body)
        held.cars = (body - instance_bytes) / static_cast<std::int64_t>(kCarRecordSize);
    return held;
}

void CheckHeader(const TIplHeader& header, const RecordsHeld& held, std::vector<std::string>& out) {
    if (auto p = CountProblem("noii", header.noii, held.instances, "instance record",
                              "instance records"))
        out.push_back(*p);
    if (auto p = CountProblem("nopc", header.nopc, held.cars, "car record", "car records"))
        out.push_back(*p);
    if (header.offii != kInstanceOffset)
        out.push_back("offii is " + std::to_string(header.offii) +
                      ", the instance records start at " + std::to_string(kInstanceOffset));
    // Where this program writes the cars: after every instance, in the
    // header's 32-bit arithmetic.
    const std::int32_t cars_start = MakeHeader(std::max<std::int32_t>(header.noii, 0), 0).offpc;
    // With noii 23 the cars start at 76 + 23 * 40 = 996; a negative noii is taken as 0, which
    // gives 76.
    if (header.offpc != cars_start)
        out.push_back("offpc is " + std::to_string(header.offpc) +
                      ", the car records start at " + std::to_string(cars_start));
}

}  // namespace

bool CheckBinaryIplHeader(std::string_view place, std::span<const std::uint8_t> bytes,
                          std::vector<Finding>& findings) {
    const auto whole_file = [&](std::string message) {
        findings.push_back({std::string(place), FindingAt::File, 0, std::move(message)});
    };
    if (bytes.size() < kHeaderSize) {
        whole_file(kCutHeaderMessage);
        return false;
    }
    // The size test above must come first, since this reads a full header from behind the magic.
    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    std::vector<std::string> header_problems;
    CheckHeader(header, CountRecordsHeld(header, bytes.size()), header_problems);
    for (std::string& problem : header_problems) whole_file(std::move(problem));
    return true;
}

void CheckBinaryIpl(std::string_view place, std::span<const std::uint8_t> bytes,
                    const StreamLink& link, bool show_links, std::vector<Finding>& findings) {
    if (!CheckBinaryIplHeader(place, bytes, findings)) return;
    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    const RecordsHeld held = CountRecordsHeld(header, bytes.size());
    // Keeps the loop inside the bytes whatever the header claims: noii 500 with room for 23 reads
    // 23, a negative noii reads none.
    const std::int64_t records = std::min<std::int64_t>(std::max(header.noii, 0), held.instances);
    std::vector<InstanceLod> lods;
    lods.reserve(static_cast<std::size_t>(records));
    const std::uint8_t* record = bytes.data() + kHeaderSize;
    // Counted from 1, as findings number records. The cast turns a field of all ones into -1,
    // which is kNoLod.
    for (std::int64_t n = 1; n <= records; ++n, record += kInstRecordSize)
        lods.push_back({n, static_cast<std::int32_t>(ReadInstRecord(record).Lod)});
    CheckStreamLods(place, FindingAt::Record, lods, link, show_links, findings);
}

}  // namespace velmora::check
