/*
 * Shows a shrink result as betting tickets and lets the user copy, save, print to PDF or record
 * them. The constructor builds the widgets, and from then on a change of play, multiple or style
 * runs refresh(), which recomputes the tickets and rewrites the text box. Copying and both exports
 * take their text from that box, so they match what is on screen, while recording uses the play,
 * multiple and tickets stored by the last refresh(). Each successful command reports in the label
 * under the text; failures open an error box.
 */
#include "window/ticket_dialog.h"

#include <algorithm>
#include <utility>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "base/qt_text.h"
#include "files/bets_file.h"
#include "files/file_io.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"

namespace qingshu {

namespace {

// The styles in the order of the drop-down.
constexpr engine::TicketStyle kStyles[] = {
    engine::TicketStyle::per_bet, engine::TicketStyle::written, engine::TicketStyle::platform};

}  // namespace

TicketDialog::TicketDialog(QWidget* parent, TicketSource source)
    : QDialog(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("ticket_dialog"));
  setWindowTitle(QStringLiteral("投注单"));
  // The dialog deletes itself when closed, so it has to be created with new and its pointer not
  // used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  play_ = source_.group_forms ? engine::Play::group : engine::Play::direct;

  auto* layout = new QVBoxLayout(this);
  auto* choices = new QHBoxLayout;
  choices->setSpacing(6);
  play_box_ = tab_combo(this, QStringLiteral("ticket_play"), QStringLiteral("玩法"), 6);
  play_box_->addItems({QStringLiteral("直选"), QStringLiteral("组选")});
  // Index 1 means group here and in refresh(); the item order and both places must change
  // together.
  play_box_->setCurrentIndex(play_ == engine::Play::group ? 1 : 0);
  fit_to_items(play_box_);
  multiple_box_ = new QSpinBox(this);
  multiple_box_->setObjectName(QStringLiteral("ticket_multiple"));
  multiple_box_->setAccessibleName(QStringLiteral("倍数"));
  multiple_box_->setRange(1, 99);
  style_box_ = tab_combo(this, QStringLiteral("ticket_style"), QStringLiteral("写法"), 8);
  // These captions must stay in the order of kStyles, because refresh() uses the index to pick the
  // style.
  style_box_->addItems(
      {QStringLiteral("每注一行"), QStringLiteral("复式写法"), QStringLiteral("平台格式")});
  fit_to_items(style_box_);
  choices->addWidget(caption_label(this, QStringLiteral("玩法")));
  choices->addWidget(play_box_);
  choices->addSpacing(8);
  choices->addWidget(caption_label(this, QStringLiteral("倍数")));
  choices->addWidget(multiple_box_);
  choices->addSpacing(8);
  choices->addWidget(caption_label(this, QStringLiteral("写法")));
  choices->addWidget(style_box_);
  choices->addStretch(1);
  layout->addLayout(choices);

  text_ = text_area(this, QStringLiteral("ticket_text"), QStringLiteral("投注单"), number_font(11));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setMinimumSize(520, 320);
  layout->addWidget(text_, 1);
  said_ =
      live_label(this, QString(), QStringLiteral("ticket_said"), QStringLiteral("投注单的消息"));
  said_->setWordWrap(true);
  layout->addWidget(said_);

