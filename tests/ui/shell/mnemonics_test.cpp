// Every menu entry and every control a dialog names can be reached with Alt and a letter, and
// no two that show at the same time share a letter: in every menu of the window and in every
// dialog, in English and in Russian.
#include <QAbstractButton>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>

#include "common/qt_text.h"
#include "common/translations.h"
#include "compare/backups_dialog.h"
#include "compare/compare_window.h"
#include "item/entry_dialogs.h"
#include "item/item_properties_dialog.h"
#include "item/picture_picker.h"
#include "mma/menu_patch.h"
#include "patch/patch_commands.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

// The letter after the one "&" of a text ("&&" is a plain "&"), lower case; none: empty.
QString MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

bool HasLetter(const QString& text) {
  for (QChar c : text)
    if (c.isLetter()) return true;
  return false;
}

// A control's text, what it is, and whether its letter counts among the others shown.
struct Named {
  QString text;
  QString what;
  bool active = true;
};

// Texts that show together; what is wrong with them: a text without a letter, two active
// ones with the same letter.
QStringList Clashes(const std::vector<Named>& named, const QString& where) {
  QStringList problems;
  std::map<QString, QString> taken;
  for (const Named& n : named) {
    const QString letter = MnemonicOf(n.text);
    if (letter.isEmpty()) {
      if (HasLetter(n.text))
        problems << where + ": \"" + n.text + "\" (" + n.what + ") has no mnemonic";
      continue;
    }
    if (!n.active) continue;
    if (auto it = taken.find(letter); it != taken.end())
      problems << where + ": \"" + it->second + "\" and \"" + n.text + "\" share " + letter;
    else
      taken[letter] = n.text;
  }
  return problems;
}

QStringList MenuProblems(const QMenu& menu) {
  // A list of names to choose one from (the display languages, the phone models) is no
  // command: its entries are found by their first letters.
  if (QAction* first = menu.actions().value(0);
      first && first->actionGroup() && first->actionGroup()->isExclusive())
    return {};
  std::vector<Named> named;
  for (QAction* a : menu.actions())
    if (!a->isSeparator() && a->isVisible() && !a->text().isEmpty())
      named.push_back({a->text(), a->objectName(), true});
  return Clashes(named, menu.objectName().isEmpty() ? menu.title() : menu.objectName());
}

// The buttons Enter and Escape press need no letter.
bool PressedByEnterOrEscape(const QAbstractButton* button) {
  if (auto* push = qobject_cast<const QPushButton*>(button); push && push->isDefault()) return true;
  if (auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget())) {
    const QDialogButtonBox::ButtonRole role = box->buttonRole(const_cast<QAbstractButton*>(button));
    return role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::AcceptRole;
  }
  return button->objectName() == QLatin1String("Cancel");
}

// The controls of `dialog` that show now: buttons, check boxes, labels of a field, group
// titles, tabs.
std::vector<Named> Shown(QWidget& dialog) {
  std::vector<Named> named;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&dialog) || w->window() != &dialog) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty() || (MnemonicOf(b->text()).isEmpty() && PressedByEnterOrEscape(b)))
        continue;
      if (b->inherits("QToolButton") && MnemonicOf(b->text()).isEmpty()) continue;
      // Disabled controls count too: which are enabled changes as the user works, and a
      // letter is learnt once.
      named.push_back({b->text(), b->objectName(), true});
    } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
      named.push_back({l->text(), l->buddy()->objectName(), true});
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable()) {
      named.push_back({g->title(), g->objectName(), true});
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i) named.push_back({t->tabText(i), "tab", true});
    }
  }
  return named;
}

