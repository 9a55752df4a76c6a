#pragma once

// Binary IPL files assembled in code for the tests.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "ipl/binary_format.h"

namespace velmora::testing {

inline std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A header with the given counts, then the records as given, then `trailer`.
struct IplFile {
    TIplHeader header;
    std::vector<TInstRecord> insts;
    std::vector<TCarRecord> cars;
    std::string trailer;

    std::string ByteString() const {
        std::string out;
        AppendHeader(out, header);
        for (const auto& r : insts) AppendInstRecord(out, r);
        for (const auto& r : cars) AppendCarRecord(out, r);
        return out + trailer;
    }
    std::vector<std::uint8_t> Bytes() const {
        const std::string out = ByteString();
        return {out.begin(), out.end()};
    }
};

// A file as the converter writes it: counts equal to the records.
inline IplFile WellFormed(std::vector<TInstRecord> insts, std::vector<TCarRecord> cars) {
    IplFile f;
    f.header = MakeHeader(static_cast<std::int32_t>(insts.size()), static_cast<std::int32_t>(cars.size()));
    f.insts = std::move(insts);
    f.cars = std::move(cars);
    return f;
}

// The two sample records of the listing's examples.
inline TInstRecord SampleInst() {
    return {Bits(1234.5f), Bits(-20.25f), Bits(13.0f), Bits(0.0f),        Bits(0.0f),
            Bits(0.70710677f), Bits(0.70710677f), 3000, 0, 0xFFFFFFFFu};
}
inline const char* kSampleInstLine =
    "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1";

inline TCarRecord SampleCar() {
    return {Bits(100.0f), Bits(-200.5f), Bits(10.0f), Bits(0.9f), 400, 0xFFFFFFFFu, 0xFFFFFFFFu,
            0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
}
inline const char* kSampleCarLine =
    "100.00000, -200.50000, 10.00000, -90.00, 400, -1, -1, 0, 0, 0, -1, -1";

// A file whose header has these counts, with as many copies of the samples
// (none for a negative count); and the listing of one of each, as Save and
// to-text write it.
inline std::string SampleIplBytes(std::int32_t insts = 1, std::int32_t cars = 1) {
    IplFile f;
    f.header = MakeHeader(insts, cars);
    f.insts.assign(static_cast<std::size_t>(insts > 0 ? insts : 0), SampleInst());
    f.cars.assign(static_cast<std::size_t>(cars > 0 ? cars : 0), SampleCar());
    return f.ByteString();
}
inline const std::string kSampleListing = std::string("inst\r\n") + kSampleInstLine + "\r\nend\r\ncars\r\n" +
                                          kSampleCarLine + "\r\nend\r\n";

}  // namespace velmora::testing
