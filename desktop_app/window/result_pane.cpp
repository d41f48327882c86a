#include "window/result_pane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "base/app_info.h"
#include "base/qt_text.h"
#include "files/window_place.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_label.h"

namespace qingshu {

namespace {

const QString kOutputHint =
    QStringLiteral("设置条件后点「开始缩水」。全选的和值、形态不会过滤号码。");
const QString kNotCounted = QStringLiteral("号码数：尚未计算");
// The window.json key of the result view's "按行显示（不换行）".
constexpr const char* kRowsSetting = "result_rows_unwrapped";
// The count row: count, cost, then the space that keeps both at the left.
constexpr int kTrailingSpace = 2;

}  // namespace

ResultPane::ResultPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("result_pane"));
  auto* layout = bare(new QVBoxLayout(this));

  QLabel* heading =
      caption_label(this, QStringLiteral("缩水结果"), QStringLiteral("result_heading"));
  heading->setFont(app_font_bold());
  // Enabled while the pane holds numbers. It stands beside the heading, so that the count
  // and its cost keep the row below to themselves in a narrow pane.
  make_tickets_ =
      action_button(this, QStringLiteral("生成投注单"), [this] { emit tickets_wanted(); });
  make_tickets_->setObjectName(QStringLiteral("make_tickets"));
  make_tickets_->setAccessibleName(QStringLiteral("生成投注单"));
  make_tickets_->setEnabled(false);
  auto* heading_row = bare(new QHBoxLayout);
  heading_row->addWidget(heading, 0, Qt::AlignLeft | Qt::AlignVCenter);
  heading_row->addStretch(1);
  heading_row->addWidget(make_tickets_);
  layout->addLayout(heading_row);

  // It wraps only when the pane is too narrow for it, as with the out-of-date note.
  count_label_ = new WrapLabel(kNotCounted, 10000, this);
  count_label_->setObjectName(QStringLiteral("count_label"));
  count_label_->setAccessibleDescription(QStringLiteral("号码数"));
  // The cost stands in a label of its own, so the count keeps its exact text.
  cost_label_ = live_label(this, QString(), QStringLiteral("cost_label"), QStringLiteral("花费"));
  cost_label_->hide();
  count_row_ = bare(new QHBoxLayout, 4);
  count_row_->addWidget(count_label_);
  count_row_->addWidget(cost_label_);
  count_row_->addStretch(1);
  layout->addSpacing(6);
  layout->addLayout(count_row_);

  verify_label_ = new WrapLabel(QString(), 420, this);
  verify_label_->setObjectName(QStringLiteral("verify_label"));
  verify_label_->setAccessibleDescription(QStringLiteral("校验开奖号"));
  layout->addWidget(verify_label_, 0, Qt::AlignLeft);

  notes_ = text_area(this, QStringLiteral("notes"), QStringLiteral("各条件注数"), number_font(10));
  const int frame = 2 * notes_->frameWidth();
  const int margin = 2 * static_cast<int>(notes_->document()->documentMargin());
  notes_->setFixedHeight(6 * notes_->fontMetrics().lineSpacing() + frame + margin);
  layout->addSpacing(4);
  layout->addWidget(notes_);
  layout->addSpacing(4);

  output_ = text_area(this, QStringLiteral("output"), QStringLiteral("缩水结果"), number_font(11));
  set_read_only_text(output_, kOutputHint);
  // Wrapping is the default; a player may keep each row of numbers on one line instead.
  set_rows_unwrapped(read_flag_setting(kRowsSetting));
  output_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(output_, &QWidget::customContextMenuRequested, this, &ResultPane::open_context_menu);
  layout->addWidget(output_, 1);
}

void ResultPane::show(const engine::ShrinkResult& result, bool group_forms, const QString& source) {
  numbers_ = result.numbers;
  group_forms_ = group_forms;
  source_ = source;
  make_tickets_->setEnabled(!numbers_.empty());
  if (result.count == result.direct_count) {
    count_label_->setText(QStringLiteral("号码数：%1").arg(result.count));
  } else {
    count_label_->setText(
        QStringLiteral("号码数：%1（直选 %2）").arg(result.count).arg(result.direct_count));
  }
  // One ticket of either kind costs 2 元, and a group number is bought as one ticket.
  cost_label_->setText(
      QStringLiteral("（%1 注 × 2 元 = %2 元）").arg(result.count).arg(result.count * 2));
  cost_label_->show();
  count_row_->setStretchFactor(count_label_, 0);
  count_row_->setStretch(kTrailingSpace, 1);
  arrange_count_row();
  set_read_only_text(output_,
                     result.text.empty() ? QStringLiteral("结果无号码。") : q(result.text));

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(result.notes.size()));
  for (const engine::Note& note : result.notes) {
    lines.append(q(note.title) + (note.soft ? QStringLiteral("（容错）") : QString()) +
                 QStringLiteral("：") + QString::number(note.count) + QStringLiteral(" 注"));
  }
  set_read_only_text(notes_, lines.join(QLatin1Char('\n')));

  if (!result.verify) {
    verify_label_->clear();
  } else if (result.verify->kept) {
    verify_label_->setText(QStringLiteral("开奖号 %1 还在结果里。").arg(q(result.verify->number)));
    set_text_color(verify_label_, kKeptColor);
  } else {
    QStringList failed;
    for (const std::string& title : result.verify->failed) failed.append(q(title));
    verify_label_->setText(QStringLiteral("开奖号 %1 被过滤。").arg(q(result.verify->number)) +
                           failed.join(QStringLiteral("；")));
    set_text_color(verify_label_, kRejectedColor);
  }
  has_result_ = true;
  stale_ = false;
}

void ResultPane::mark_stale() {
  if (!has_result_ || stale_) return;
  stale_ = true;
  count_label_->setText(count_label_->text() + QStringLiteral("（条件已改动，按 F5 重新缩水）"));
  // The cost belongs to the shown result; the note takes its place and the whole width.
  cost_label_->hide();
  count_row_->setStretchFactor(count_label_, 1);
  count_row_->setStretch(kTrailingSpace, 0);
  arrange_count_row();
}

void ResultPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange_count_row();
}

void ResultPane::arrange_count_row() {
  // The count wraps only where it alone is too wide for the pane, never to make room.
  const int count_width = count_label_->fontMetrics().horizontalAdvance(count_label_->text());
  const bool side_by_side =
      cost_label_->isHidden() ||
      count_width + count_row_->spacing() + cost_label_->sizeHint().width() <= width();
  count_row_->setDirection(side_by_side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QString ResultPane::result_text() const { return output_->toPlainText().trimmed(); }

void ResultPane::set_rows_unwrapped(bool on) {
  output_->setLineWrapMode(on ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void ResultPane::open_context_menu(const QPoint& at) {
  QMenu* menu = output_->createStandardContextMenu(at);
  menu->setObjectName(QStringLiteral("output_menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  QAction* rows = menu->addAction(QStringLiteral("按行显示（不换行）"));
  rows->setObjectName(QStringLiteral("rows_unwrapped"));
  rows->setCheckable(true);
  rows->setChecked(output_->lineWrapMode() == QPlainTextEdit::NoWrap);
  connect(rows, &QAction::toggled, this, [this](bool on) {
    set_rows_unwrapped(on);
    write_flag_setting(kRowsSetting, on);
  });
  menu->popup(output_->viewport()->mapToGlobal(at));
}

}  // namespace qingshu
