/*
 * Builds the five stock-menu commands as actions owned by this object and keeps their enabled
 * state in step with the open menu and with the stock marks. Update reads StockMarks for whether a
 * stock menu stands beside the menu and whether the comparison finds any difference, and it reads
 * the selection for the item to revert. Setting and saving the stock menu go through file choosers
 * and report file or read failures in a message box. The reverts and PutBack each run inside
 * OpenMenu::Step, so one command is one history step, and then select the node the edit hands
 * back.
 */
#include "stock/stock_commands.h"

#include <QAction>

#include "common/command_action.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/user_prompts.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "mma/menu_formats.h"
#include "stock/stock_marks.h"

namespace trellune::ui {

// The actions get their enabled state only from Update, which runs whenever FollowMenuState or
// StockMarks::Updated calls it.
StockCommands::StockCommands(const ControllerContext& context, StockMarks& marks)
    : QObject(context.window), context_(context), marks_(marks) {
  setStock_ = MakeCommand(this, "SetStockMenu1", Tr("Set stoc&k menu..."),
                          Tr("Take the menu the phone came with (its mma_dcp) from a file, to "
                             "see what changed from it"),
                          &StockCommands::SetStockFromFile);
  saveStock_ =
      MakeCommand(this, "SaveStockMenu1", Tr("Save stock menu &as..."),
                  Tr("Write the stock menu to a file, as it came"), &StockCommands::SaveStockAs);
  revertItem_ = MakeCommand(this, "RevertToStock1", Tr("Re&vert to stock"),
                            Tr("Put the selected item back as the stock menu has it"),
                            &StockCommands::RevertSelected);
  revertMenu_ = MakeCommand(this, "RevertMenuToStock1", Tr("Revert me&nu to stock"),
                            Tr("Put the whole menu back as the stock menu has it"),
                            &StockCommands::RevertWholeMenu);
  hideUnchanged_ = MakeCommand(this, "HideUnchanged1", Tr("Hide &unchanged items"),
                               Tr("Show only the items that differ from the stock menu"),
                               [this] { Q_EMIT FilterChanged(true); });
  hideUnchanged_->setCheckable(true);
  FollowMenuState(this, context_, [this] { Update(); });
  // After each comparison the commands' states are worked out again. While the filter is on, it is
  // told to filter again with byUser false, since the set of differing items may have changed
  // without the user touching the toggle.
  connect(&marks_, &StockMarks::Updated, this, [this] {
    Update();
    if (hideUnchanged_->isChecked()) Q_EMIT FilterChanged(false);
  });
}

void StockCommands::Update() {
  // This is true only when there is both a stock menu and a loaded menu (StockMarks::Active).
  const bool stock = marks_.Active();
  const MenuNode* node = context_.selection.Node();
  saveStock_->setEnabled(stock);
  // Setting a stock menu needs only a loaded menu, so it stays available to replace a stock menu
  // that is already set.
  setStock_->setEnabled(context_.menu.Loaded());
  // The whole-menu revert is offered only when the comparison finds some difference; Same() being
  // true leaves nothing to put back.
  revertMenu_->setEnabled(stock && !marks_.Comparison().Same());
  // Items as the stock menu has them have nothing to revert; added ones are not in it.
  const StockMark* mark = stock ? marks_.MarkOf(node) : nullptr;
  // A non-null mark implies that stock was true, so Stock() is dereferenced only when a stock menu
  // exists.
  revertItem_->setEnabled(mark && !mark->added &&
                          context_.menu.Editor().CanRevertToStock(node, *context_.menu.Stock()));
  hideUnchanged_->setEnabled(stock);
}

void StockCommands::SetStockFromFile() {
  // The slot checks again, since it can be called without going through the action's enabled
  // state.
  if (!context_.menu.Loaded()) return;
  const QString path = ChooseFileToOpen(
      context_.prompts, context_.window, QStringLiteral("stock"), Tr("Set stock menu"),
      Tr("Stock menus (mma_dcp*);;mma_ucp files (mma_ucp*);;Menu JSON forms (*.json);;All files "
         "(*)"));
  if (path.isEmpty()) return;
  std::vector<std::uint8_t> bytes;
  try {
    // Only the file's leading bytes, up to AnyMenuReadLimit, are read. A FileError ends the
    // command with a message and leaves the stock menu as it was.
    bytes = ReadFilePrefix(path.toStdString(), AnyMenuReadLimit());
  } catch (const FileError& e) {
    return context_.prompts.Show(context_.window,
                                 {e.what(), TR_NOOP("Set stock menu"), MessageIcon::Error});
  }
  // Only the file name, without its folder, is passed as the stock menu's name: a path ending in
  // /backup/mma_dcp gives mma_dcp.
  const QString name =
      QString::fromStdString(std::filesystem::path(path.toStdString()).filename().string());
  // SetStock returns a problem text when it cannot take the bytes. The message shows the full path
  // together with that text.
  if (auto problem = context_.menu.SetStock(std::move(bytes), name))
    context_.prompts.Show(
        context_.window,
        {Tr("Cannot read %1: %2").arg(path, QString::fromStdString(*problem)).toStdString(),
         TR_NOOP("Set stock menu"), MessageIcon::Error});
}

void StockCommands::SaveStockAs() {
  // Without a stock menu there are no bytes to save, matching the action's disabled state.
  if (!marks_.Active()) return;
  const QString chosen =
      ChooseFileToSave(context_.prompts, context_.window, QStringLiteral("stock"),
                       Tr("Save stock menu as"), Tr("All files (*)"), QStringLiteral("mma_dcp"));
  if (chosen.isEmpty()) return;
  try {
    // StockBytes is written as it is held, the stock menu as it came, and is not encoded again
    // from the comparison.
    WriteFileAtomically(chosen.toStdString(), context_.menu.StockBytes());
  } catch (const FileError& e) {
    context_.prompts.Show(context_.window,
                          {e.what(), TR_NOOP("Save stock menu as"), MessageIcon::Error});
  }
}

void StockCommands::RevertSelected() {
  const MenuDocument* stock = context_.menu.Stock();
  const MenuNode* node = context_.selection.Node();
  // The command needs both a stock menu and a selected node; if either is missing it does nothing.
  if (!stock || !node) return;
  const EditOutcome out = context_.menu.Step(
      Tr("Revert to stock"), [&] { return context_.menu.Editor().RevertToStock(node, *stock); });
  // A refusal is shown as information rather than an error. On success the selection moves to
  // out.node, the node the edit reports, rather than staying on the old pointer.
  if (!out)
    context_.prompts.Show(context_.window,
                          {out.refusal, TR_NOOP("Revert to stock"), MessageIcon::Information});
  else
    context_.selection.Select(out.node);
}

void StockCommands::RevertWholeMenu() {
  const MenuDocument* stock = context_.menu.Stock();
  if (!stock) return;
  // The lambda returns nothing, so the outcome of RevertMenuToStock is not inspected here and
  // nothing is selected afterwards.
  context_.menu.Step(Tr("Revert menu to stock"),
                     [&] { context_.menu.Editor().RevertMenuToStock(*stock); });
}

// stockPosition indexes the stock menu's items, as the check dock lists them, not a row of the
// open menu.
void StockCommands::PutBack(std::size_t stockPosition) {
  const MenuDocument* stock = context_.menu.Stock();
  if (!stock) return;
  const EditOutcome out = context_.menu.Step(Tr("Put back from stock"), [&] {
    return context_.menu.Editor().PutBackFromStock(stockPosition, *stock);
  });
  // Unlike a reverted item, the put-back item is selected and opened.
  if (!out)
    context_.prompts.Show(context_.window,
                          {out.refusal, TR_NOOP("Put back from stock"), MessageIcon::Information});
  else
    context_.selection.SelectAndOpen(out.node);
}

}  // namespace trellune::ui
