/*
 * Builds the labels, entries, choice boxes, buttons, tables and text areas of the window. A
 * builder creates its control under the given parent, so Qt's parent ownership deletes it, and
 * hands back a plain pointer for the caller to connect. Most controls are left for the caller to
 * place; bar_caption, check_grid, tool_row and close_button_row also put theirs into a bar, stack
 * or layout. Character-based widths are measured with char_width in the font the control has at
 * that moment, so a font must be set before the width and a later font change does not update it.
 * The list check_grid returns is what tool_row takes.
 */
#include "widgets/factories.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>

#include "base/app_info.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"
#include "widgets/wrap_label.h"

namespace qingshu {

QLabel* caption_label(QWidget* parent, const QString& text, const QString& name) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

// The height of `level_with` is read once, here; if its size hint changes later, the caption does
// not follow.
QLabel* bar_caption(WrapBar* bar, const QString& text, const QWidget* level_with, int gap) {
  QLabel* label = caption_label(bar, text);
  label->setMinimumHeight(level_with->sizeHint().height());
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bar->add(label, gap);
  return label;
}

QLabel* live_label(QWidget* parent, const QString& text, const QString& name,
                   const QString& description) {
  // No fixed accessible name: a screen reader then reads the label's current text.
  QLabel* label = caption_label(parent, text, name);
  label->setAccessibleDescription(description);
  return label;
}

QLabel* hint_label(QWidget* parent, const QString& text, int wrap) {
  QLabel* label = wrap > 0 ? new WrapLabel(text, wrap, parent) : new QLabel(text, parent);
  label->setObjectName(QStringLiteral("hint"));
  set_text_color(label, kHintColor);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

void set_text_color(QLabel* label, const QColor& color) {
  // Works on a copy of the label's own palette, so the roles other than WindowText stay as they
  // were.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

QLineEdit* make_entry(QWidget* parent, const QString& name, const QString& accessible, int chars,
                      const QString& text) {
  auto* entry = new QLineEdit(text, parent);
  entry->setObjectName(name);
  entry->setAccessibleName(accessible);
  if (chars > 0) {
    // Room for `chars` characters plus the frame and text margins of the style.
    QStyleOptionFrame option;
    // Gives the style the entry's own font, state and palette to measure with.
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    // With a digit 7 px wide and `chars` 10 the content is 74 px wide; the style then adds its
    // frame. The height only completes the size, as just the width of the result is used.
    const QSize content(char_width(entry) * chars + 4, entry->sizeHint().height());
    entry->setFixedWidth(
        entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, entry).width());
  }
  return entry;
}

QComboBox* tab_combo(QWidget* parent, const QString& id, const QString& caption, int chars) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(id);
  combo->setAccessibleName(caption);
  combo->setEditable(false);
  // StrongFocus takes the focus by Tab and by click, but not by turning the wheel over the box as
  // WheelFocus would.
  combo->setFocusPolicy(Qt::StrongFocus);
  QStyleOptionComboBox option;
  option.initFrom(combo);
  // The width comes from `chars` alone, as the box has no items yet; fit_to_items can widen it
  // once they are in.
  const QSize content(char_width(combo) * chars, combo->fontMetrics().height());
  combo->setFixedWidth(
      combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width());
  return combo;
}

void fit_to_items(QComboBox* combo) {
  // tab_combo's fixed width is the lower bound, so the box never shrinks: from 80 px, a longest
  // item that needs 120 gives 120, one that needs 60 leaves 80. It has to be read before the
  // limits are lifted.
  const int chosen = combo->width();
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo->setMinimumWidth(0);
  combo->setMaximumWidth(QWIDGETSIZE_MAX);
  combo->setFixedWidth(std::max(chosen, combo->sizeHint().width()));
}

QCheckBox* make_check(QWidget* parent, const QString& caption, const QString& name, bool on) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setAccessibleName(caption);
  // Set before the box is returned, so a caller that connects afterwards gets no signal for the
  // initial state.
  box->setChecked(on);
  return box;
}

QRadioButton* make_radio(QWidget* parent, const QString& caption, const QString& name,
                         QButtonGroup* group, int id) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(name);
  button->setAccessibleName(caption);
  // With `id` -1 the group assigns a negative id of its own. Without a group, Qt makes radio
  // buttons of the same parent exclude one another.
  if (group) group->addButton(button, id);
  return button;
}

OptionBoxes check_grid(QWidget* parent, const std::vector<engine::SchemaOption>& options,
                       bool default_on, int columns, const QString& name_prefix) {
  // Keeps the division and remainder below from running on zero.
  columns = std::max(1, columns);
  auto* holder = new QWidget(parent);
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  OptionBoxes boxes;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString value = QString::fromStdString(options[i].value);
    // A cell with 4 px at each side and 1 px above and below, box at its left.
    auto* cell = new QWidget(holder);
    auto* pad = new QHBoxLayout(cell);
    pad->setContentsMargins(4, 1, 4, 1);
    QCheckBox* box =
        make_check(cell, QString::fromStdString(options[i].label), name_prefix + value, default_on);
    pad->addWidget(box, 0, Qt::AlignLeft);
    const int index = static_cast<int>(i);
    // Fills row by row: with 8 columns, index 9 lands in row 1, column 1.
    grid->addWidget(cell, index / columns, index % columns);
    boxes.emplace_back(value, box);
  }
  // The columns keep their natural widths; the spare width stays at the right.
  grid->setColumnStretch(columns, 1);
  stack(parent, holder);
  return boxes;
}

