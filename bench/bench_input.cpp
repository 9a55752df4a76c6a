/*
 * Builds two large binary IPL files in memory, with their listings and flat lists of their field
 * values, as benchmark input. Make draws the instances and then the cars from one seeded
 * generator; each record goes into the byte string and, field by field, into the lists, so both
 * hold the same values in the same record order. The listing is then converted from the finished
 * bytes. Input and MapInput each run Make once and hand out the same object from then on.
 */
#include "bench_input.h"

#include <bit>
#include <cmath>
#include <span>

#include "ipl/binary_format.h"
#include "convert/binary_to_listing.h"
#include "ipl/text_rules.h"

namespace velmora::bench {

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi).
    double Uniform(double lo, double hi) {
        // The shift leaves 53 bits, as many as a double holds exactly, and 0x1p-53 scales them to
        // a fraction below 1.
        return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1p-53;
    }
    // Gives 0 to n - 1; n must not be zero, as it is the divisor.
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

private:
    std::uint64_t state_;
};

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// One real in thirty is awkward: a negative zero, a huge value (up to the
// largest single, the exponent form included) or a subnormal.
std::uint32_t Awkward(Random& random) {
    switch (random.Below(3)) {
        case 0:
            return 0x80000000u;
        case 1: {
            // 10^38.5 is about 3.16e38, still under the largest float of about 3.40e38, so the
            // cast stays finite.
            const float huge = static_cast<float>(std::pow(10.0, random.Uniform(18.0, 38.5)));
            return Bits(random.Chance(0.5) ? -huge : huge);
        }
        default:
            // Exponent bits of zero with a fraction of 1 to 0x7FFFFF make a subnormal; the added 1
            // keeps it from being zero.
            return (random.Chance(0.5) ? 0x80000000u : 0u) | (1 + random.Below(0x7FFFFF));
    }
}

// An awkward value takes no notice of lo and hi, so a field drawn here can lie far outside its
// range.
std::uint32_t Real(Random& random, double lo, double hi) {
    if (random.Below(30) == 0) return Awkward(random);
    return Bits(static_cast<float>(random.Uniform(lo, hi)));
}

// 0xFFFFFFFF is -1 read as signed and stands for none; otherwise the result is 0 to below - 1.
std::uint32_t NoneOr(Random& random, double none_share, std::uint32_t below) {
    return random.Chance(none_share) ? 0xFFFFFFFFu : random.Below(below);
}

// The benchmark's own values: spread over a wider map, with unit quaternions
// turned every way and one real in thirty awkward.
TInstRecord AwkwardInstance(Random& random) {
    TInstRecord r;
    r.PosX = Real(random, -6000, 6000);
    r.PosY = Real(random, -6000, 6000);
    r.PosZ = Real(random, -50, 1500);
    // A unit quaternion; most objects are only turned about the vertical.
    double q[4] = {0, 0, 0, 1};
    if (random.Chance(0.7)) {
        // A quaternion holds half the turn: for a quarter turn half is pi/4, and z and w are both
        // about 0.7071.
        const double half = random.Uniform(-M_PI, M_PI) / 2;
        q[2] = std::sin(half);
        q[3] = std::cos(half);
    } else {
        double norm = 0;
        for (double& c : q) {
            c = random.Uniform(-1, 1);
            norm += c * c;
        }
        for (double& c : q) c /= std::sqrt(norm);
    }
    std::uint32_t* rot[4] = {&r.RotX, &r.RotY, &r.RotZ, &r.RotW};
    // Awkward values go in after the scaling, so they reach the record unchanged, but a rotation
    // that has one is no longer of unit length.
    for (int c = 0; c < 4; ++c)
        *rot[c] = random.Below(30) == 0 ? Awkward(random) : Bits(static_cast<float>(q[c]));
    r.ModelId = 615 + random.Below(18016);
    r.Interior = random.Chance(0.9) ? 0 : random.Below(19);
    r.Lod = NoneOr(random, 0.8, 1000000);
    return r;
}

TCarRecord AwkwardCar(Random& random) {
    TCarRecord r;
    r.PosX = Real(random, -6000, 6000);
    r.PosY = Real(random, -6000, 6000);
    r.PosZ = Real(random, -50, 1500);
    r.Angle = Real(random, -M_PI, M_PI);
    return r;
}

