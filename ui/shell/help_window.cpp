#include "shell/help_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/qt_text.h"

namespace trellune::ui {

QString UserGuide() {
  QFile guide(QStringLiteral(":/help/user-guide.md"));
  if (!guide.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(guide.readAll());
}

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner), text_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(Tr("Trellune user guide"));
  // A window beside the editor, not in front of it: the user reads and works at once.
  setWindowFlag(Qt::Window);
  setModal(false);
  text_->setObjectName(QStringLiteral("HelpText"));
  text_->setOpenExternalLinks(true);
  // The headings in the user's language, so the guide can be found in the window's words.
  QStringList lines = UserGuide().split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (!line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype level = line.indexOf(QLatin1Char(' '));
    if (level > 0)
      line = line.left(level + 1) + Tr(line.mid(level + 1).trimmed().toUtf8().constData());
  }
  text_->setMarkdown(lines.join(QLatin1Char('\n')));
  text_->setAccessibleName(Tr("User guide"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(Tr("&Close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addWidget(buttons);
  resize(640, 720);
}

}  // namespace trellune::ui
