#include "widgets/wrap_label.h"

#include <algorithm>

namespace qingshu {

WrapLabel::WrapLabel(const QString& text, int wrap, QWidget* parent)
    : QLabel(text, parent), wrap_(std::max(1, wrap)) {
  setWordWrap(true);
  setMaximumWidth(wrap_);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int WrapLabel::heightForWidth(int width) const {
  return QLabel::heightForWidth(std::min(width, wrap_));
}

QSize WrapLabel::sizeHint() const {
  // As wide as the wrap, so a left-aligned layout item gives the label the very width
  // whose height it asked for.
  return {wrap_, heightForWidth(wrap_)};
}

}  // namespace qingshu
