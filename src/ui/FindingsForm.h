#pragma once

// The findings of Check LOD links, one line each as the companion prints
// it, or "No problems found.". A double click on a finding about one record
// of the open file selects that record's line in the main window's listing.

#include <string>
#include <vector>

#include <QWidget>

#include "MenuCaptions.h"
#include "check/finding.h"

class QListView;
class QListWidget;
class QListWidgetItem;

namespace velmora {

inline constexpr const char* kNoProblemsFoundMessage = "No problems found.";

class TFindingsForm : public QWidget {
    Q_OBJECT
public:
    // `listing` is the main window's listing; `open_name` the place of
    // findings about the open file.
    TFindingsForm(const std::vector<check::Finding>& findings, const std::string& open_name, QListView* listing,
                  MenuLanguage language, QWidget* parent = nullptr);

private:
    void SelectListingLine(QListWidgetItem* item);

    QListWidget* Befunde1 = nullptr;
    QListView* listing_;
};

}  // namespace velmora
