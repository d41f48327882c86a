/*
 * Keeps a list of base pools, one row widget each, and combines them into a single list of
 * numbers. Pools come from the input area or from a text file, and both ways end in add_base_pool.
 * run_base() packs the rows and the options into a JSON payload for the engine, then keeps the
 * numbers in base_numbers_ and shows the text. mask_from_base() passes on base_numbers_, not the
 * shown text, so what it hands over is always the last successful run.
 */
#include "tabs/base_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <engine/base_sets.h>
#include <engine/text.h>

#include "files/pool_file.h"
#include "tabs/pool_row.h"
#include "widgets/dialogs.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// Ids of the mode radio buttons in their group.
constexpr int kDirect = 0;
// run_base() compares the checked id with this one; any other id, including the -1 of an empty
// selection, counts as direct.
constexpr int kGroup = 1;

}  // namespace

// `host` is kept as a reference and asked for the line length and the classify choice at each run,
// so it must outlive the tab.
BaseTab::BaseTab(QWidget* parent, ConditionsHost& host) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("base_tab"));
  QWidget* content = scrollable(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  auto* explanation =
      hint_label(content,
                 QStringLiteral("不勾「过滤」的是保留大底，勾了「过滤」会把其中的号码去掉。"
                                "多个保留大底按交集或并集合并。"),
                 760);
  explanation->setObjectName(QStringLiteral("base_hint"));
  column->addWidget(explanation);

  auto* options = new WrapBar(content);
  options->setObjectName(QStringLiteral("base_options"));
  options->add(caption_label(options, QStringLiteral("容错")));
  base_min_ = make_entry(options, QStringLiteral("base_min"), QStringLiteral("容错下限"), 4,
                         QStringLiteral("0"));
  options->add(base_min_);
  options->add(caption_label(options, QStringLiteral("–")));
  base_max_ = make_entry(options, QStringLiteral("base_max"), QStringLiteral("容错上限"), 4,
                         QStringLiteral("0"));
  options->add(base_max_);
  base_method_ = tab_combo(options, QStringLiteral("base_method"), QStringLiteral("合并方式"), 8);
  // run_base() recognises the union by the caption 并集 itself, so a changed wording here must be
  // changed there too; otherwise every run would intersect.
  base_method_->addItems({QStringLiteral("交集"), QStringLiteral("并集")});
  options->add(base_method_);
  base_mode_ = new QButtonGroup(this);
  auto radio = [&](const QString& id, const QString& caption, int mode) {
    QRadioButton* button = make_radio(options, caption, id, base_mode_, mode);
    // Checks just the direct button, so the group starts with one mode chosen.
    button->setChecked(mode == kDirect);
    options->add(button);
  };
  radio(QStringLiteral("base_mode_direct"), QStringLiteral("直选"), kDirect);
  radio(QStringLiteral("base_mode_group"), QStringLiteral("组选"), kGroup);
  options->add(caption_label(options, QStringLiteral("开奖号")));
  base_prize_ = make_entry(options, QStringLiteral("base_prize"), QStringLiteral("开奖号"), 8);
  options->add(base_prize_);
  auto* run = action_button(options, QStringLiteral("开始处理"), [this] { run_base(); });
  run->setObjectName(QStringLiteral("run_base"));
  options->add(run);
  auto* mask =
      action_button(options, QStringLiteral("把结果挂到缩水"), [this] { mask_from_base(); });
  mask->setObjectName(QStringLiteral("mask_from_base"));
  options->add(mask);
  column->addWidget(options);

  base_text_ =
      number_area(content, QStringLiteral("base_text"), QStringLiteral("大底号码"), 5, false);
  column->addWidget(base_text_);

  auto* adding = new WrapBar(content);
  adding->setObjectName(QStringLiteral("base_adding"));
  base_name_ = make_entry(adding, QStringLiteral("base_name"), QStringLiteral("大底名称"), 16,
                          QStringLiteral("大底1"));
  adding->add(base_name_);
  base_as_group_ =
      make_check(adding, QStringLiteral("按组选展开"), QStringLiteral("base_as_group"), false);
  adding->add(base_as_group_);
  auto* add = action_button(adding, QStringLiteral("添加大底"), [this] { add_base_pool(); });
  add->setObjectName(QStringLiteral("add_base_pool"));
  adding->add(add);
  auto* load = action_button(adding, QStringLiteral("从文件读入"), [this] { load_base_file(); });
  load->setObjectName(QStringLiteral("load_base_file"));
  adding->add(load);
  column->addWidget(adding);

  pool_host_ = new QWidget(content);
  pool_host_->setObjectName(QStringLiteral("pool_host"));
  pool_host_->setAccessibleName(QStringLiteral("大底列表"));
  // Rows are children of pool_host_ and are laid out here in the order they are added, the same
  // order base_pools_ keeps.
  pool_layout_ = bare(new QVBoxLayout(pool_host_), 2);
  column->addWidget(pool_host_);

  base_count_ = caption_label(content, QString());
  base_count_->setObjectName(QStringLiteral("base_count"));
  base_count_->setAccessibleDescription(QStringLiteral("号码数"));
  column->addWidget(base_count_);

  base_output_ =
      number_area(content, QStringLiteral("base_output"), QStringLiteral("处理结果"), 8, true);
  column->addWidget(base_output_);
  column->addStretch(1);
}

// The number is the count of rows present plus one: with two rows it gives 大底3.
QString BaseTab::next_name() const { return QStringLiteral("大底%1").arg(base_pools_.size() + 1); }

