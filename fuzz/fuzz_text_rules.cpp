// SplitFields, ParseInteger and ParseReal on one arbitrary line, checked
// against small models written here from the rules, ParseReal against the C
// library where a single rounding makes both exact, and the quick real
// reader against the step-by-step one. The models are deliberately written
// apart from the shipped code: they are a second reading of the rules, so a
// fault shared by the code and its own helpers still shows.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipl/error.h"
#include "fuzz_checks.h"
#include "ipl/read_real_fast.h"
#include "ipl/text_rules.h"

namespace velmora::fuzz {
namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32; }

// The field rules, one byte at a time.
std::vector<std::string> ModelFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && Blank(line[i])) ++i;
    while (i < n) {
        std::string field;
        if (line[i] == '"') {
            for (++i; i < n; ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < n && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && !Blank(line[i]) && line[i] != ',') field += line[i++];
        }
        fields.push_back(field);
        while (i < n && Blank(line[i])) ++i;
        if (i < n && line[i] == ',') {
            if (i + 1 == n) fields.emplace_back();
            ++i;
            while (i < n && Blank(line[i])) ++i;
        }
    }
    return fields;
}

std::string IndexMessage(int index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

void CheckFields(std::string_view line) {
    const std::vector<std::string> model = ModelFields(line);
    FieldList fields = SplitFields(line);
    Check(fields.size() == static_cast<int>(model.size()), "as many fields as the rules give", line);
    for (int i = 0; i < fields.size(); ++i)
        Check(fields[i] == model[static_cast<std::size_t>(i)], "each field as the rules give", line);

    for (int bad : {-1, fields.size()}) {
        try {
            (void)fields[bad];
            Fail("a field that is not there fails");
        } catch (const Error& e) {
            Check(e.what() == IndexMessage(bad), "reading a missing field names its number", e.what());
        }
    }
    if (fields.size() == 0) return;

    // Replacing one field, by a shorter text from itself or by a longer one,
    // keeps the others and the count.
    const int last = fields.size() - 1;
    const std::string longer = std::string(fields[0]) + "+longer";
    fields.Replace(0, fields[last].substr(0, fields[last].size() / 2));
    fields.Replace(last, longer);
    Check(fields.size() == static_cast<int>(model.size()), "replacing keeps the count");
    if (last > 0)
        Check(fields[0] == std::string_view(model.back()).substr(0, model.back().size() / 2),
              "a field replaced by a view of another");
    Check(fields[last] == model[0] + "+longer", "a field replaced by a longer text");
    for (int i = 1; i < last; ++i)
        Check(fields[i] == model[static_cast<std::size_t>(i)], "replacing keeps the other fields");
    try {
        fields.Replace(last + 1, "x");
        Fail("replacing a missing field fails");
    } catch (const Error& e) {
        Check(e.what() == IndexMessage(last + 1), "replacing a missing field names its number");
    }
}

// The integer rules with 64-bit arithmetic; nothing when the text fails.
std::optional<std::int32_t> ModelInteger(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    const std::string_view rest = t.substr(i);
    int base = 10;
    std::string_view digits = rest;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        digits = rest.substr(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        digits = rest.substr(2);
    }
    if (digits.empty()) return {};
    std::uint64_t value = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return {};
        if (base == 16 ? value > 0x0FFFFFFF : value > 214748364) return {};
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    if (base == 10) {
        if (value > (minus ? 2147483648u : 2147483647u)) return {};
        return static_cast<std::int32_t>(minus ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
    }
    const auto pattern = static_cast<std::uint32_t>(minus ? 0u - value : value);
    return static_cast<std::int32_t>(pattern);
}

void CheckInteger(std::string_view text) {
    const std::optional<std::int32_t> model = ModelInteger(text);
    const std::optional<std::int32_t> read = ReadInteger(text);
    Check(read == model, "ReadInteger gives what the rules give", text);
    try {
        const std::int32_t value = ParseInteger(text);
        Check(model && *model == value, "ParseInteger gives the value the rules give", text);
    } catch (const Error& e) {
        Check(!model, "ParseInteger accepts what the rules accept", text);
        Check(e.what() == "'" + std::string(text) + "' is not a valid integer value",
              "ParseInteger's message quotes the whole text", e.what());
    }
}

std::optional<long double> TryReal(std::string_view text, char separator) {
    try {
        const long double v = ParseReal(text, separator);
        Check(std::isfinite(v), "an accepted real is finite", text);
        return v;
    } catch (const Error& e) {
        Check(e.what() == "'" + std::string(text) + "' is not a valid floating point value",
              "ParseReal's message quotes the whole text", e.what());
        return {};
    }
}

bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;  // the 80 bits, so -0 and 0 differ
}

// With at most 19 digits and a scale of at most 27 places, m and 10^n are
// exact and the rules round once, as the C library does.
void CheckAgainstLibrary(std::string_view text, long double value) {
    std::size_t i = 0, digits = 0;
    long long fraction = 0;
    bool exponent = false, in_fraction = false;
    std::string plain;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (exponent) {
                plain += c;
                continue;
            }
            ++digits;
            fraction += in_fraction;
        } else if (c == '.') {
            in_fraction = true;
        } else if (c == 'E' || c == 'e') {
            exponent = true;
            // "1E" and "1E-" mean exponent 0: the C library wants a digit.
            if (i + 1 == text.size() || text.find_first_of("0123456789", i) == std::string_view::npos) break;
        }
        if (c != ' ') plain += c;
    }
    if (digits == 0 || digits > 19) return;
    long long e = 0;
    if (exponent) {
        const std::size_t at = text.find_first_of("Ee");
        const std::string exp_text(text.substr(at + 1));
        e = std::strtoll(exp_text.c_str(), nullptr, 10);
        if (e > 499 || e < -499) return;  // read only while below 500
    }
    const long long n = e - fraction;
    if (n > 27 || n < -27) return;
    errno = 0;
    const long double library = std::strtold(plain.c_str(), nullptr);
    Check(SameBits(library, value), "one rounding, as the C library reads the text", text);
}

