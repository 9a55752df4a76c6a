#pragma once

// to-text --game DIR and img to-text --game DIR: the model names of the
// game folder's IDE files for the listings (field 1 of each instance line).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

// The names by ID, read once before any input is converted. When the folder
// is no game folder, prints "DIR: message" on `err` and gives nothing. A
// list or IDE file it names that cannot be read is one warning line, "DIR:
// warning: PLACE: line N: PATH: reason; models defined only there are listed
// as \"dummy\"", and the names of the other files are given.
std::optional<std::vector<std::string>> ReadModelNamesOrReport(const std::string& folder, std::FILE* err);

// The failure being handled, said as ReadModelNamesOrReport says it: one
// "DIR: message" line.
void ReportFolderFailure(const std::string& folder, std::FILE* err);

}  // namespace velmora::cli
