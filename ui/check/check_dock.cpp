#include "check/check_dock.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt_text.h"
#include "document/menu_selection.h"
#include "document/open_menu.h"

namespace trellune::ui {

CheckDock::CheckDock(const ControllerContext& context, QWidget* parent)
    : QDockWidget(Tr("Check"), parent), context_(context) {
  setObjectName(QStringLiteral("CheckDock"));
  auto* holder = new QWidget(this);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(4, 4, 4, 4);
  summary_ = new QLabel(holder);
  summary_->setObjectName(QStringLiteral("CheckSummary"));
  summary_->setWordWrap(true);
  list_ = new QListWidget(holder);
  list_->setObjectName(QStringLiteral("CheckList"));
  list_->setAccessibleName(Tr("Problems of the menu"));
  list_->setWordWrap(true);
  layout->addWidget(summary_);
  layout->addWidget(list_, 1);
  setWidget(holder);
  // An entry chosen (clicked, or Enter) selects its item in the tree.
  auto select = [this](QListWidgetItem* entry) {
    if (!entry) return;
    const int row = list_->row(entry);
    if (row < 0 || std::size_t(row) >= problems_.size()) return;
    if (const MenuNode* node =
            context_.menu.Editor().Tree().NodeAt(problems_[std::size_t(row)].position))
      context_.selection.Select(node);
  };
  connect(list_, &QListWidget::itemClicked, this, select);
  connect(list_, &QListWidget::itemActivated, this, select);
  // Edits come in bursts (an undo of a paste tells every node): one check after them.
  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &CheckDock::CheckNow);
  context_.menu.Editor().AddListener(this);
  CheckNow();
}

CheckDock::~CheckDock() {
  context_.menu.Editor().RemoveListener(this);
}

void CheckDock::SetPhoneModel(std::optional<PhoneModel> model) {
  model_ = std::move(model);
  Changed();
}

void CheckDock::SetPhonePictures(std::optional<std::vector<std::string>> pictures) {
  pictures_ = std::move(pictures);
  Changed();
}

void CheckDock::CheckNow() {
  pending_.stop();
  MenuCheckContext check;
  check.profileName = context_.menu.Editor().ProfileName();
  check.model = model_ ? &*model_ : nullptr;
  check.phonePictures = pictures_ ? &*pictures_ : nullptr;
  std::vector<MenuProblem> problems = CheckMenu(context_.menu.Document(), check);
  std::stable_partition(problems.begin(), problems.end(), [](const MenuProblem& p) {
    return p.severity == MenuProblem::Severity::Blocking;
  });
  const int errors = int(std::count_if(problems.begin(), problems.end(), [](const MenuProblem& p) {
    return p.severity == MenuProblem::Severity::Blocking;
  }));
  const int warnings = int(problems.size()) - errors;
  summary_->setText(
      problems.empty()
          ? Tr("No problems: the menu can be written.")
          : Tr("Errors, which stop a write: %1. Warnings: %2.").arg(errors).arg(warnings));
  // The list is made again only when it changed, so the entry the user is on stays.
  if (problems == problems_ && list_->count() == int(problems.size())) return;
  problems_ = std::move(problems);
  list_->clear();
  for (const MenuProblem& p : problems_) {
    const bool blocking = p.severity == MenuProblem::Severity::Blocking;
    auto* entry = new QListWidgetItem(QString::fromStdString(p.path + ": " + p.text), list_);
    entry->setIcon(style()->standardIcon(blocking ? QStyle::SP_MessageBoxCritical
                                                  : QStyle::SP_MessageBoxWarning));
    entry->setToolTip(entry->text());
    if (blocking) entry->setForeground(QColor(180, 20, 20));
  }
}

}  // namespace trellune::ui