// Every page of every tab of the dialog in turn, with what the other tabs show; `states`
// puts the dialog in each of the states whose controls differ (each function of the item
// dialog), and returns false after the last.
QStringList DialogProblems(QWidget& dialog, const std::function<bool(int)>& states = {}) {
  dialog.show();
  QStringList problems;
  for (int state = 0; !states ? state == 0 : states(state); ++state) {
    const QList<QTabWidget*> tabs = dialog.findChildren<QTabWidget*>();
    if (tabs.isEmpty()) {
      problems << Clashes(Shown(dialog), dialog.objectName());
    } else {
      for (QTabWidget* tab : tabs)
        for (int i = 0; i < tab->count(); ++i) {
          tab->setCurrentIndex(i);
          problems << Clashes(Shown(dialog), dialog.objectName() + "/" + tab->tabText(i));
        }
    }
  }
  dialog.hide();
  problems.removeDuplicates();
  return problems;
}

}  // namespace

class MnemonicsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void everyMenuAndDialogInEveryLanguage();
};

void MnemonicsTest::everyMenuAndDialogInEveryLanguage() {
  Workspace ws("mnemonics");
  for (const char* locale : {"C", "ru_RU"}) {
    InstallTranslations(QLocale(QString::fromLatin1(locale)));
    QStringList problems;
    {
      Harness h(ws);
      h.Show();
      MainWindow& w = *h.window;
      QVERIFY(w.Files().OpenPath(Demo("menus/mma_ucp_36")));
      w.Selection().Select(w.Editor().Tree().NodeAt(10));
      // The menu bar, and every menu of the window: the menu bar's, their submenus, the
      // tree's and the kind list's pop-ups.
      std::vector<Named> bar;
      for (QAction* a : w.menuBar()->actions()) bar.push_back({a->text(), "menu bar", true});
      problems << Clashes(bar, "menu bar");
      for (QMenu* menu : w.findChildren<QMenu*>()) {
        Q_EMIT menu->aboutToShow();  // menus that fill or enable themselves as they open
        problems << MenuProblems(*menu);
      }
      // The dialogs.
      ItemDialogContext context;
      context.prompts = &h.prompts;
      ItemPropertiesDialog item(&w, context);
      item.LoadItem(std::nullopt, 0, 0, 0, false);
      // Each function enables its own fields.
      auto* function = item.findChild<QComboBox*>(QStringLiteral("ItemFunction"));
      problems << DialogProblems(item, [function](int i) {
        if (i >= function->count()) return false;
        function->setCurrentIndex(i);
        Q_EMIT function->activated(i);
        return true;
      });
      EntryDialog name(EntryDialog::Kind::Name, &w), text(EntryDialog::Kind::Text, &w);
      problems << DialogProblems(name) << DialogProblems(text);
      PicturePicker pictures(&w);
      problems << DialogProblems(pictures);
      BackupsDialog backups({}, Tr("Restore"), &w);
      problems << DialogProblems(backups);
      CompareWindow compare(w.Editor().Document(), QStringLiteral("a"), w.Editor().Document(),
                            QStringLiteral("b"), &w);
      problems << DialogProblems(compare);
      HelpWindow help(&w);
      problems << DialogProblems(help);
      AboutBox about(&w);
      problems << DialogProblems(about);
      // A patch's review, with changes that apply and one that cannot.
      PatchApplied applied;
      applied.outcomes = {{ChangeOutcome::Kind::Applied, {"delete %1", {"Menu Root/Games"}}, {}},
                          {ChangeOutcome::Kind::Conflict,
                           {"delete %1", {"Menu Root/Tools"}},
                           {"its item is gone", {}}}};
      for (bool conflict : {false, true}) {
        if (!conflict) applied.outcomes.pop_back();
        QDialog review(&w);
        review.setObjectName(QStringLiteral("PatchReview1"));
        FillPatchReview(review, applied, QStringLiteral("my.patch"));
        problems << DialogProblems(review);
        applied.outcomes.push_back({ChangeOutcome::Kind::Conflict,
                                    {"delete %1", {"Menu Root/Tools"}},
                                    {"its item is gone", {}}});
      }
    }
    RemoveTranslations();
    for (const QString& p : problems) std::fprintf(stderr, "%s: %s\n", locale, qPrintable(p));
    QVERIFY2(problems.isEmpty(), "the mnemonics above clash or are missing");
  }
}

QTEST_MAIN(MnemonicsTest)
#include "mnemonics_test.moc"
