/*
 * Lays out the manual window from top to bottom: heading, scrolling text, maker's notice and close
 * button, with the text taking the spare height. The constructor does all the work; fill_help
 * renders the text it is given, and the window is placed and fitted to the screen at the end.
 * Closing by button or Esc deletes the window, which also clears a QPointer held to it.
 */
#include "help/help_window.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/app_info.h"
#include "help/fill_help.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/screen_fit.h"

namespace qingshu {

// Qt::Window makes it a top-level window in spite of its parent, which still owns it.
HelpWindow::HelpWindow(QWidget* main_window, const QString& text)
    : QWidget(main_window, Qt::Window) {
  setObjectName(QStringLiteral("help_window"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(window_title(QStringLiteral("使用说明")));
  setAccessibleName(windowTitle());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(0);

  auto* heading = new QLabel(QStringLiteral("使用说明"), this);
  heading->setObjectName(QStringLiteral("help_heading"));
  heading->setAccessibleName(heading->text());
  heading->setFont(ui_font(14, true));
  layout->addWidget(heading);
  layout->addSpacing(8);

  auto* area = new QTextEdit(this);
  area->setObjectName(QStringLiteral("help_text"));
  area->setAccessibleName(QStringLiteral("使用说明"));
  // Plain lines are inserted without a font of their own and take this one; headings bring theirs.
  area->setFont(app_font());
  area->setLineWrapMode(QTextEdit::WidgetWidth);
  // Chinese lines have no blanks; a run too long for the width still has to break.
  area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Concerns only what a user pastes or drops; the heading formats set by fill_help are
  // unaffected.
  area->setAcceptRichText(false);
  area->document()->setDocumentMargin(8);
  fill_help(area, text);
  layout->addWidget(area, 1);
  layout->addSpacing(8);
  // Focus given to the window goes to the text, so the keyboard can scroll it at once.
  setFocusProxy(area);

  auto* notice = new QLabel(maker_notice().join(u'\n'), this);
  notice->setObjectName(QStringLiteral("help_notice"));
  notice->setAccessibleName(notice->text());
  notice->setFont(app_font());
  notice->setWordWrap(true);
  set_text_color(notice, kHintColor);
  layout->addWidget(notice);
  layout->addSpacing(8);

  QPushButton* close_button = close_button_row(this, layout, QStringLiteral("help_close"));
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);

  // Esc closes it, as it closes the About box.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  frame_margins(this);
  resize(760, 640);
  // Offset from the main window's inner corner, or from the screen origin when there is none.
  const QPoint inner = main_window ? main_window->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(inner + QPoint(48, 36));
  // On a small or highly scaled screen it shrinks, so 关闭 stays in sight.
  fit_on_screen(this, QSize(560, 420));
}

}  // namespace qingshu
