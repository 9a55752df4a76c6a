// The second whole-process yardstick: the two conversions as a competent
// quick tool would write them with <charconv> (the file read whole,
// std::from_chars one way and std::to_chars the other, the output gathered in
// a buffer of 1 MiB and written with fwrite). Not exact in the listing's
// sense (from_chars rounds the decimal text straight to a single, and an
// angle is divided in single precision); only there so that velmora-cli can
// be timed beside the quickest plain converter, start to end.
//
//   velmora_yardstick_charconv to-text INPUT OUTPUT
//   velmora_yardstick_charconv to-binary INPUT OUTPUT

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "yardstick_text.h"

namespace {

using velmora::bench::Header;
using velmora::bench::HoldsRecords;
using velmora::bench::LineIs;
using velmora::bench::NextLine;
using velmora::bench::Real;
using velmora::bench::Signed;
using velmora::bench::Word;
using velmora::bench::YardstickMain;

// Output through a buffer of 1 MiB.
class Out {
public:
    explicit Out(std::FILE* file) : file_(file) {}
    // Room for `most` bytes.
    char* Room(std::size_t most) {
        if (kSize - used_ < most) Flush();
        return buffer_ + used_;
    }
    void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
    void Put(const void* bytes, std::size_t n) {
        char* at = Room(n);
        std::memcpy(at, bytes, n);
        Commit(at + n);
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    void Flush() {
        if (used_ > 0) std::fwrite(buffer_, 1, used_, file_);
        used_ = 0;
    }

private:
    static constexpr std::size_t kSize = std::size_t{1} << 20;
    std::FILE* file_;
    char buffer_[kSize];
    std::size_t used_ = 0;
};

template <typename Number>
char* Fixed(char* at, Number value, int decimals) {
    return std::to_chars(at, at + 64, value, std::chars_format::fixed, decimals).ptr;
}

template <typename Integer>
char* Integral(char* at, Integer value) {
    return std::to_chars(at, at + 16, value).ptr;
}

char* Separator(char* at) {
    at[0] = ',';
    at[1] = ' ';
    return at + 2;
}

int ToText(const std::string& bytes, Out& out) {
    if (!HoldsRecords(bytes)) return 1;
    const std::int32_t noii = Signed(bytes.data() + 4);
    const std::int32_t nopc = Signed(bytes.data() + 20);
    const char* r = bytes.data() + 76;
    out.Put("inst\r\n");
    for (std::int32_t i = 0; i < noii; ++i, r += 40) {
        // Room for any single in fixed notation (up to 39 digits before the point).
        char* at = out.Room(1024);
        at = Separator(Integral(at, Word(r + 28)));
        std::memcpy(at, "dummy", 5);
        at = Separator(at + 5);
        at = Separator(Integral(at, Word(r + 32)));
        for (int f = 0; f < 7; ++f) at = Separator(Fixed(at, Real(r + 4 * f), 5));
        at = Integral(at, Signed(r + 36));
        *at++ = '\r';
        *at++ = '\n';
        out.Commit(at);
    }
    out.Put("end\r\ncars\r\n");
    for (std::int32_t i = 0; i < nopc; ++i, r += 48) {
        char* at = out.Room(1024);
        for (int f = 0; f < 3; ++f) at = Separator(Fixed(at, Real(r + 4 * f), 5));
        at = Separator(Fixed(at, static_cast<double>(Real(r + 12)) * -100.0, 2));
        for (int f = 4; f < 12; ++f) {
            at = f == 7 || f == 8 || f == 9 ? Integral(at, Word(r + 4 * f))
                                            : Integral(at, Signed(r + 4 * f));
            if (f < 11) at = Separator(at);
        }
        *at++ = '\r';
        *at++ = '\n';
        out.Commit(at);
    }
    out.Put("end\r\n");
    return 0;
}

// Steps past the rest of a field, its comma and the blanks after it.
void NextField(const char*& p, const char* end) {
    while (p < end && *p != ',' && *p != '\n') ++p;
    if (p < end && *p == ',') ++p;
    while (p < end && *p == ' ') ++p;
}

// Reads the number where `p` stands and steps to the next field.
template <typename Number>
Number Read(const char*& p, const char* end) {
    Number value{};
    p = std::from_chars(p, end, value).ptr;
    NextField(p, end);
    return value;
}

int ToBinary(const std::string& text, Out& out, std::FILE* file) {
    out.Put(Header(0, 0).data(), 4 * 19);  // written again at the end with the counts
    const char* p = text.c_str();
    const char* const end = p + text.size();
    while (*p != '\0' && !LineIs(p, "inst")) p = NextLine(p);
    p = NextLine(p);
    std::uint32_t noii = 0;
    while (*p != '\0' && !LineIs(p, "end")) {
        std::uint32_t record[10];
        const std::int32_t model = Read<std::int32_t>(p, end);
        NextField(p, end);  // the model name
        const std::int32_t interior = Read<std::int32_t>(p, end);
        for (int f = 0; f < 7; ++f) {
            const float real = Read<float>(p, end);
            std::memcpy(&record[f], &real, 4);
        }
        record[7] = static_cast<std::uint32_t>(model);
        record[8] = static_cast<std::uint32_t>(interior);
        record[9] = static_cast<std::uint32_t>(Read<std::int32_t>(p, end));
        out.Put(record, sizeof record);
        ++noii;
        p = NextLine(p);
    }
    while (*p != '\0' && !LineIs(p, "cars")) p = NextLine(p);
    p = NextLine(p);
    std::uint32_t nopc = 0;
    while (*p != '\0' && !LineIs(p, "end")) {
        std::uint32_t record[12];
        for (int f = 0; f < 4; ++f) {
            const float real = Read<float>(p, end);
            const float stored = f == 3 ? real / -100.0f : real;
            std::memcpy(&record[f], &stored, 4);
        }
        for (int f = 4; f < 12; ++f) record[f] = static_cast<std::uint32_t>(Read<std::int32_t>(p, end));
        out.Put(record, sizeof record);
        ++nopc;
        p = NextLine(p);
    }
    out.Flush();
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(Header(noii, nopc).data(), 4, 19, file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return YardstickMain(argc, argv, [](bool to_text, const std::string& input, std::FILE* file) {
        static Out out(file);  // static: the buffer is too big for the stack
        const int status = to_text ? ToText(input, out) : ToBinary(input, out, file);
        out.Flush();
        return status;
    });
}
