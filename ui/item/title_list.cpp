/*
 * Builds one editable list of language-tagged texts: a three-column table and Add, Edit and Delete
 * buttons, all children of the given widget, over a vector of rows that the caller owns and that
 * is changed in place. Fill redraws the table from the vector, while Clear and Disable change only
 * the table and the buttons. Add, Edit and Delete change the vector and the table together and
 * then emit Changed. Add and Edit take their text from the entry dialog run through the prompts
 * object. Row r of the table is taken to be element r of the vector.
 */
#include "item/title_list.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <string_view>

#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "item/entry_dialogs.h"
#include "itemdata/language_table.h"

namespace trellune::ui {

namespace {

QString Utf16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// The cast relies on QString storing UTF-16 code units of the same width as char16_t, so the units
// are copied one for one.
std::u16string Utf16(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

QPushButton* Button(QWidget* parent, const std::string& name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromStdString(name));
  // With autoDefault off, a focused button does not become the dialog's default, so Enter does not
  // press it.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TitleList::TitleList(QWidget* parent, const char* name, std::vector<TitleRow>* rows,
                     bool textEditor, UserPrompts* prompts)
    : QObject(parent), rows_(rows), textEditor_(textEditor), prompts_(prompts), owner_(parent) {
  table_ = new QTableWidget(0, 3, parent);
  table_->setObjectName(QString::fromLatin1(name) + QStringLiteral("List"));
  table_->setHorizontalHeaderLabels({Tr("No."), Tr("Language ID"), Tr("Title")});
  table_->setColumnWidth(0, 50);
  table_->setColumnWidth(1, 100);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setShowGrid(true);
  // Two lists share the dialog: a screen reader names which one each control belongs to, and
  // the softkey titles' buttons take other letters than the menu titles' beside them.
  const std::string_view id = name;
  // "MenuTitle" gives 0, "SoftkeyTitle" 1 and any other name 2; `which` indexes the three name
  // arrays below.
  const int which = id == "MenuTitle" ? 0 : id == "SoftkeyTitle" ? 1 : 2;
  const bool second = which == 1;
  add_ = Button(parent, std::string(name) + "Add", second ? Tr("A&dd") : Tr("&Add"));
  edit_ = Button(parent, std::string(name) + "Edit", second ? Tr("Ed&it") : Tr("Edi&t"));
  remove_ = Button(parent, std::string(name) + "Delete", second ? Tr("Delet&e") : Tr("De&lete"));
  // TR_NOOP only marks the texts for translation; Tr translates them when the names are set.
  const char* const lists[] = {TR_NOOP("Menu titles"), TR_NOOP("Softkey titles"), TR_NOOP("Texts")};
  const char* const adds[] = {TR_NOOP("Add a menu title"), TR_NOOP("Add a softkey title"),
                              TR_NOOP("Add a text")};
  const char* const edits[] = {TR_NOOP("Edit the menu title"), TR_NOOP("Edit the softkey title"),
                               TR_NOOP("Edit the text")};
  const char* const deletes[] = {TR_NOOP("Delete the menu title"),
                                 TR_NOOP("Delete the softkey title"), TR_NOOP("Delete the text")};
  table_->setAccessibleName(Tr(lists[which]));
  add_->setAccessibleName(Tr(adds[which]));
  edit_->setAccessibleName(Tr(edits[which]));
  remove_->setAccessibleName(Tr(deletes[which]));
  connect(add_, &QPushButton::clicked, this, &TitleList::Add);
  connect(edit_, &QPushButton::clicked, this, &TitleList::Edit);
  connect(remove_, &QPushButton::clicked, this, &TitleList::Delete);
}

void TitleList::Append(const TitleRow& row) {
  const int r = table_->rowCount();
  table_->insertRow(r);
  // The number is the row count at append time, so the third row shows "#3"; a later delete does
  // not renumber.
  table_->setItem(r, 0, new QTableWidgetItem(QStringLiteral("#%1").arg(r + 1)));
  auto* id = new QTableWidgetItem(QString::fromStdString(LanguageIdText(row.LanguageId)));
  id->setTextAlignment(Qt::AlignCenter);
  table_->setItem(r, 1, id);
  auto* text = new QTableWidgetItem(Utf16(row.Text));
  text->setTextAlignment(Qt::AlignCenter);
  table_->setItem(r, 2, text);
}

void TitleList::Fill(bool addAllowed) {
  table_->setRowCount(0);
  for (const TitleRow& row : *rows_) Append(row);
  // Add stays off once the vector holds kMaxListRows rows, even when `addAllowed` is true.
  add_->setEnabled(addAllowed && rows_->size() < kMaxListRows);
  edit_->setEnabled(!rows_->empty());
  remove_->setEnabled(!rows_->empty());
}

void TitleList::Clear(bool addAllowed) {
  table_->setRowCount(0);
  add_->setEnabled(addAllowed);
  edit_->setEnabled(false);
  remove_->setEnabled(false);
}

void TitleList::Disable() {
  for (QPushButton* b : {add_, edit_, remove_}) b->setEnabled(false);
}

void TitleList::Add() {
  EntryDialog entry(textEditor_ ? EntryDialog::Kind::Text : EntryDialog::Kind::Name, owner_);
  entry.Prepare(QString());
  // A cancelled dialog or an empty text leaves the vector as it was and emits nothing.
  if (prompts_->Exec(entry) != QDialog::Accepted || entry.Text().isEmpty()) return;
  // The stored id is the dialog's zero-based language position plus one: position 0 stores id 1.
  rows_->push_back({std::uint8_t(entry.LanguagePosition() + 1), Utf16(entry.Text())});
  Append(rows_->back());
  // Same limit as in Fill, checked after the push so the row that reaches it still goes in.
  if (rows_->size() >= kMaxListRows) add_->setEnabled(false);
  edit_->setEnabled(true);
  remove_->setEnabled(true);
  Q_EMIT Changed();
}

// The table's current row is no choice: it sits on the first row as soon as the table has
// the focus.
int TitleList::SelectedRow() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  // An empty selection, or a selected row past the vector's end, counts as none.
  if (rows.isEmpty() || std::size_t(rows.front().row()) >= rows_->size()) return -1;
  return rows.front().row();
}

void TitleList::Edit() {
  const int r = SelectedRow();
  if (r < 0) return;
  TitleRow& row = (*rows_)[std::size_t(r)];
  EntryDialog entry(textEditor_ ? EntryDialog::Kind::Text : EntryDialog::Kind::Name, owner_);
  entry.Prepare(Utf16(row.Text), QString::fromStdString(LanguageIdText(row.LanguageId)));
  if (prompts_->Exec(entry) != QDialog::Accepted || entry.Text().isEmpty()) return;
  // A language outside the table keeps its id unless the user chose one.
  const bool known = row.LanguageId >= 1 && row.LanguageId <= kLanguageCount;
  if (known || entry.LanguageChosen()) row.LanguageId = std::uint8_t(entry.LanguagePosition() + 1);
  row.Text = Utf16(entry.Text());
  // Only the language and text cells change; the number cell keeps its text.
  table_->item(r, 1)->setText(QString::fromStdString(LanguageIdText(row.LanguageId)));
  table_->item(r, 2)->setText(entry.Text());
  Q_EMIT Changed();
}

void TitleList::Delete() {
  const int r = SelectedRow();
  if (r < 0) return;
  // The vector and the table lose the same index, so they stay aligned.
  rows_->erase(rows_->begin() + r);
  table_->removeRow(r);  // the other rows keep their numbers
  add_->setEnabled(true);
  if (rows_->empty()) {
    edit_->setEnabled(false);
    remove_->setEnabled(false);
  }
  Q_EMIT Changed();
}

}  // namespace trellune::ui
