/*
 * Turns a ChangeRecord into bytes and back. The form is a magic line, a state line, the replaced
 * files, the patched files with their ranges, and an "end" line with a checksum of the bytes
 * before it. EncodeChangeRecord and DecodeBody spell out the same order of fields, so a change to
 * one needs the same change in the other. Decoding compares the checksum first, then reads the
 * fields, and gives nothing at the first thing that does not fit.
 */
#include "io/change_record.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace velmora {

namespace {

constexpr std::string_view kMagic = "velmora-commit 1\n";

void AppendNumber(std::string& out, std::uint64_t value) {
    out += std::to_string(value);
    out += ' ';
}

// A text of any bytes: its length, a newline, the bytes, a newline.
void AppendText(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += '\n';
    out += text;
    out += '\n';
}

// Takes a record apart from the front, each successful read removing its bytes from rest_. The
// bytes are only viewed, so they must outlive the Reader; Text hands out copies.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool Word(std::string_view word) {
        if (!rest_.starts_with(word)) return false;
        rest_.remove_prefix(word.size());
        return true;
    }

    std::optional<std::uint64_t> Number(char end = ' ') {
        std::uint64_t value = 0;
        const auto [at, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        // from_chars takes plain digits here and reports a value past 64 bits as an error. The end
        // character must follow at once, so "12x" or a number cut off at the end of the bytes is
        // refused.
        if (error != std::errc() || at == rest_.data() + rest_.size() || *at != end) return std::nullopt;
        rest_.remove_prefix(static_cast<std::size_t>(at - rest_.data()) + 1);
        return value;
    }

    std::optional<std::string> Text() {
        const auto size = Number('\n');
        // For "3\nabc\n" four bytes are left after the number, so index 3 exists and must hold the
        // closing newline. The test is on *size itself, since *size + 1 could wrap.
        if (!size || *size >= rest_.size() || rest_[*size] != '\n') return std::nullopt;
        std::string text(rest_.substr(0, *size));
        rest_.remove_prefix(*size + 1);
        return text;
    }

    std::size_t left() const { return rest_.size(); }

private:
    std::string_view rest_;
};

// A path the record may name: inside its folder, never out of it (nor on
// another drive).
bool IsInsidePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        (path.size() >= 2 && path[1] == ':') || path.find('\0') != std::string_view::npos)
        return false;
    // Going on while start equals path.size() catches a trailing slash: "maps/" gives "maps" and
    // then an empty part, which is refused.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<ChangeRecord> DecodeBody(Reader& in) {
    ChangeRecord record;
    if (in.Word("writing\n"))
        record.state = ChangeRecord::State::Writing;
    else if (in.Word("renaming\n"))
        record.state = ChangeRecord::State::Renaming;
    else
        return std::nullopt;
    while (in.Word("replace ")) {
        ChangeRecord::Replaced file;
        const auto size = in.Number();
        auto path = in.Text();
        if (!size || !path || !IsInsidePath(*path)) return std::nullopt;
        record.replaced.push_back({std::move(*path), *size});
    }
    while (in.Word("patch ")) {
        ChangeRecord::Patched file;
        const auto old_size = in.Number();
        const auto new_size = in.Number();
        const auto checksum = in.Number();
        const auto ranges = in.Number();
        auto path = in.Text();
        if (!old_size || !new_size || !checksum || !ranges || !path || !IsInsidePath(*path)) return std::nullopt;
        file = {std::move(*path), *old_size, *new_size, *checksum, {}};
        // A count larger than the record holds ends at the first missing "range ", and no memory
        // is reserved for it beforehand.
        for (std::uint64_t i = 0; i < *ranges; ++i) {
            if (!in.Word("range ")) return std::nullopt;
            const auto offset = in.Number();
            const auto length = in.Number();
            auto old_bytes = in.Text();
            if (!offset || !length || !old_bytes) return std::nullopt;
            file.ranges.push_back({*offset, *length, std::move(*old_bytes)});
        }
        record.patched.push_back(std::move(file));
    }
    return record;
}

}  // namespace

std::uint64_t Checksum64(std::string_view bytes, std::uint64_t seed) noexcept {
    std::uint64_t hash = seed;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint64_t PatchChecksum(std::uint64_t new_size, const std::vector<std::string_view>& range_bytes) noexcept {
    std::uint64_t hash = Checksum64(std::to_string(new_size));
    // Each range's hash continues from the one before, so the ranges must come in the record's
    // order. Where they are split does not matter: "ab", "c" gives the same sum as "abc".
    for (const std::string_view bytes : range_bytes) hash = Checksum64(bytes, hash);
    return hash;
}

std::string EncodeChangeRecord(const ChangeRecord& record) {
    std::string out(kMagic);
    out += record.state == ChangeRecord::State::Writing ? "writing\n" : "renaming\n";
    for (const ChangeRecord::Replaced& file : record.replaced) {
        out += "replace ";
        AppendNumber(out, file.size);
        AppendText(out, file.path);
    }
    for (const ChangeRecord::Patched& file : record.patched) {
        out += "patch ";
        for (const std::uint64_t n : {file.old_size, file.new_size, file.new_checksum, std::uint64_t{file.ranges.size()}})
            AppendNumber(out, n);
        AppendText(out, file.path);
        for (const ChangeRecord::Range& range : file.ranges) {
            out += "range ";
            AppendNumber(out, range.offset);
            AppendNumber(out, range.new_length);
            AppendText(out, range.old_bytes);
        }
    }
    // Whole or not at all: the sum of every byte before it.
    const std::uint64_t checksum = Checksum64(out);
    out += "end ";
    out += std::to_string(checksum);
    out += '\n';
    return out;
}

std::optional<ChangeRecord> DecodeChangeRecord(std::string_view bytes) {
    // In a whole record the last "end " is the closing line, as only digits and a newline follow
    // it; a path or old bytes may hold the same four characters earlier.
    const std::size_t end = bytes.rfind("end ");
    if (!bytes.starts_with(kMagic) || end == std::string_view::npos) return std::nullopt;
    Reader tail(bytes.substr(end + 4));
    const auto checksum = tail.Number('\n');
    if (!checksum || tail.left() != 0 || *checksum != Checksum64(bytes.substr(0, end))) return std::nullopt;
    // The magic holds no "end ", so end is at least kMagic.size() and the subtraction cannot wrap.
    Reader in(bytes.substr(kMagic.size(), end - kMagic.size()));
    auto record = DecodeBody(in);
    // Bytes left over mean an unknown item or one out of order, such as a "replace " after a
    // "patch ".
    if (!record || in.left() != 0) return std::nullopt;
    return record;
}

}  // namespace velmora
