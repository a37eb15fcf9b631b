/*
 * An elided status-bar label that keeps the whole text in full_, while QLabel's own text is what
 * fits. SetText and each resize call Refit, which cuts the text to the current contents width and
 * puts the whole text in the tooltip only when it was cut. sizeHint asks for the whole text's
 * width but never less than width_; minimumSizeHint lets an Elide panel shrink down to width_.
 */
#include "common/status_panel.h"

#include <algorithm>

namespace trellune::ui {

StatusPanel::StatusPanel(int width, QWidget* parent, Fit fit)
    : QLabel(parent), width_(width), fit_(fit) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanel::SetText(const QString& text) {
  // The same text again skips the refit and the layout update.
  if (text == full_) return;
  full_ = text;
  Refit();
  updateGeometry();
}

QSize StatusPanel::minimumSizeHint() const {
  // A KeepWhole panel's minimum is its full size hint, so it is never narrower than its whole
  // text.
  if (fit_ == Fit::KeepWhole) return sizeHint();
  return {width_, QLabel::minimumSizeHint().height()};
}

QSize StatusPanel::sizeHint() const {
  const QMargins m = contentsMargins();
  const int text =
      fontMetrics().horizontalAdvance(full_) + m.left() + m.right() + 2 * (frameWidth() + margin());
  return {std::max(width_, text), QLabel::sizeHint().height()};
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Refit();
}

void StatusPanel::Refit() {
  // Clamped at 0 so a panel squeezed below its margins elides to nothing.
  const int room = std::max(0, contentsRect().width() - 2 * margin());
  const QString shown = fontMetrics().horizontalAdvance(full_) <= room
                            ? full_
                            : fontMetrics().elidedText(full_, Qt::ElideRight, room);
  setText(shown);
  setToolTip(shown == full_ ? QString() : full_);
}

}  // namespace trellune::ui
