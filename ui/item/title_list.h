// One list of the item properties dialog: the menu titles, the softkey titles or the texts of
// "Show text", with its "Add", "Edit" and "Delete" buttons. A row shows "#" and its number
// among the rows when it was added, the language's two digits, and the text; the entry dialog
// ("Name settings", or "Text editor " for "Show text") types one. "Edit" and "Delete" act on
// the selected row only.
#pragma once

#include <QObject>
#include <vector>

#include "itemdata/item_codec.h"

class QPushButton;
class QTableWidget;
class QWidget;

namespace trellune::ui {

class UserPrompts;

class TitleList : public QObject {
  Q_OBJECT
 public:
  // `name` prefixes the controls' names ("MenuTitle": MenuTitleList, MenuTitleAdd, ...);
  // `rows` are the form's, edited in place.
  TitleList(QWidget* parent, const char* name, std::vector<TitleRow>* rows, bool textEditor,
            UserPrompts* prompts);

  QTableWidget* Table() const { return table_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* DeleteButton() const { return remove_; }
  const std::vector<TitleRow>& Rows() const { return *rows_; }

  // The rows shown again from the form; "Add" as `addAllowed` says, while there is room.
  void Fill(bool addAllowed);
  // Empty, with "Add" as given and "Edit" and "Delete" off.
  void Clear(bool addAllowed);
  // Every button off (the "Show text" list while another function is chosen).
  void Disable();

 Q_SIGNALS:
  void Changed();

 private:
  void Add();
  void Edit();
  void Delete();
  // The row the user selected, or -1.
  int SelectedRow() const;
  void Append(const TitleRow& row);

  std::vector<TitleRow>* rows_;
  bool textEditor_;
  UserPrompts* prompts_;
  QWidget* owner_;
  QTableWidget* table_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace trellune::ui
