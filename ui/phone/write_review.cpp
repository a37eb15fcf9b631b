/*
 * Builds the one question asked before a menu goes to the phone. It parses both menus with the
 * given kinds, counts their differences and offers Write, Show details or Cancel, asking again
 * after each look at the details. If either menu cannot be parsed, it falls back to a plain Write
 * or Cancel with a warning. Choice 0 is always Write, and any index other than Write or Show
 * details means Cancel.
 */
#include "phone/write_review.h"

#include <exception>

#include "common/qt_text.h"
#include "common/user_prompts.h"
#include "compare/compare_window.h"
#include "mma/menu_diff.h"
#include "mma/menu_source.h"

namespace trellune::ui {

bool ReviewWrite(UserPrompts& prompts, QWidget* window, const KindList& kinds, const QString& phone,
                 const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& next,
                 const QString& caption, const QString& notice) {
  // What the check could not learn comes first.
  const QString before = notice.isEmpty() ? QString() : notice + QStringLiteral("\n\n");
  MenuDocument phoneMenu, written;
  phoneMenu.Kinds = written.Kinds = kinds;
  QString question;
  try {
    // The menu to write is parsed first, so its error is the one reported when neither menu can be
    // read.
    ReadAnyMenu(next, "the menu to write", written);
    ReadAnyMenu(now, "the phone's menu", phoneMenu);
    const DifferenceCounts counts = CountDifferences(CompareMenus(phoneMenu, written));
    // No counted differences gives the second text, which says only that the files differ.
    question = counts.Any() ? Tr("Writing to the phone %1 changes its menu: %2.")
                                  .arg(phone, DescribeCountsText(counts))
                            : Tr("Writing to the phone %1 changes none of its items, but its "
                                 "menu file differs from this one.")
                                  .arg(phone);
  } catch (const std::exception& e) {
    // A phone menu this program cannot read is no reason to keep the user from replacing it.
    question = Tr("The menu of the phone %1 cannot be compared with this one:\n%2\nWrite anyway?")
                   .arg(phone, QString::fromStdString(e.what()));
    return prompts.Choose(
               window,
               {(before + question).toStdString(), caption.toStdString(), MessageIcon::Warning},
               {Tr("Write"), Tr("Cancel")}) == 0;
  }
  for (;;) {
    switch (prompts.Choose(window,
                           {(before + question).toStdString(), caption.toStdString(),
                            notice.isEmpty() ? MessageIcon::Question : MessageIcon::Warning},
                           {Tr("Write"), Tr("Show details"), Tr("Cancel")})) {
      case 0:
        return true;
      case 1: {
        // The compare window runs through Exec and goes out of scope at the end of this case; then
        // the loop asks the same question again.
        CompareWindow details(phoneMenu, Tr("The phone's menu"), written, Tr("After the write"),
                              window);
        prompts.Exec(details);
        break;
      }
      // Any index other than 0 or 1 is treated as Cancel.
      default:
        return false;
    }
  }
}

}  // namespace trellune::ui
