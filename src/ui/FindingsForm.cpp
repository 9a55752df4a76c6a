/*
 * Shows the findings of a check in a window of its own and leads from a finding to its line in the
 * main listing. The form moves the findings into the model, which orders them once and makes a
 * row's text when the view asks for it. An activated row goes back through the model to find its
 * listing line, so text and jump read the same reordered vector, with the view's row as the index
 * into it. An empty vector still shows one row, which has no finding behind it.
 */
#include "FindingsForm.h"

#include <algorithm>
#include <utility>

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

#include "desk/open_file_check.h"
#include "check/finding_line.h"

namespace velmora {

FindingsModel::FindingsModel(std::vector<check::Finding> findings, std::string open_name, MenuLanguage language,
                             QObject* parent)
    : QAbstractListModel(parent), findings_(std::move(findings)), open_name_(std::move(open_name)),
      language_(language) {
    // The comparison needs the member: the parameter of nearly the same name has been moved from
    // by now. Rows are indices into this vector, so the order is settled here, before a view is
    // attached, and not changed later.
    std::stable_partition(findings_.begin(), findings_.end(),
                          [this](const check::Finding& finding) { return finding.place == open_name_; });
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // "No problems found." is the one row of an empty check.
    if (findings_.empty()) return 1;
    return static_cast<int>(std::min<std::size_t>(findings_.size(), INT32_MAX));
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Has to come before the indexing below: row 0 is a valid index here although the vector has
    // no element 0.
    if (findings_.empty()) return MenuCaptionOf(QStringLiteral("KeineProbleme1"), language_);
    const std::string line = check::FindingLine(findings_[static_cast<std::size_t>(index.row())]);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

int FindingsModel::ListingRow(int row) const {
    // The message row of an empty check fails this bound too (0 >= 0), so activating it does
    // nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= findings_.size()) return -1;
    return ListingRowOf(findings_[static_cast<std::size_t>(row)], open_name_);
}

TFindingsForm::TFindingsForm(std::vector<check::Finding> findings, const std::string& open_name,
                             QListView* listing, MenuLanguage language, QWidget* parent)
    : QWidget(parent, Qt::Window), listing_(listing) {
    setObjectName(QStringLiteral("FindingsForm"));
    model_ = new FindingsModel(std::move(findings), open_name, language, this);
    // The menu's dots go: two findings give the title "Check LOD links - 2 findings".
    const QString title = MenuCaptionOf(QStringLiteral("LODVerweisePruefen1"), language).remove(QStringLiteral(" ..."));
    const std::size_t count = model_->FindingCount();
    setWindowTitle(QStringLiteral("%1 - %2").arg(
        title, CountedCaption(QStringLiteral("Befunde1"), language, static_cast<long long>(count))));
    resize(640, 320);
    Befunde1 = new QListView(this);
    Befunde1->setObjectName(QStringLiteral("Befunde1"));
    // One height for every row: the view places millions without asking each.
    Befunde1->setUniformItemSizes(true);
    Befunde1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Befunde1->setModel(model_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Befunde1);
    // The first finding is current, so Enter works before any arrow key.
    Befunde1->setCurrentIndex(model_->index(0, 0));
    // A double click and Enter both activate a row.
    connect(Befunde1, &QListView::activated, this, &TFindingsForm::SelectListingLine);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void TFindingsForm::SelectListingLine(const QModelIndex& index) {
    const int row = model_->ListingRow(index.row());
    if (!listing_ || row < 0) return;
    const QModelIndex line = listing_->model()->index(row, 0);
    // A row past the listing's end gives an invalid index, and selection and window focus then
    // stay as they are.
    if (!line.isValid()) return;
    listing_->selectionModel()->select(line, QItemSelectionModel::ClearAndSelect);
    listing_->setCurrentIndex(line);
    listing_->scrollTo(line);
    listing_->window()->activateWindow();
}

}  // namespace velmora
