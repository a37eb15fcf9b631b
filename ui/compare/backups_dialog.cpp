/*
 * Lists the phone's menu backups and returns the path of the one chosen. Rows are added in the
 * order of entries_, so a row's index in the list is its index in entries_, which is how Chosen
 * maps the current row back to a path. The Ok button is renamed after the action and is enabled
 * only while a row is current; Ok, Enter or a double-click on a row all accept.
 */
#include "compare/backups_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/qt_text.h"

namespace trellune::ui {

BackupsDialog::BackupsDialog(std::vector<phone::BackupEntry> entries, const QString& action,
                             QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)) {
  setObjectName(QStringLiteral("BackupList"));
  setWindowTitle(Tr("Backups of the phone's menu"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(Tr("The phone's menu as it was before each write to the phone:"), this));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("BackupEntries"));
  list_->setHeaderLabels({Tr("Date"), Tr("Phone"), Tr("Firmware"), Tr("File")});
  list_->setRootIsDecorated(false);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Row i shows entries_[i]; the list is never sorted, and Chosen relies on that.
  for (const phone::BackupEntry& e : entries_) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, QString::fromStdString(e.when));
    row->setText(1, QString::fromStdString(e.label.phone));
    row->setText(2, QString::fromStdString(e.label.firmware));
    // Only the file name is shown; the full path is in the tooltip.
    row->setText(3, QString::fromStdString(e.path.filename().string()));
    row->setToolTip(3, QString::fromStdString(e.path.string()));
  }
  layout->addWidget(list_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* take = buttons->button(QDialogButtonBox::Ok);
  take->setText(action);
  take->setObjectName(QStringLiteral("BackupTake"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // itemActivated (double-click or Enter on a row) takes the row like the button does.
  connect(list_, &QTreeWidget::itemActivated, this, &QDialog::accept);
  connect(list_, &QTreeWidget::currentItemChanged, this,
          [take](QTreeWidgetItem* current) { take->setEnabled(current != nullptr); });
  layout->addWidget(buttons);
  // Makes the newest backup current, which also enables the button through currentItemChanged;
  // with no entries there is no row 0 and nothing becomes current.
  Select(0);
  // With an empty list no signal fires, so the button is disabled here.
  take->setEnabled(!entries_.empty());
  list_->setFocus();
  resize(620, 320);
}

void BackupsDialog::Select(int row) {
  // A row past the end has no item, so no row becomes current and the button is disabled.
  list_->setCurrentItem(list_->topLevelItem(row));
}

std::filesystem::path BackupsDialog::Chosen() const {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  // indexOfTopLevelItem gives -1 when nothing is current, which becomes an empty path.
  return row < 0 ? std::filesystem::path() : entries_[std::size_t(row)].path;
}

}  // namespace trellune::ui
