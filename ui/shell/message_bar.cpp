#include "shell/message_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "common/qt_text.h"

namespace trellune::ui {

// A wrapped label that does not ask for its height by its width: a widget that does makes
// every layout above it do the same, and the window's scroll area then sizes the controls by
// their preferred heights, scrolling where they would fit. It keeps itself as high as its
// lines need at the width it got instead.
class WrappedText : public QLabel {
 public:
  using QLabel::QLabel;
  bool hasHeightForWidth() const override { return false; }
  QSize sizeHint() const override { return {QLabel::sizeHint().width(), LinesHeight()}; }
  // A wrapped label would not be narrower than its longest word (a backup's path): at a large
  // scale that widens the window's controls beyond the screen. A word longer than the room
  // is cut instead; the whole text is in the tooltip and can be selected.
  QSize minimumSizeHint() const override {
    return {fontMetrics().averageCharWidth() * 12, LinesHeight()};
  }
  // Asks the layout again when the text or the width changes the number of lines.
  void Fit() {
    if (LinesHeight() != fitted_) {
      fitted_ = LinesHeight();
      updateGeometry();
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Fit();
  }

 private:
  int LinesHeight() const { return heightForWidth(std::max(1, width())); }
  int fitted_ = -1;
};

MessageBar::MessageBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("MessageBar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::AlternateBase);
  // The text takes the whole width beside the icon; what to do next goes below it, so a
  // narrow window still gives the text room.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 4, 4);
  icon_ = new QLabel(this);
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size));
  text_ = new WrappedText(this);
  text_->setObjectName(QStringLiteral("MessageBarText"));
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  action_ = new QPushButton(this);
  action_->setObjectName(QStringLiteral("MessageBarAction"));
  connect(action_, &QPushButton::clicked, this, [this] {
    if (run_) run_();
  });
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("MessageBarClose"));
  close_->setAutoRaise(true);
  close_->setIcon(QIcon::fromTheme(QStringLiteral("window-close"),
                                   style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
  close_->setToolTip(Tr("Close this message"));
  close_->setAccessibleName(Tr("Close this message"));
  connect(close_, &QToolButton::clicked, this, [this] {
    Dismiss();
    Q_EMIT Closed();
  });
  grid->addWidget(icon_, 0, 0, Qt::AlignTop);
  grid->addWidget(text_, 0, 1);
  grid->addWidget(close_, 0, 2, Qt::AlignTop);
  grid->addWidget(action_, 1, 1, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  hide();
}

void MessageBar::ShowMessage(const QString& text, const QString& details, const QString& actionText,
                             std::function<void()> action) {
  text_->setText(text);
  text_->setToolTip(details);
  text_->setAccessibleName(text);
  text_->setAccessibleDescription(details);
  run_ = std::move(action);
  action_->setText(actionText);
  action_->setVisible(!actionText.isEmpty() && run_);
  show();
  text_->Fit();
}

void MessageBar::Dismiss() {
  hide();
  text_->clear();
  run_ = nullptr;
}

QString MessageBar::Text() const {
  return isVisibleTo(parentWidget()) ? text_->text() : QString();
}

}  // namespace trellune::ui
