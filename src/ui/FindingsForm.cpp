#include "FindingsForm.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QVBoxLayout>

#include "LodCheck.h"
#include "check/finding_line.h"

namespace velmora {

namespace {

constexpr int kListingRowRole = Qt::UserRole;

}  // namespace

TFindingsForm::TFindingsForm(const std::vector<check::Finding>& findings, const std::string& open_name,
                             QListView* listing, MenuLanguage language, QWidget* parent)
    : QWidget(parent, Qt::Window), listing_(listing) {
    setObjectName(QStringLiteral("FindingsForm"));
    setWindowTitle(MenuCaptionOf(QStringLiteral("LODVerweisePruefen1"), language).remove(QStringLiteral(" ...")));
    resize(640, 320);
    Befunde1 = new QListWidget(this);
    Befunde1->setObjectName(QStringLiteral("Befunde1"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Befunde1);
    for (const check::Finding& finding : findings) {
        auto* item = new QListWidgetItem(QString::fromStdString(check::FindingLine(finding)), Befunde1);
        item->setData(kListingRowRole, ListingRowOf(finding, open_name));
    }
    if (findings.empty()) new QListWidgetItem(QString::fromLatin1(kNoProblemsFoundMessage), Befunde1);
    connect(Befunde1, &QListWidget::itemDoubleClicked, this, &TFindingsForm::SelectListingLine);
}

void TFindingsForm::SelectListingLine(QListWidgetItem* item) {
    const QVariant row = item->data(kListingRowRole);
    if (!listing_ || !row.isValid() || row.toInt() < 0) return;
    const QModelIndex index = listing_->model()->index(row.toInt(), 0);
    if (!index.isValid()) return;
    listing_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    listing_->setCurrentIndex(index);
    listing_->scrollTo(index);
    listing_->window()->activateWindow();
}

}  // namespace velmora
