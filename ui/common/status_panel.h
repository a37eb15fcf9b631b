// A panel of the status bar. It asks for the width its whole text needs, but makes do with
// the width it was drawn with: when the window is narrower, the text is cut with "…" and
// shown whole in the tooltip. So a long phone name never widens the window the user sized.
#pragma once

#include <QLabel>

namespace trellune::ui {

class StatusPanel : public QLabel {
  Q_OBJECT
 public:
  // `width`: the width it was drawn with. A panel that keeps its text whole (the format, the
  // "Modified" mark: short texts of the program's own) never gets narrower than that text.
  enum class Fit { Elide, KeepWhole };
  StatusPanel(int width, QWidget* parent, Fit fit = Fit::Elide);
  // The whole text (QLabel::text() is what fits).
  void SetText(const QString& text);
  const QString& FullText() const { return full_; }
  bool Elided() const { return text() != full_; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refit();
  int width_;
  Fit fit_;
  QString full_;
};

}  // namespace trellune::ui
