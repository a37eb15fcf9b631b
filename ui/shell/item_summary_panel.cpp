/*
 * Shows the selected node's summary lines in a read-only text box. The selection's Changed signal
 * and the editor's ItemChanged for that same node both redraw it, and a reset of the editor
 * empties and hides it until the next selection.
 */
#include "shell/item_summary_panel.h"

#include "common/field_texts.h"
#include "common/qt_text.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"
#include "mma/item_summary.h"

namespace trellune::ui {

ItemSummaryPanel::ItemSummaryPanel(const ControllerContext& context, QWidget* parent)
    : QPlainTextEdit(parent), context_(context) {
  setObjectName(QStringLiteral("TntMemo1"));
  setReadOnly(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setPlainText(Tr("Item summary:"));
  setAccessibleName(Tr("Item summary"));
  hide();
  context_.menu.Editor().AddListener(this);
  connect(&context_.selection, &MenuSelection::Changed, this, &ItemSummaryPanel::ShowSummary);
}

ItemSummaryPanel::~ItemSummaryPanel() {
  context_.menu.Editor().RemoveListener(this);
}

void ItemSummaryPanel::ShowSummary() {
  const MenuNode* node = context_.selection.Node();
  if (!node) {  // nothing selected (a filter that matches nothing): nothing to sum up
    clear();
    hide();
    return;
  }
  const std::vector<std::string> lines = ItemSummary(context_.menu.Document(), *node);
  // The box shows only when ItemSummary gives at least one line.
  setVisible(!lines.empty());
  QStringList text;
  // The headings and labels in the user's language; the values show as they are.
  for (const std::string& line : lines) text << SummaryLineText(line);
  setPlainText(text.join(QLatin1Char('\n')));
}

void ItemSummaryPanel::ItemChanged(const MenuNode& node) {
  // Changes to other nodes are ignored; the address compare matches only the selected node itself.
  if (context_.selection.Node() == &node) ShowSummary();
}

void ItemSummaryPanel::AfterReset() {
  clear();
  hide();
}

}  // namespace trellune::ui
