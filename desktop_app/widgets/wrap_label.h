#pragma once

#include <QLabel>

namespace qingshu {

/// A word-wrapped label that breaks its lines at `wrap` pixels, or at its own width when
/// it is given less, and always asks its layout for the height of every line.
///
/// A plain QLabel with a maximum width reports the height of its text at any width it is
/// offered, also one wider than it will ever be, so the layout gives it too few lines.
class WrapLabel : public QLabel {
  Q_OBJECT
 public:
  WrapLabel(const QString& text, int wrap, QWidget* parent = nullptr);

  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 private:
  int wrap_;
};

}  // namespace qingshu
