/*
 * Builds the entries, drop-downs, captions, text areas and tables used by the tabs, and leaves
 * placing them to the caller, except for bar_caption, which adds its label to the bar. Sizes given
 * in characters or lines become pixels through the widget's own font and style at the time of the
 * call. A font changed later does not update them, so the fonts must be in place first. A
 * drop-down takes two steps: tab_combo gives it a width, and fit_to_items may widen it after its
 * items are in.
 */
#include "widgets/tab_widgets.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>

#include "base/app_info.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {

QLineEdit* tab_entry(QWidget* parent, const QString& id, const QString& caption, int chars,
                     const QString& text) {
  auto* entry = new QLineEdit(text, parent);
  entry->setObjectName(id);
  entry->setAccessibleName(caption);
  QStyleOptionFrame option;
  option.initFrom(entry);
  // initFrom does not fill in the line width, which the style needs to add room for the frame.
  option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
  // With characters 8 pixels wide, 6 of them ask for 6 * 8 + 4 = 52 pixels before the style adds
  // its own.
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
  // Strong focus leaves out the wheel, so a turn over the unfocused combo does not focus it first.
  combo->setFocusPolicy(Qt::StrongFocus);
  QStyleOptionComboBox option;
  option.initFrom(combo);
  const QSize content(char_width(combo) * chars, combo->fontMetrics().height());
  combo->setFixedWidth(
      combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width());
  return combo;
}

void fit_to_items(QComboBox* combo) {
  // Read before the size limits change: this is the width tab_combo fixed.
  const int chosen = combo->width();
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo->setMinimumWidth(0);
  combo->setMaximumWidth(QWIDGETSIZE_MAX);
  // Only ever widens: 90 chosen with a hint of 120 gives 120, with a hint of 70 it stays 90.
  combo->setFixedWidth(std::max(chosen, combo->sizeHint().width()));
}

QLabel* caption_label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

QLabel* bar_caption(WrapBar* bar, const QString& text, int height, int gap) {
  QLabel* label = caption_label(bar, text);
  // A minimum, not a fixed height, so a taller text still has room.
  label->setMinimumHeight(height);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bar->add(label, gap);
  return label;
}

QPlainTextEdit* number_area(QWidget* parent, const QString& id, const QString& caption, int lines,
                            bool read_only) {
  auto* area = new QPlainTextEdit(parent);
  area->setObjectName(id);
  area->setAccessibleName(caption);
  area->setFont(number_font(10));
  area->setReadOnly(read_only);
  // A tab character means nothing in a number list: Tab moves on, as everywhere else.
  area->setTabChangesFocus(true);
  // A bar that is always there keeps the text width, and so the line breaks, the same however long
  // the list grows.
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int frame = area->frameWidth() * 2;
  const int margin = static_cast<int>(area->document()->documentMargin() * 2);
  // 5 lines spaced 16 apart, with a frame of 1 and a margin of 4 on each side, give 80 + 2 + 8 =
  // 90.
  area->setFixedHeight(area->fontMetrics().lineSpacing() * lines + frame + margin);
  return area;
}

QTableView* row_table(QWidget* parent, const QString& id, const QString& caption,
                       QAbstractItemModel* model, const std::vector<int>& widths_in_chars) {
  auto* view = new QTableView(parent);
  view->setObjectName(id);
  view->setAccessibleName(caption);
  // Set before the widths below: a header has no sections to resize until the model brings its
  // columns.
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the table instead of walking it cell by cell; the arrows move inside.
  view->setTabKeyNavigation(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
  view->setTextElideMode(Qt::ElideRight);
  view->verticalHeader()->hide();
  view->setCornerButtonEnabled(false);
  // The corner is zero pixels wide without row headers, but assistive tools still list it.
  if (auto* corner = view->findChild<QAbstractButton*>()) corner->setAccessibleName(caption);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  QHeaderView* header = view->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // The last column takes the room left over, so its width from the list does not hold.
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  const int unit = char_width(view);
  for (std::size_t column = 0; column < widths_in_chars.size(); ++column) {
    header->resizeSection(static_cast<int>(column), widths_in_chars[column] * unit + 16);
  }
  const int row = view->verticalHeader()->defaultSectionSize();
  // Room for the header and three rows: 24 + 3 * 22 + 2 * 1 = 92.
  view->setMinimumHeight(header->sizeHint().height() + 3 * row + 2 * view->frameWidth());
  return view;
}

}  // namespace qingshu
