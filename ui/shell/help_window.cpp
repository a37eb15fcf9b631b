#include "shell/help_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt_text.h"
#include "common/translations.h"

namespace trellune::ui {
namespace {

QString Read(const QString& path) {
  QFile guide(path);
  if (!guide.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(guide.readAll());
}

// ":/help/user-guide.ru.md" for "ru_RU" or "ru"; empty when the language has no guide.
QString OwnGuide(QString language) {
  while (!language.isEmpty()) {
    const QString path = QStringLiteral(":/help/user-guide.%1.md").arg(language);
    if (QFile::exists(path)) return path;
    const qsizetype region =
        std::max(language.lastIndexOf(QLatin1Char('_')), language.lastIndexOf(QLatin1Char('-')));
    language.truncate(std::max<qsizetype>(region, 0));
  }
  return {};
}

}  // namespace

QString UserGuide(const QString& language) {
  const QString own = OwnGuide(language);
  if (!own.isEmpty()) return Read(own);
  // A language with a translation of the window but no guide of its own: the headings in
  // the window's words, so the guide can be found by them.
  QStringList lines = Read(QStringLiteral(":/help/user-guide.md")).split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (!line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype level = line.indexOf(QLatin1Char(' '));
    if (level > 0)
      line = line.left(level + 1) + Tr(line.mid(level + 1).trimmed().toUtf8().constData());
  }
  return lines.join(QLatin1Char('\n'));
}

HelpWindow::HelpWindow(QWidget* owner) : HelpWindow(owner, TranslationLanguage()) {}

HelpWindow::HelpWindow(QWidget* owner, const QString& language)
    : QDialog(owner), text_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(Tr("Trellune user guide"));
  // A window beside the editor, not in front of it: the user reads and works at once.
  setWindowFlag(Qt::Window);
  setModal(false);
  text_->setObjectName(QStringLiteral("HelpText"));
  text_->setOpenExternalLinks(true);
  text_->setMarkdown(UserGuide(language));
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