  auto* buttons = new QHBoxLayout;
  // The click handler captures the member pointer by value, since it runs long after this lambda
  // and its arguments are gone.
  const auto add_button = [&](const QString& caption, const QString& name, auto command) {
    QPushButton* button = action_button(this, caption, [this, command] { (this->*command)(); });
    button->setObjectName(name);
    button->setAccessibleName(caption);
    buttons->addWidget(button);
    return button;
  };
  add_button(QStringLiteral("复制"), QStringLiteral("ticket_copy"), &TicketDialog::copy_text);
  add_button(QStringLiteral("保存为文本"), QStringLiteral("ticket_save"), &TicketDialog::save_text);
  add_button(QStringLiteral("导出 PDF"), QStringLiteral("ticket_pdf"), &TicketDialog::save_pdf);
  record_ = add_button(QStringLiteral("记为投注"), QStringLiteral("ticket_record"),
                       &TicketDialog::record);
  buttons->addStretch(1);
  QPushButton* close = action_button(this, QStringLiteral("关闭"), [this] { reject(); });
  close->setObjectName(QStringLiteral("ticket_close"));
  close->setAccessibleName(QStringLiteral("关闭"));
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // Connected only now that every widget exists: refresh() uses text_, said_ and record_, which
  // have no initial value, and filling the boxes earlier would have triggered it. The call below
  // then fills the text for the first time.
  connect(play_box_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(multiple_box_, &QSpinBox::valueChanged, this, [this] { refresh(); });
  connect(style_box_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  refresh();
}

QString TicketDialog::ticket_text() const { return text_->toPlainText(); }

// The tickets are computed before the header because the header states their number of bets. The
// style affects only the text, so it is not stored in a member.
void TicketDialog::refresh() {
  play_ = play_box_->currentIndex() == 1 ? engine::Play::group : engine::Play::direct;
  multiple_ = multiple_box_->value();
  tickets_ = engine::result_tickets(source_.numbers, source_.group_forms, play_, multiple_);
  // A combo box without a selection reports -1, which becomes the first style. The upper bound is
  // the last index of kStyles and must grow with it.
  const int style = std::clamp(style_box_->currentIndex(), 0, 2);
  const std::string header = engine::ticket_header(
      source_.period.toStdString(), source_.plan.toStdString(), tickets_.bets, multiple_);
  set_read_only_text(text_,
                     q(header + '\n' + engine::tickets_text(tickets_.tickets, kStyles[style])));
  // The last message spoke of the previous ticket, so it goes when the text changes.
  said_->clear();
  update_record_button();
}

void TicketDialog::update_record_button() {
  // The style is not compared: after recording direct at multiple 2, another style leaves the
  // button disabled, multiple 3 enables it, and going back to 2 disables it again. The list starts
  // empty with each dialog.
  const bool kept =
      std::find(kept_.begin(), kept_.end(), std::pair{play_, multiple_}) != kept_.end();
  record_->setEnabled(!kept);
  record_->setToolTip(kept ? QStringLiteral("这张投注单已记为投注；换玩法或倍数可以再记一条。")
                           : QStringLiteral("把这张投注单记进投注记录，开奖后核对中奖"));
}

void TicketDialog::copy_text() {
  QGuiApplication::clipboard()->setText(ticket_text());
  said_->setText(QStringLiteral("投注单已复制到剪贴板。"));
}

void TicketDialog::save_text() {
  const QString path = Dialogs::save_file(
      this, QStringLiteral("保存投注单"), QStringLiteral("投注单.txt"),
      QStringLiteral("文本 (*.txt)"), QStringLiteral("txt"), QStringLiteral("tickets"));
  if (path.isEmpty()) return;
  QString error;
  if (!write_file_atomic(path, platform_line_ends(ticket_text().toStdString()), &error)) {
    Dialogs::error(this, QStringLiteral("无法保存投注单：") + error);
    return;
  }
  said_->setText(QStringLiteral("投注单已保存到 %1。").arg(shown_path(path)));
}

void TicketDialog::save_pdf() {
  const QString path = Dialogs::save_file(
      this, QStringLiteral("导出 PDF"), QStringLiteral("投注单.pdf"), QStringLiteral("PDF (*.pdf)"),
      QStringLiteral("pdf"), QStringLiteral("tickets_pdf"));
  if (path.isEmpty()) return;
  QString error;
  if (!write_pdf(path, ticket_text(), &error)) {
    Dialogs::error(this, QStringLiteral("无法导出 PDF：") + error);
    return;
  }
  said_->setText(QStringLiteral("投注单已导出到 %1。").arg(shown_path(path)));
}

bool TicketDialog::write_pdf(const QString& path, const QString& text, QString* error) {
  // Made in memory and written in one go, so a failure leaves no half a file.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the painter and then the writer before the buffer is read; the PDF is
    // complete only once painting has ended.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("投注单"));
    writer.setCreator(QStringLiteral("青枢号匣"));
    QPainter painter(&writer);
    painter.setFont(ui_font(11));
    // Measured for the writer, not the screen, so that line heights are in the page's 300 dpi
    // units.
    const QFontMetrics metrics(painter.font(), &writer);
    const int line = metrics.lineSpacing();
    const int height = writer.height();
    // The last line of each page is kept for "第 n 页，共 m 页".
    const int per_page = std::max(1, height / line - 2);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Rounds up: with 48 lines a page, 96 lines give 143 / 48 = 2 pages and 97 give 144 / 48 = 3.
    // Empty text still splits into one empty line, hence one page.
    const auto pages = static_cast<int>((lines.size() + per_page - 1) / per_page);
    const auto footer = [&](int page) {
      if (pages < 2) return;
      painter.drawText(QRect(0, height - line, writer.width(), line), Qt::AlignRight,
                       QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages));
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const int row = static_cast<int>(i % per_page);
      if (row == 0 && i > 0) {
        // At i = 48 with 48 lines a page this is 1, the page just filled. Its footer must be drawn
        // before newPage(), after which that page can no longer be painted; the last page gets its
        // footer after the loop.
        footer(static_cast<int>(i / per_page));
        writer.newPage();
      }
      // drawText() takes the baseline, so the ascent is added to keep the first row inside the
      // page.
      painter.drawText(0, row * line + metrics.ascent(), lines[i]);
    }
    footer(pages);
  }
  return write_file_atomic(path, buffer.data().toStdString(), error);
}

void TicketDialog::record() {
  // A record needs the period it was bought for, so nothing is written without one.
  if (source_.period.isEmpty()) {
    Dialogs::error(this, QStringLiteral("没有记为投注：还不知道买的是哪一期。先在「开奖分析」导入"
                                        "开奖历史，投注单就会写上下一期的期号。"));
    return;
  }
  const engine::json entry = engine::bet_record(
      source_.game.toStdString(), source_.period.toStdString(), source_.plan.toStdString(), play_,
      multiple_, tickets_,
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString());
  QString error;
  if (!append_bet(bets_path(), entry, &error)) {
    Dialogs::error(this, QStringLiteral("没有记为投注：") + error);
    return;
  }
  // Reached only after the file was written, so a failed attempt leaves the button enabled for
  // another try.
  kept_.emplace_back(play_, multiple_);
  update_record_button();
  const QString sentence = QStringLiteral("已记为投注：第 %1 期 %2 注 %3 元。")
                               .arg(source_.period)
                               .arg(tickets_.bets)
                               .arg(tickets_.cost);
  said_->setText(sentence);
  emit recorded(sentence);
}

}  // namespace qingshu
