#pragma once

// The findings of Check LOD links, one line each as the companion prints
// it, or "No problems found.": those about the open file first, then the
// rest of the folder's, and their count in the title. The list is a model
// the view asks for the rows in sight, so the window opens at once at any
// count. Enter or a double click on a finding about one record of the open
// file selects that record's line in the main window's listing; Escape
// closes the window.

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QWidget>

#include "MenuCaptions.h"
#include "check/finding.h"

class QListView;

namespace velmora {

inline constexpr const char* kNoProblemsFoundMessage = "No problems found.";

// The findings as they are, each line made when the view asks for it.
class FindingsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Those about `open_name` are moved to the front, each group in its order.
    FindingsModel(std::vector<check::Finding> findings, std::string open_name, MenuLanguage language,
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    std::size_t FindingCount() const { return findings_.size(); }
    // The listing's row that a row's finding is about, or -1.
    int ListingRow(int row) const;

private:
    std::vector<check::Finding> findings_;
    std::string open_name_;
    MenuLanguage language_;
};

class TFindingsForm : public QWidget {
    Q_OBJECT
public:
    // `listing` is the main window's listing; `open_name` the place of
    // findings about the open file.
    TFindingsForm(std::vector<check::Finding> findings, const std::string& open_name, QListView* listing,
                  MenuLanguage language, QWidget* parent = nullptr);

private:
    void SelectListingLine(const QModelIndex& index);

    QListView* Befunde1 = nullptr;
    FindingsModel* model_ = nullptr;
    QListView* listing_;
};

}  // namespace velmora