void tool_row(QWidget* parent, const OptionBoxes& boxes, const QString& name_prefix) {
  auto* bar = new WrapBar(parent);
  // The buttons run these after tool_row has returned, so they hold a copy of the list rather than
  // a reference. The copy holds plain pointers: the check boxes must live as long as the buttons.
  const auto set_all = [boxes](bool on) {
    for (const auto& [value, box] : boxes) box->setChecked(on);
  };
  QPushButton* all = action_button(bar, QStringLiteral("全选"), [set_all] { set_all(true); });
  QPushButton* none = action_button(bar, QStringLiteral("全不选"), [set_all] { set_all(false); });
  QPushButton* invert = action_button(bar, QStringLiteral("反选"), [boxes] {
    // Each box that flips emits its own signal, so a listener connected to several boxes runs once
    // per box, not once per click.
    for (const auto& [value, box] : boxes) box->setChecked(!box->isChecked());
  });
  all->setObjectName(name_prefix + QStringLiteral("all"));
  none->setObjectName(name_prefix + QStringLiteral("none"));
  invert->setObjectName(name_prefix + QStringLiteral("invert"));
  bar->add(all);
  bar->add(none);
  bar->add(invert);
  stack(parent, bar, 0, 4);
}

QPushButton* action_button(QWidget* parent, const QString& caption, std::function<void()> command,
                           const QString& style) {
  auto* button = new QPushButton(caption, parent);
  button->setAccessibleName(caption);
  // Must come before the width is computed, since char_width measures the button's current font.
  if (style == QStringLiteral("primary")) button->setFont(app_font_bold());
  // Counts code points, so a character outside the basic plane counts once and not as two UTF-16
  // units. "全不选" has 3 and gives 8 digit widths.
  const auto chars = static_cast<int>(caption.toUcs4().size());
  button->setFixedWidth((2 * chars + 2) * char_width(button));
  // An empty command leaves the click unconnected; command_button relies on this to connect its
  // action instead.
  if (command) QObject::connect(button, &QPushButton::clicked, button, [command] { command(); });
  return button;
}

QPushButton* command_button(QWidget* parent, QAction* action, const QString& name,
                            const QString& style) {
  // A QPushButton cannot hold an action; it triggers it and follows its state instead.
  QPushButton* button = action_button(parent, action->text(), {}, style);
  button->setObjectName(name);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  const auto follow = [button, action] { button->setEnabled(action->isEnabled()); };
  // The button is the context of the connection, so `follow` no longer runs once the button is
  // gone.
  QObject::connect(action, &QAction::changed, button, follow);
  // The signal reports later changes only; this call takes over the state the action has now.
  follow();
  return button;
}

QPushButton* close_button_row(QWidget* parent, QBoxLayout* layout, const QString& name) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* button = new QPushButton(QStringLiteral("关闭"), parent);
  button->setObjectName(name);
  button->setAccessibleName(button->text());
  button->setFont(app_font());
  row->addWidget(button);
  // The row has no parent until here, where `layout` takes it over.
  layout->addLayout(row);
  return button;
}

QTableView* row_table(QWidget* parent, const QString& id, const QString& caption,
                      QAbstractItemModel* model, const std::vector<int>& widths_in_chars) {
  auto* view = new QTableView(parent);
  view->setObjectName(id);
  view->setAccessibleName(caption);
  // The header gets its sections from the model, so this must precede the resizing below; a width
  // for a column the model does not have is ignored. The view does not own the model.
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
  // The last column fills the spare width, so its entry in `widths_in_chars` does not decide how
  // wide it shows.
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  const int unit = char_width(view);
  for (std::size_t column = 0; column < widths_in_chars.size(); ++column) {
    // A column of 10 characters with digits 7 px wide becomes 86 px.
    header->resizeSection(static_cast<int>(column), widths_in_chars[column] * unit + 16);
  }
  const int row = view->verticalHeader()->defaultSectionSize();
  // Room for the header, three rows and the frame at top and bottom, so the table stays usable in
  // a tight window.
  view->setMinimumHeight(header->sizeHint().height() + 3 * row + 2 * view->frameWidth());
  return view;
}

QPlainTextEdit* number_area(QWidget* parent, const QString& id, const QString& caption, int lines,
                            bool read_only) {
  auto* area = new QPlainTextEdit(parent);
  area->setObjectName(id);
  area->setAccessibleName(caption);
  // Set before the height below, which is computed from this font's line spacing.
  area->setFont(number_font(10));
  area->setReadOnly(read_only);
  // A tab character means nothing in a number list: Tab moves on, as everywhere else.
  area->setTabChangesFocus(true);
  // A bar that is always there keeps the text width the same when the list outgrows the area.
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int frame = area->frameWidth() * 2;
  const int margin = static_cast<int>(area->document()->documentMargin() * 2);
  // 5 lines at 16 px spacing, with a 1 px frame and a 4 px document margin, give 80 + 2 + 8 = 90
  // px.
  area->setFixedHeight(area->fontMetrics().lineSpacing() * lines + frame + margin);
  return area;
}

QPlainTextEdit* text_area(QWidget* parent, const QString& name, const QString& caption,
                          const QFont& font) {
  auto* area = new QPlainTextEdit(parent);
  area->setObjectName(name);
  area->setAccessibleName(caption);
  area->setFont(font);
  area->setTabChangesFocus(true);
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Breaks only between words, so a single word longer than the width is not split.
  area->setWordWrapMode(QTextOption::WordWrap);
  return area;
}

void set_read_only_text(QPlainTextEdit* area, const QString& text) {
  area->setReadOnly(false);
  // This also clears the undo history and puts the cursor back at the start.
  area->setPlainText(text);
  area->setReadOnly(true);
}

}  // namespace qingshu
