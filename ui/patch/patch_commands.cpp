/*
 * Builds the two window commands for menu patches, enabled only while a menu is loaded. Saving
 * picks a base (the stock menu, or a file read into a document given the open menu's kinds), diffs
 * it against the open document with CreatePatch, and writes the patch text atomically. Applying
 * reads a bounded prefix of the file, parses it, runs ApplyPatch on the open document, and shows
 * the review from FillPatchReview. The result replaces the whole menu as one history step only
 * when the review is accepted and something changed. Each failure is shown to the user and ends
 * the command.
 */
#include "patch/patch_commands.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "common/command_action.h"
#include "common/qt_text.h"
#include "common/remembered.h"
#include "common/user_prompts.h"
#include "document/open_menu.h"
#include "io/file_io.h"
#include "mma/menu_formats.h"
#include "mma/menu_patch.h"
#include "mma/menu_source.h"

namespace trellune::ui {
namespace {

// TR_NOOP only marks these captions for translation; they go as they are into prompts, and
// FillPatchReview passes one through Tr.
const char* const kSaveCaption = TR_NOOP("Save changes as patch");
const char* const kApplyCaption = TR_NOOP("Apply patch");

// Keeps only the last path component for messages; a path ending in /menus/mma_ucp gives mma_ucp.
QString FileName(const QString& path) {
  return QString::fromStdString(std::filesystem::path(path.toStdString()).filename().string());
}

// A sentence of the patch in the window's language: its pattern translated (they are listed
// in core_texts.cpp), its names put in, a path naming its first node as the tree does.
QString Sentence(const PatchSentence& s) {
  // Each argument goes through ShownPath, then fills the translated pattern in order.
  QStringList args;
  for (const std::string& a : s.args) args << ShownPath(a);
  return FillPattern(Tr(s.pattern.c_str()), args);
}

}  // namespace

PatchCommands::PatchCommands(const ControllerContext& context)
    : QObject(context.window), context_(context) {
  // MakeCommand ties each action to a member function of this object.
  savePatch_ = MakeCommand(this, "SaveChangesAsPatch1", Tr("Save changes as pa&tch..."),
                           Tr("Write what differs from the stock menu, or from a menu file you "
                              "pick, as a patch to carry to another menu"),
                           &PatchCommands::SaveChangesAsPatch);
  applyPatch_ = MakeCommand(this, "ApplyPatch1", Tr("Appl&y patch..."),
                            Tr("Apply the changes of a patch to the menu, after a list of what "
                               "each one does"),
                            &PatchCommands::ApplyPatchFromFile);
  // Runs again whenever the menu's state changes, so both commands track whether a menu is loaded.
  FollowMenuState(this, context_, [this] {
    savePatch_->setEnabled(context_.menu.Loaded());
    applyPatch_->setEnabled(context_.menu.Loaded());
  });
}

void PatchCommands::SaveChangesAsPatch() {
  if (!context_.menu.Loaded()) return;
  // The menu the changes were made on: the stock menu when there is one, else a file.
  MenuDocument base;
  QString baseName;
  const MenuDocument* stock = context_.menu.Stock();
  // Starts as the file choice, which is the only way when there is no stock menu.
  int choice = 1;
  if (stock) {
    choice = context_.prompts.Choose(
        context_.window,
        {Tr("Which menu were the changes made on?").toStdString(), kSaveCaption,
         MessageIcon::Question},
        WithMnemonics({Tr("The stock menu (%1)").arg(context_.menu.StockName()),
                       Tr("A menu file..."), Tr("Cancel")}));
    // The answers count as listed: 0 is the stock menu, 1 a file, 2 Cancel.
    if (choice == 2) return;
  }
  if (choice == 0) {
    base = *stock;
    baseName = context_.menu.StockName();
  } else {
    const QString path = ChooseFileToOpen(
        context_.prompts, context_.window, QStringLiteral("patchbase"),
        Tr("The menu the changes were made on"),
        Tr("mma_ucp files (mma_ucp* mma_dcp*);;Menu JSON forms (*.json);;All files (*)"));
    if (path.isEmpty()) return;
    // The base starts with the open document's kinds, then the file is read into it.
    base.Kinds = context_.menu.Document().Kinds;
    try {
      ReadAnyMenuFile(path.toStdString(), base);
    } catch (const FileError& e) {
      return context_.prompts.Show(context_.window, {e.what(), kSaveCaption, MessageIcon::Error});
    } catch (const std::exception& e) {
      return context_.prompts.Show(
          context_.window,
          {Tr("Cannot read %1: %2").arg(path, QString::fromStdString(e.what())).toStdString(),
           kSaveCaption, MessageIcon::Error});
    }
    baseName = FileName(path);
  }
  MenuPatch patch;
  try {
    patch = CreatePatch(base, context_.menu.Document());
  } catch (const std::exception& e) {
    return context_.prompts.Show(context_.window, {e.what(), kSaveCaption, MessageIcon::Error});
  }
  // An empty diff is reported, and no save dialog opens.
  if (patch.changes.empty())
    return context_.prompts.Show(
        context_.window,
        {Tr("The menu is as %1 has it: there are no changes to save.").arg(baseName).toStdString(),
         kSaveCaption, MessageIcon::Information});
  const QString chosen = ChooseFileToSave(
      context_.prompts, context_.window, QStringLiteral("patch"), Tr("Save changes as patch"),
      Tr("Menu patches (*.patch);;All files (*)"), QStringLiteral("changes.patch"));
  if (chosen.isEmpty()) return;
  const std::string text = PatchText(patch);
  try {
    // On a write failure the user is told and nothing else happens.
    WriteFileAtomically(chosen.toStdString(), std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const FileError& e) {
    context_.prompts.Show(context_.window, {e.what(), kSaveCaption, MessageIcon::Error});
  }
}

void PatchCommands::ApplyPatchFromFile() {
  if (!context_.menu.Loaded()) return;
  const QString path =
      ChooseFileToOpen(context_.prompts, context_.window, QStringLiteral("patch"),
                       Tr("Apply patch"), Tr("Menu patches (*.patch *.json);;All files (*)"));
  if (path.isEmpty()) return;
  PatchApplied applied;
  try {
    // At most one byte more than kMaxPatchJsonBytes is read and handed to ParsePatch.
    const std::vector<std::uint8_t> bytes =
        ReadFilePrefix(path.toStdString(), kMaxPatchJsonBytes + 1);
    const MenuPatch patch =
        ParsePatch(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The changed menu comes back in applied.menu; the window's document is replaced only by the
    // Step below.
    applied = trellune::ApplyPatch(patch, context_.menu.Document());
  } catch (const FileError& e) {
    return context_.prompts.Show(context_.window, {e.what(), kApplyCaption, MessageIcon::Error});
  } catch (const std::exception& e) {  // PatchError; anything else a patch may bring
    return context_.prompts.Show(
        context_.window,
        {Tr("Cannot apply %1: %2").arg(path, QString::fromStdString(e.what())).toStdString(),
         kApplyCaption, MessageIcon::Error});
  }
  // With nothing to change and nothing in conflict, every change is there already, and no review
  // is shown.
  if (!applied.Changed() && !applied.Conflicts())
    return context_.prompts.Show(
        context_.window,
        {Tr("The menu has every change of %1 already.").arg(FileName(path)).toStdString(),
         kApplyCaption, MessageIcon::Information});
  QDialog review(context_.window);
  FillPatchReview(review, applied, FileName(path));
  // A patch with only conflicts still gets its review, but accepting it changes nothing.
  if (context_.prompts.Exec(review) != QDialog::Accepted || !applied.Changed()) return;
  // The whole changed menu replaces the document inside one history step named "Apply patch".
  context_.menu.Step(Tr("Apply patch"),
                     [&] { context_.menu.Editor().TakeWholeMenu(applied.menu); });
}

// Lays out the review in a dialog the caller owns and runs; every widget is parented to it.
void FillPatchReview(QDialog& dialog, const PatchApplied& applied, const QString& patchName) {
  dialog.setObjectName(QStringLiteral("PatchReview1"));
  dialog.setWindowTitle(Tr(kApplyCaption));
  auto* layout = new QVBoxLayout(&dialog);
  const auto count = [&](ChangeOutcome::Kind k) { return int(applied.Count(k)); };
  const int conflicts = count(ChangeOutcome::Kind::Conflict);
  // With 5 applied, 2 already made and 1 conflict, this reads "name: 5 changes to apply, 2 made
  // already, 1 that cannot apply."
  auto* summary = new QLabel(Tr("%1: %2 changes to apply, %3 made already, %4 that cannot apply.")
                                 .arg(patchName)
                                 .arg(count(ChangeOutcome::Kind::Applied))
                                 .arg(count(ChangeOutcome::Kind::AlreadyApplied))
                                 .arg(conflicts),
                             &dialog);
  summary->setObjectName(QStringLiteral("PatchSummary1"));
  summary->setWordWrap(true);
  layout->addWidget(summary);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("PatchChanges1"));
  list->setAccessibleName(Tr("The patch's changes"));
  for (const ChangeOutcome& o : applied.outcomes) {
    QString line;
    switch (o.kind) {
      case ChangeOutcome::Kind::Applied:
        line = Tr("Apply: %1").arg(Sentence(o.what));
        break;
      case ChangeOutcome::Kind::AlreadyApplied:
        line = Tr("Made already: %1").arg(Sentence(o.what));
        break;
      case ChangeOutcome::Kind::Conflict:
        // A conflict's line adds its reason as a second sentence.
        line = Tr("Cannot apply: %1: %2").arg(Sentence(o.what), Sentence(o.reason));
        break;
    }
    auto* row = new QListWidgetItem(line, list);
    if (o.kind == ChangeOutcome::Kind::Conflict) {
      // Dark on a light amber whatever the palette, as the tree marks what differs.
      row->setBackground(QColor(0xFF, 0xE8, 0xB0));
      row->setForeground(QColor(0x20, 0x20, 0x20));
    }
  }
  // The first row starts selected when there is one.
  if (list->count()) list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  // With any conflict the buttons read "Apply the rest" and "Apply none", since accepting applies
  // only the changes that can apply.
  QPushButton* apply = buttons->addButton(conflicts ? Tr("Apply the &rest") : Tr("&Apply"),
                                          QDialogButtonBox::AcceptRole);
  apply->setObjectName(QStringLiteral("PatchApply1"));
  // Disabled when nothing would change, which leaves only the way out.
  apply->setEnabled(applied.Changed());
  QPushButton* cancel = buttons->addButton(conflicts ? Tr("Apply &none") : Tr("Cancel"),
                                           QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("PatchCancel1"));
  (applied.Changed() ? apply : cancel)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(720, 420);
}

}  // namespace trellune::ui