// The quick reader may decline any text, but what it takes it must read as
// the shipped step-by-step reader does.
void CheckFastReal(std::string_view text, char separator) {
    const std::optional<long double> fast = ReadRealFast(text, separator);
    if (!fast) return;
    const std::optional<long double> steps = ReadReal(text, separator);
    Check(steps.has_value(), "the quick reader takes only texts the steps accept", text);
    Check(SameBits(*fast, *steps), "the quick reader gives the steps' bits", text);
}

void CheckReal(std::string_view text) {
    CheckFastReal(text, '.');
    CheckFastReal(text, ',');
    const std::optional<long double> dot = TryReal(text, '.');
    if (dot) CheckAgainstLibrary(text, *dot);
    if (text.find(',') != std::string_view::npos) return;
    // Turning every "." into "," and reading with "," is reading with ".".
    const std::string comma = ReplaceAll(text, ".", ",");
    Check(comma.size() == text.size() && comma.find('.') == std::string::npos, "every . becomes ,");
    const std::optional<long double> with_comma = TryReal(comma, ',');
    Check(dot.has_value() == with_comma.has_value() && (!dot || SameBits(*dot, *with_comma)),
          "the separator is the only difference", text);
}

void Run(std::string_view line) {
    CheckFields(line);
    CheckInteger(line);
    CheckReal(line);
    // Each field as the conversion reads it.
    const FieldList fields = SplitFields(line);
    for (int i = 0; i < fields.size() && i < 16; ++i) {
        CheckInteger(fields[i]);
        CheckReal(fields[i]);
    }
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A line never holds a NUL byte (the text ends at the first one), and a
    // message could not show one.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    velmora::fuzz::Run(input.substr(0, input.find('\0')));
    return 0;
}
