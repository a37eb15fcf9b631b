#include "document/open_menu.h"

#include <QUndoCommand>
#include <QUndoStack>

#include "common/user_prompts.h"
#include "mma/menu_source.h"

namespace trellune::ui {

namespace {

// Steps that change one option merge while they follow one another: a burst of clicks on
// the same control is one step, and one that ends where it began is none.
int MergeId(const MenuChange& change, const QString& caption) {
  const bool optionsOnly = change.OptionsBefore && !change.Inserted && !change.Removed &&
                           !change.Moved && change.ItemsBefore.empty() && !change.ProfileBefore;
  if (!optionsOnly) return -1;
  return int(qHash(caption) & 0x7FFFFFFF);
}

}  // namespace

// One step of the history: the change an edit recorded, taken back and made again.
class EditCommand : public QUndoCommand {
 public:
  EditCommand(OpenMenu& menu, const QString& caption, MenuChange change)
      : QUndoCommand(caption),
        menu_(menu),
        change_(std::move(change)),
        mergeId_(MergeId(change_, caption)) {}

  void undo() override { menu_.Apply(change_, false); }
  void redo() override {
    if (made_) menu_.Apply(change_, true);
    made_ = true;  // pushed once the edit was made
  }
  int id() const override { return mergeId_; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const EditCommand*>(other);
    if (next->mergeId_ != mergeId_ || mergeId_ == -1) return false;
    change_.OptionsAfter = next->change_.OptionsAfter;
    change_.CountersAfter = next->change_.CountersAfter;
    setObsolete(change_.OptionsBefore == change_.OptionsAfter);
    return true;
  }

 private:
  OpenMenu& menu_;
  MenuChange change_;
  int mergeId_;
  bool made_ = false;
};

OpenMenu::OpenMenu(QObject* parent) : QObject(parent), history_(new QUndoStack(this)) {
  history_->setUndoLimit(200);
  connect(history_, &QUndoStack::cleanChanged, this, &OpenMenu::ModifiedChanged);
}

OpenMenu::~OpenMenu() {
  // The steps refer to this menu: they go first, and clearing them tells nobody, since
  // whoever listens to the history may be gone already.
  history_->disconnect();
  history_->clear();
}

bool OpenMenu::IsModified() const {
  return Loaded() && !history_->isClean();
}

void OpenMenu::Record(const QString& caption) {
  std::optional<MenuChange> change = editor_.TakeChange();
  // With no menu open there is nothing to take back: a profile (a phone's, on its arrival)
  // or an option set before New or Open is no step, and New and Open start the history.
  if (change && Loaded()) history_->push(new EditCommand(*this, caption, std::move(*change)));
}

std::optional<std::string> OpenMenu::SetStock(std::vector<std::uint8_t> bytes,
                                              const QString& name) {
  MenuDocument stock;
  stock.Kinds = editor_.Document().Kinds;
  try {
    ReadAnyMenu(bytes, name.toStdString(), stock);
  } catch (const std::exception& e) {  // MenuReadError, MenuJsonError
    return std::string(e.what());
  }
  stock_ = std::move(stock);
  stockName_ = name;
  stockBytes_ = std::move(bytes);
  Q_EMIT StockChanged();
  return std::nullopt;
}

void OpenMenu::DropStock() {
  if (!stock_) return;
  stock_.reset();
  stockName_.clear();
  stockBytes_.clear();
  Q_EMIT StockChanged();
}

void OpenMenu::Apply(const MenuChange& change, bool forward) {
  const MenuNode* node = forward ? editor_.Redo(change) : editor_.Undo(change);
  Q_EMIT Focus(node);
}

void OpenMenu::Replaced(const QString& source, bool fromPhone, std::filesystem::path file) {
  history_->clear();
  history_->setClean();
  source_ = source;
  file_ = std::move(file);
  fromPhone_ = fromPhone;
  Q_EMIT MenuReplaced();
  DropStock();
  Q_EMIT SourceChanged();
  Q_EMIT ModifiedChanged();
}

void OpenMenu::MarkSaved() {
  history_->setClean();
  Q_EMIT ModifiedChanged();
}

void OpenMenu::SavedAs(const std::filesystem::path& path) {
  history_->setClean();
  source_ = QString::fromStdString(path.filename().string());
  file_ = path;
  fromPhone_ = false;
  Q_EMIT SourceChanged();
  Q_EMIT ModifiedChanged();
}

void OpenMenu::New() {
  editor_.NewMenu();
  Replaced({}, false, {});
}

bool OpenMenu::Open(const std::filesystem::path& path, const QString& source, UserPrompts& prompts,
                    QWidget* owner, bool fromPhone) {
  MenuRead read;
  try {
    read = editor_.Open(path);
  } catch (const MenuReadError& e) {
    prompts.Show(owner, {e.what(), "", MessageIcon::Error});
    return false;
  }
  Replaced(source, fromPhone, fromPhone ? std::filesystem::path() : path);
  for (const UserMessage& w : read.warnings) prompts.Show(owner, w);
  return true;
}

}  // namespace trellune::ui
