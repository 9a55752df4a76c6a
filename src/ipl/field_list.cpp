#include <string>

#include "field_walker.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora {

std::string ListIndexMessage(int index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

void FieldList::Split(std::string_view line) {
    // The fields' bytes go one after the other into `text_`; a quoted field
    // loses its marks, so the fields never take more bytes than the line.
    text_.clear();
    bounds_.clear();
    text_.reserve(line.size());

    FieldWalker walker(line);
    RawField field;
    while (walker.Next(field)) {
        const std::size_t begin = text_.size();
        if (!field.quoted) {
            text_.append(field.bytes);
        } else {
            // Each pair of marks inside stands for one.
            for (std::size_t i = 0; i < field.bytes.size(); ++i) {
                text_.push_back(field.bytes[i]);
                if (field.bytes[i] == kFieldQuote) ++i;
            }
        }
        bounds_.push_back({begin, text_.size()});
    }
}

void FieldList::Assign(std::span<const std::string_view> fields) {
    text_.clear();
    bounds_.clear();
    for (const std::string_view field : fields) {
        const std::size_t begin = text_.size();
        text_.append(field);
        bounds_.push_back({begin, text_.size()});
    }
}

void FieldList::CheckIndex(int index) const {
    if (index < 0 || index >= size()) throw Error(ListIndexMessage(index));
}

std::string_view FieldList::operator[](int index) const {
    CheckIndex(index);
    return Field(index);
}

std::string_view FieldList::Field(int index) const noexcept {
    const Bounds& b = bounds_[static_cast<std::size_t>(index)];
    return std::string_view(text_).substr(b.begin, b.end - b.begin);
}

void FieldList::Replace(int index, std::string_view text) {
    CheckIndex(index);
    Bounds& b = bounds_[static_cast<std::size_t>(index)];
    if (text.size() <= b.end - b.begin) {
        // Fits in the field's own place (as the "." -> "," replacement
        // always does); copy works when `text` is a view of `text_` too.
        std::char_traits<char>::move(text_.data() + b.begin, text.data(), text.size());
        b.end = b.begin + text.size();
        return;
    }
    // Longer: put it after the other fields. A view of our own bytes is
    // taken by position, since appending may move them.
    const std::size_t begin = text_.size();
    const char* own = text_.data();
    if (text.data() >= own && text.data() < own + text_.size()) {
        const std::size_t from = static_cast<std::size_t>(text.data() - own);
        text_.append(text_, from, text.size());
    } else {
        text_.append(text);
    }
    b = {begin, text_.size()};
}

FieldList SplitFields(std::string_view line) { return FieldList(line); }

}  // namespace velmora
