#include "widgets/tab_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include "widgets/layout.h"
#include "window/app_info.h"

namespace qingshu {

QLineEdit* tab_entry(QWidget* parent, const QString& id, const QString& caption, int chars,
                     const QString& text) {
  auto* entry = new QLineEdit(text, parent);
  entry->setObjectName(id);
  entry->setAccessibleName(caption);
  QStyleOptionFrame option;
  option.initFrom(entry);
  option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
  const QSize content(char_width(entry) * chars + 4, entry->sizeHint().height());
  entry->setFixedWidth(
      entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, entry).width());
  return entry;
}

QComboBox* tab_combo(QWidget* parent, const QString& id, const QString& caption, int chars) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(id);
  combo->setAccessibleName(caption);
  combo->setEditable(false);
  combo->setFocusPolicy(Qt::StrongFocus);
  QStyleOptionComboBox option;
  option.initFrom(combo);
  const QSize content(char_width(combo) * chars, combo->fontMetrics().height());
  combo->setFixedWidth(
      combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width());
  return combo;
}

QLabel* caption_label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

QPlainTextEdit* number_area(QWidget* parent, const QString& id, const QString& caption, int lines,
                            bool read_only) {
  auto* area = new QPlainTextEdit(parent);
  area->setObjectName(id);
  area->setAccessibleName(caption);
  area->setFont(number_font(10));
  area->setReadOnly(read_only);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int frame = area->frameWidth() * 2;
  const int margin = static_cast<int>(area->document()->documentMargin() * 2);
  area->setFixedHeight(area->fontMetrics().lineSpacing() * lines + frame + margin);
  return area;
}

}  // namespace qingshu
