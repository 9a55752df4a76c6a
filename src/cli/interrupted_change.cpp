/*
 * Turns the outcome of FinishInterruptedChange into a bool and a message on `err`: returned text
 * is printed and still counts as success, no text prints nothing, a throw gives false.
 */
#include "interrupted_change.h"

#include <exception>

#include "io/folder_change.h"
#include "report.h"

namespace velmora::cli {

bool FinishInterruptedChangeOrReport(const std::string& folder, std::FILE* err) {
    try {
        if (const auto said = FinishInterruptedChange(folder)) {
            const std::string line = folder + ": " + *said + "\n";
            std::fwrite(line.data(), 1, line.size(), err);
        }
        return true;
    } catch (...) {
        Report(err, folder, std::current_exception());
        return false;
    }
}

}  // namespace velmora::cli
