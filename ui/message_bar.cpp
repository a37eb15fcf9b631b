/*
 * A bar that starts hidden and shows an icon, a wrapped, selectable plain-text message, an
 * optional action button and a close button. ShowMessage fills the bar and shows it. Dismiss, also
 * run by the close button, hides it and drops both the text and the action, so a closed bar cannot
 * run an earlier message's action.
 */
#include "message_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "qt_text.h"

namespace trellune::ui {

MessageBar::MessageBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("MessageBar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::AlternateBase);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 4, 4);
  icon_ = new QLabel(this);
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size));
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("MessageBarText"));
  text_->setWordWrap(true);
  // Plain text, so markup in a message shows as written.
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  action_ = new QPushButton(this);
  action_->setObjectName(QStringLiteral("MessageBarAction"));
  // Calls whatever run_ holds at click time, so this one connection serves every message.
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
  connect(close_, &QToolButton::clicked, this, &MessageBar::Dismiss);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
  row->addWidget(action_, 0, Qt::AlignVCenter);
  row->addWidget(close_, 0, Qt::AlignTop);
  hide();
}

void MessageBar::ShowMessage(const QString& text, const QString& details, const QString& actionText,
                             std::function<void()> action) {
  text_->setText(text);
  // The details appear only as the tooltip and the accessible description, not in the bar itself.
  text_->setToolTip(details);
  text_->setAccessibleName(text);
  text_->setAccessibleDescription(details);
  run_ = std::move(action);
  action_->setText(actionText);
  // The button shows only when there is both a label and an action.
  action_->setVisible(!actionText.isEmpty() && run_);
  show();
}

void MessageBar::Dismiss() {
  hide();
  text_->clear();
  run_ = nullptr;
}

QString MessageBar::Text() const {
  // Reports text only while the bar is shown within its parent, so a dismissed bar reads as no
  // message; the window's own visibility does not count.
  return isVisibleTo(parentWidget()) ? text_->text() : QString();
}

}  // namespace trellune::ui