// Each absent argument is filled on its own, but only an absent `text` counts as taking the input
// area, and only then are the input area and the name entry reset. Text that is blank after
// trimming adds no row and resets nothing.
PoolRow* BaseTab::add_base_pool(std::optional<QString> text, std::optional<QString> name,
                                std::optional<bool> as_group) {
  const bool from_input = !text.has_value();
  const QString pool_text = (from_input ? base_text_->toPlainText() : *text).trimmed();
  if (pool_text.isEmpty()) return nullptr;
  QString pool_name = name.value_or(base_name_->text().trimmed());
  // Covers both an empty name entry and an empty name passed in.
  if (pool_name.isEmpty()) pool_name = next_name();
  const bool group = as_group.value_or(base_as_group_->isChecked());

  // rows_made_ only grows, so a new row never gets the number of a removed one, as it could if the
  // number came from the size of the list. The widget belongs to pool_host_; base_pools_ merely
  // points to it.
  auto* row = new PoolRow(pool_host_, ++rows_made_, pool_name, pool_text.toStdString(), group);
  connect(row, &PoolRow::delete_requested, this, &BaseTab::remove_pool);
  pool_layout_->addWidget(row);
  base_pools_.push_back(row);

  // Runs after the row has joined the list, so the suggested name counts it: once the first pool
  // is added, the entry offers 大底2.
  if (from_input) {
    base_text_->clear();
    base_name_->setText(next_name());
  }
  return row;
}

// The pointer leaves the list first, so that run_base() can't ask a dying row for its payload.
// Hiding takes the row off the page at once, while the deletion waits for the event loop. The last
// result stays as it was.
void BaseTab::remove_pool(PoolRow* row) {
  std::erase(base_pools_, row);
  row->hide();
  // The row's own button is still delivering its click.
  row->deleteLater();
}

void BaseTab::load_base_file() {
  const QString path =
      Dialogs::open_file(this, QStringLiteral("读入大底"),
                         QStringLiteral("文本 (*.txt);;所有文件 (*.*)"), QStringLiteral("pool"));
  // An empty path means that no file was chosen.
  if (path.isEmpty()) return;
  QString text;
  try {
    text = read_pool_file(path);
  } catch (const std::exception& failure) {
    Dialogs::error(this, QStringLiteral("无法读取大底文件：") + QString::fromUtf8(failure.what()));
    return;
  }
  const QString name = pool_name_from_file(path);
  // Read once, so that the check below and the new row interpret the text in the same way.
  const bool as_group = base_as_group_->isChecked();
  // A file that holds no number would make a silent empty pool, which under 交集 empties
  // every result: keep it visible instead.
  if (!engine::parse_pool(text.toStdString(), as_group).any()) {
    const QString warning =
        QStringLiteral("文件 %1 里没有读到号码。").arg(QDir::toNativeSeparators(path));
    // A file with nothing but blanks yields no row, and then the status sentence alone reports it.
    if (PoolRow* row = add_base_pool(text, name, as_group)) {
      row->set_warning(QStringLiteral("没有号码"));
    }
    emit status_said(warning);
    return;
  }
  // Because the text is passed in, whatever stands in the input area and the name entry is left
  // alone.
  add_base_pool(text, name, as_group);
}

// All reading, checking and computing happens inside the try block, and the members and widgets
// change only after it. A bad entry or an engine error thus leaves the previous numbers and text
// in place.
bool BaseTab::run_base() {
  engine::BaseResult result;
  try {
    engine::json payload = engine::json::object();
    engine::json pools = engine::json::array();
    for (const PoolRow* row : base_pools_) pools.push_back(row->payload());
    payload["pools"] = std::move(pools);
    payload["method"] =
        base_method_->currentText() == QStringLiteral("并集") ? "union" : "intersect";
    // An empty limit counts as 0, the value the entry also starts with.
    payload["tol_min"] = read_entry_number(base_min_->text(), 0, QStringLiteral("容错下限"));
    payload["tol_max"] = read_entry_number(base_max_->text(), 0, QStringLiteral("容错上限"));
    payload["mode"] = base_mode_->checkedId() == kGroup ? "group" : "direct";
    const QString per_line = host_.per_line_text();
    payload["per_line"] = read_entry_number(per_line, 20, QStringLiteral("每行"));
    payload["classify"] = host_.classify();
    payload["prize"] = base_prize_->text().trimmed().toStdString();
    result = engine::process_base(payload);
  } catch (const std::exception& error) {
    Dialogs::error(this, QString::fromStdString(error.what()));
    return false;
  }

  // Only the numbers are moved out; the count, the check of the drawn number and the text are
  // still read from `result` below.
  base_numbers_ = std::move(result.numbers);
  QString count = QStringLiteral("号码数：%1").arg(result.count);
  // This part appears only when the engine returned a check: 123 found among the numbers adds
  // "，开奖号 123 在结果中".
  if (result.verify) {
    count +=
        QStringLiteral("，开奖号 %1 %2")
            .arg(QString::fromStdString(result.verify->number),
                 result.verify->kept ? QStringLiteral("在结果中") : QStringLiteral("不在结果中"));
  }
  base_count_->setText(count);
  // The sentence for an empty result is for display only; base_numbers_ stays empty, and
  // mask_from_base() goes by that.
  base_output_->setPlainText(result.text.empty() ? QStringLiteral("结果无号码。")
                                                 : QString::fromStdString(result.text));
  base_output_->setReadOnly(true);
  return true;
}

void BaseTab::mask_from_base() {
  // Numbers from an earlier run are used as they are; only an empty list triggers a run. If that
  // run fails, run_base() has already shown the error, so nothing more is said here.
  if (base_numbers_.empty() && !run_base()) return;
  // An empty mask would quietly lift the limit from every following shrink.
  if (base_numbers_.empty()) {
    Dialogs::error(this, kEmptyResultRefused);
    return;
  }
  emit mask_chosen(base_numbers_, QStringLiteral("大底"));
}

}  // namespace qingshu
