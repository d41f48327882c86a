/*
 * Builds the About dialog in one pass: a column of labels, a button row, then a fixed size and a
 * position. The height is measured from the finished layout, so new content has to be added before
 * that step. The widgets are children of the dialog, which deletes them with itself.
 */
#include "help/about_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "help/help.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {
namespace {

constexpr int kWidth = 520;
// Narrower than the 484 pixels that the 18-pixel margins leave of kWidth. The notice labels do not
// get this limit and may use the full width.
constexpr int kWrapWidth = 420;

QLabel* add_label(QWidget* parent, QVBoxLayout* layout, const QString& object_name,
                  const QString& text, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  // The text doubles as the accessible name, so a later setText() on the label would have to
  // update both.
  label->setAccessibleName(text);
  label->setFont(font);
  label->setWordWrap(true);
  layout->addWidget(label);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* main_window) : QDialog(main_window) {
  setObjectName(QStringLiteral("about_dialog"));
  setWindowTitle(window_title(QStringLiteral("关于")));
  setAccessibleName(windowTitle());
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 18);
  layout->setSpacing(0);

  auto* name = add_label(this, layout, QStringLiteral("about_name"), APP_NAME, ui_font(16, true));
  name->setWordWrap(false);
  layout->addSpacing(6);
  add_label(this, layout, QStringLiteral("about_product"),
            QStringLiteral("福彩 3D / 排列 3 缩水桌面版"), app_font())
      ->setMaximumWidth(kWrapWidth);
  layout->addSpacing(4);
  add_label(this, layout, QStringLiteral("about_version"), QStringLiteral("版本 ") + app_version(),
            app_font());
  layout->addSpacing(8);
  add_label(this, layout, QStringLiteral("about_local"),
            QStringLiteral("本软件在本机计算，只在在线更新时联网取回开奖号。"), app_font())
      ->setMaximumWidth(kWrapWidth);

  // Notice lines wrap rather than be cut off by the fixed width.
  QStringList notice = maker_notice();
  // takeLast() also shortens the list. Of three lines, the first two are joined in one label and
  // the third gets its own in the hint colour; a single line leaves only the latter.
  const QString last = notice.isEmpty() ? QString() : notice.takeLast();
  layout->addSpacing(14);
  if (!notice.isEmpty()) {
    add_label(this, layout, QStringLiteral("about_notice"), notice.join(u'\n'), app_font());
    layout->addSpacing(4);
  }
  QLabel* hint_label =
      add_label(this, layout, QStringLiteral("about_notice_last"), last, app_font());
  set_text_color(hint_label, kHintColor);

  layout->addSpacing(14);
  const DataFolder folder = data_folder();
  QString where = QStringLiteral("数据文件夹：") + QDir::toNativeSeparators(folder.path);
  if (folder.fell_back) where += QStringLiteral("\n程序所在的文件夹不能写入，数据改存在这里。");
  add_label(this, layout, QStringLiteral("about_data"), where, app_font())
      ->setMaximumWidth(kWrapWidth);

  layout->addSpacing(16);
  QPushButton* close_button = close_button_row(this, layout, QStringLiteral("about_close"));
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
  auto* license_button = new QPushButton(QStringLiteral("许可…"), this);
  license_button->setObjectName(QStringLiteral("about_license"));
  license_button->setAccessibleName(QStringLiteral("许可"));
  license_button->setFont(app_font());
  // Beside 关闭, in the row close_button_row made.
  auto* row = qobject_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
  // The row was fetched as the layout's last item, so nothing may be added to the layout between
  // close_button_row() and that lookup. The spacing goes in at index 2, directly after the button
  // at 1.
  row->insertWidget(1, license_button);
  row->insertSpacing(2, 8);
  connect(license_button, &QPushButton::clicked, this, [this] { show_license(this); });

  // Lays everything out now instead of when the dialog is first shown, since the height is needed
  // here.
  layout->activate();
  // Wrapped labels get taller as they get narrower, so the height is asked for at exactly kWidth;
  // the plain size hint serves only a layout without such labels.
  const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(kWidth)
                                                 : layout->totalSizeHint().height();
  setFixedSize(kWidth, height);
  // Maps the top left corner inside the main window's frame: at (200, 100) the dialog goes to
  // (290, 190). Without a main window the offset counts from the screen origin.
  const QPoint inner = main_window ? main_window->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(inner + QPoint(90, 90));
}

}  // namespace qingshu
