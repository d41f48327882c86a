#include "help/license_window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/app_info.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/screen_fit.h"

namespace qingshu {

LicenseWindow::LicenseWindow(QWidget* owner, const QString& text) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("license_window"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Opened from the modal About dialog, it must take input while that one waits.
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(window_title(QStringLiteral("许可")));
  setAccessibleName(windowTitle());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(0);

  auto* area = new QPlainTextEdit(this);
  area->setObjectName(QStringLiteral("license_text"));
  area->setAccessibleName(QStringLiteral("许可"));
  area->setFont(number_font(10));
  area->setReadOnly(true);
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  area->setPlainText(text);
  layout->addWidget(area, 1);
  layout->addSpacing(8);
  setFocusProxy(area);

  QPushButton* close_button = close_button_row(this, layout, QStringLiteral("license_close"));
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);

  frame_margins(this);
  resize(760, 640);
  const QPoint inner = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(inner + QPoint(40, 40));
  // On a small or highly scaled screen it shrinks, so 关闭 stays in sight.
  fit_on_screen(this, QSize(560, 420));
}

void LicenseWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes it, as it closes the About box beneath.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qingshu
