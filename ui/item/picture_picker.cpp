/*
 * A dialog for picking one picture file from a list of phone file entries. LoadPicData copies up
 * to count entries and builds a folder tree under a "Phone" root, storing each folder's file names
 * on its node. Choosing a folder fills the two-column table with those names and their sizes,
 * looked up again in the copied list. Choosing a row writes the full path into the read-only field
 * and, when a reader was given, previews that file's bytes. OK stores the path in chosen_, and
 * Cancel clears it.
 */
#include "item/picture_picker.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/picture_view.h"
#include "common/qt_text.h"

namespace trellune::ui {
namespace {
// Names are appended as entries arrive, so each list keeps input order; sortItems later reorders
// only the tree's nodes, not these lists.
constexpr int kFilesRole = Qt::UserRole + 1;  // a folder's file names, in the order met
}

PicturePicker::PicturePicker(QWidget* owner,
                             std::function<std::optional<QByteArray>(const QString&)> readPicture)
    : QDialog(owner) {
  setObjectName(QStringLiteral("TPicViewer"));
  setWindowTitle(Tr("Picture Picker"));
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("TntTreeView1"));
  tree_->setHeaderHidden(true);
  // 337 pixels high in a dialog of its usual size; on a small screen the tree, which scrolls,
  // gives way, so that the path and the buttons stay in sight.
  tree_->setMinimumSize(193, 120);
  files_ = new QTableWidget(0, 2, this);
  files_->setObjectName(QStringLiteral("TntListView1"));
  files_->setHorizontalHeaderLabels({Tr("File"), Tr("File Size")});
  files_->horizontalHeader()->setSectionsClickable(false);
  files_->setColumnWidth(0, 190);
  files_->setColumnWidth(1, 60);
  files_->verticalHeader()->hide();
  files_->verticalHeader()->setDefaultSectionSize(files_->fontMetrics().height() + 6);
  // Both columns fit without scrolling; the folder tree takes what is left.
  files_->setMinimumWidth(190 + 60 + 2 * files_->frameWidth() +
                          files_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
  files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  files_->setSelectionBehavior(QAbstractItemView::SelectRows);
  files_->setSelectionMode(QAbstractItemView::SingleSelection);
  files_->setShowGrid(true);
  auto* label = new QLabel(Tr("Icon path:"), this);
  label->setObjectName(QStringLiteral("TntLabel1"));
  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("TntEdit1"));
  path_->setReadOnly(true);
  path_->setBackgroundRole(QPalette::Button);
  preview_ = new PictureView(this);
  preview_->setObjectName(QStringLiteral("Preview"));
  auto* ok = new QPushButton(Tr("OK"), this);
  ok->setObjectName(QStringLiteral("TntButton1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(Tr("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("TntButton2"));

  auto* top = new QHBoxLayout;
  top->addWidget(tree_);
  top->addWidget(files_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(label);
  bottom->addWidget(path_, 1);
  bottom->addWidget(preview_);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  resize(514, 446);

  // Only nodes below the root are collapsed, and only those not on the new item's branch. Moving
  // from a/mobile/picture to a/other collapses picture and mobile but keeps a open, because a is
  // an ancestor of other.
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            // Selecting a folder opens it and closes the branch that was chosen before.
            auto isAncestorOf = [](QTreeWidgetItem* a, QTreeWidgetItem* n) {
              for (; n; n = n->parent())
                if (n == a) return true;
              return false;
            };
            for (QTreeWidgetItem* p = previous; p && p->parent(); p = p->parent())
              if (!isAncestorOf(p, current)) p->setExpanded(false);
            TntTreeView1Click();
          });
  // The preview shows the chosen path's picture, and nothing once the path is cleared.
  connect(path_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Only the table's selection handler sets a picture, so clearing the path is the one case that
    // empties the preview here.
    if (text.isEmpty()) preview_->ShowPicture(std::nullopt);
  });
  connect(files_, &QTableWidget::itemSelectionChanged, this, [this, readPicture] {
    TntListView1Click();
    // TntListView1Click runs first so that path_ already holds the new row's path before the
    // reader is called.
    if (readPicture && !path_->text().isEmpty()) preview_->ShowPicture(readPicture(path_->text()));
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    chosen_ = path_->text();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    chosen_.clear();
    reject();
  });
}