std::uint32_t Plain(Random& random, double lo, double hi) {
    return Bits(static_cast<float>(random.Uniform(lo, hi)));
}

// As a map has them: within the map's square, turned about the vertical
// only, the interiors and LOD indices a map uses.
TInstRecord MapInstance(Random& random) {
    TInstRecord r;
    r.PosX = Plain(random, -3000, 3000);
    r.PosY = Plain(random, -3000, 3000);
    r.PosZ = Plain(random, -50, 300);
    const double half = random.Uniform(-M_PI, M_PI) / 2;
    r.RotX = 0;
    r.RotY = 0;
    r.RotZ = Bits(static_cast<float>(std::sin(half)));
    r.RotW = Bits(static_cast<float>(std::cos(half)));
    r.ModelId = 615 + random.Below(18016);
    const std::uint32_t interiors[] = {0, 13, 256};
    r.Interior = interiors[random.Below(3)];
    r.Lod = random.Chance(0.5) ? 0xFFFFFFFFu : random.Below(501);
    return r;
}

TCarRecord MapCar(Random& random) {
    TCarRecord r;
    r.PosX = Plain(random, -3000, 3000);
    r.PosY = Plain(random, -3000, 3000);
    r.PosZ = Plain(random, -50, 300);
    r.Angle = Plain(random, -3.2, 3.2);
    return r;
}

// The integer fields of a car, the same for both kinds of input.
void CarIntegers(Random& random, TCarRecord& r) {
    r.ModelId = random.Chance(0.1) ? 0xFFFFFFFFu : 400 + random.Below(212);
    r.PrimaryColor = NoneOr(random, 0.7, 127);
    r.SecondaryColor = NoneOr(random, 0.7, 127);
    r.ForceSpawn = random.Below(2);
    r.Alarm = random.Below(101);
    r.DoorLock = random.Below(101);
    r.Misc1 = NoneOr(random, 0.9, 1000);
    r.Misc2 = NoneOr(random, 0.9, 1000);
}

BenchInput Make(bool map_like) {
    // All values come from this one sequence, so a draw added, dropped or moved changes the values
    // behind it.
    Random random(20260614);
    std::string bytes;
    bytes.reserve(kHeaderSize + kInstances * kInstRecordSize + kCars * kCarRecordSize);
    AppendHeader(bytes, MakeHeader(static_cast<std::int32_t>(kInstances),
                                   static_cast<std::int32_t>(kCars)));
    BenchInput input;
    for (std::size_t i = 0; i < kInstances; ++i) {
        const TInstRecord r = map_like ? MapInstance(random) : AwkwardInstance(random);
        AppendInstRecord(bytes, r);
        for (std::uint32_t v : {r.PosX, r.PosY, r.PosZ, r.RotX, r.RotY, r.RotZ, r.RotW})
            input.reals.push_back(v);
        for (std::uint32_t v : {r.ModelId, r.Interior, r.Lod}) input.integers.push_back(v);
    }
    for (std::size_t i = 0; i < kCars; ++i) {
        TCarRecord r = map_like ? MapCar(random) : AwkwardCar(random);
        // Has to run before the append, or the bytes would lack the integers that the list gets.
        CarIntegers(random, r);
        AppendCarRecord(bytes, r);
        for (std::uint32_t v : {r.PosX, r.PosY, r.PosZ}) input.reals.push_back(v);
        // Angles have a list of their own, so reals ends with 7 x 1,000,000 + 3 x 100,000 =
        // 7,300,000 values.
        input.angles.push_back(r.Angle);
        for (std::uint32_t v : {r.ModelId, r.PrimaryColor, r.SecondaryColor, r.ForceSpawn,
                                r.Alarm, r.DoorLock, r.Misc1, r.Misc2})
            input.integers.push_back(v);
    }
    input.binary.assign(bytes.begin(), bytes.end());
    input.records = kInstances + kCars;

    Lines header_lines;
    Lines listing;
    // header_lines is filled apart from listing and is not joined into listing_text.
    BinaryToListing(std::span<const std::uint8_t>(input.binary), header_lines, listing);
    input.listing_text = JoinLines(listing);
    return input;
}

}  // namespace

const BenchInput& Input() {
    // The first call pays for building the whole input, so make it before timing starts.
    static const BenchInput input = Make(false);
    return input;
}

const BenchInput& MapInput() {
    static const BenchInput input = Make(true);
    return input;
}

}  // namespace velmora::bench