void PicturePicker::LoadPicData(const std::vector<phone::P2kFileEntry>& list, std::size_t count) {
  // The count is clamped to the list's size, so a count that is too large copies the whole list,
  // and zero leaves the root with no children.
  list_.assign(list.begin(), list.begin() + std::ptrdiff_t(std::min(count, list.size())));
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_, {Tr("Phone")});
  for (const phone::P2kFileEntry& entry : list_) {
    // One character per byte; "/a/mobile/picture/x.gif" -> a, mobile, picture, then x.gif.
    QString path = Latin1(entry.Path());
    // The first character is dropped as a separator, and the remaining path splits on '/', '\' or
    // ':'. A path that is only that one character yields a single empty part and is skipped.
    path.remove(0, 1);
    QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\:]")));
    if (parts.isEmpty() || (parts.size() == 1 && parts[0].isEmpty())) continue;
    const QString file = parts.takeLast();
    QTreeWidgetItem* node = root;
    for (const QString& folder : parts) {
      QTreeWidgetItem* child = nullptr;
      // A folder is reused when a child with the same name exists, so entries with a common prefix
      // share nodes.
      for (int i = 0; i < node->childCount() && !child; ++i)
        if (node->child(i)->text(0) == folder) child = node->child(i);
      if (!child) child = new QTreeWidgetItem(node, {folder});
      node = child;
    }
    // A file with no folder, such as "/x.gif", is stored on the root and is never listed, because
    // the root shows nothing.
    QStringList files = node->data(0, kFilesRole).toStringList();
    files << file;
    node->setData(0, kFilesRole, files);
  }
  tree_->sortItems(0, Qt::AscendingOrder);
  root->setExpanded(true);
}

QString PicturePicker::PathOf(const QTreeWidgetItem* node) const {
  QString path;
  // The loop stops before the root, so "Phone" is left out: the picture node gives
  // "/a/mobile/picture", and the root gives an empty string.
  for (; node && node->parent(); node = node->parent())
    path.prepend(QLatin1Char('/') + node->text(0));
  return path;
}

// The rebuilt path always uses '/', so an entry whose path used '\' or ':' or began with another
// character never matches and shows size 0.
std::uint32_t PicturePicker::SizeOf(const QString& path) const {
  for (const phone::P2kFileEntry& entry : list_)
    if (Latin1(entry.Path()) == path) return entry.FileSize;
  return 0;
}

void PicturePicker::TntTreeView1Click() {
  QTreeWidgetItem* node = tree_->currentItem();
  if (!node) return;
  files_->setRowCount(0);
  path_->clear();
  // The current item is cleared with signals blocked so that the change handler does not call back
  // in. The table and path were already emptied above.
  if (!node->parent()) {  // the root "Phone" lists nothing
    const QSignalBlocker block(tree_);
    tree_->setCurrentItem(nullptr);
    return;
  }
  node->setExpanded(true);
  const QString folder = PathOf(node);
  for (const QString& name : node->data(0, kFilesRole).toStringList()) {
    const int row = files_->rowCount();
    files_->insertRow(row);
    files_->setItem(row, 0, new QTableWidgetItem(name));
    files_->setItem(row, 1, new QTableWidgetItem(QString::number(SizeOf(folder + '/' + name))));
  }
}

void PicturePicker::TntListView1Click() {
  const QList<QTableWidgetItem*> selected = files_->selectedItems();
  QTreeWidgetItem* node = tree_->currentItem();
  if (selected.isEmpty() || !node) return;
  // The name is always read from column 0 of the selected row, even when the size cell was the one
  // clicked.
  path_->setText(PathOf(node) + '/' + files_->item(selected.front()->row(), 0)->text());
}

}  // namespace trellune::ui
