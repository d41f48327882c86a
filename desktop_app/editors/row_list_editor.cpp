#include "editors/row_list_editor.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/row_factories.h"
#include "widgets/edit_watch.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// Names the row and its fields after its position in the list.
void name_row(const QString& id_prefix, const RowState& row, std::size_t index) {
  const QString name = id_prefix + QString::number(index);
  const QString title = row.word + ' ' + QString::number(index + 1);
  WrapBar* frame = row.frame;
  frame->setObjectName(name);
  frame->setAccessibleName(title);
  for (QWidget* child : frame->findChildren<QWidget*>()) {
    const QString field = child->property("row_field").toString();
    if (field.isEmpty()) continue;
    child->setObjectName(name + ':' + field);
    const QString spoken = child->property("row_spoken").toString();
    if (qobject_cast<QLineEdit*>(child)) {
      child->setAccessibleName(spoken.isEmpty() ? title : title + ' ' + spoken);
    } else {
      child->setAccessibleDescription(title);
    }
  }
}

}  // namespace

RowListEditor::RowListEditor(QWidget* parent, const QString& title, const QString& hint,
                             RowFactory factory, const QString& id_prefix)
    : QGroupBox(title, parent), factory_(std::move(factory)), id_prefix_(id_prefix) {
  setObjectName(id_prefix_);
  setAccessibleName(title);
  QWidget* body = box_body(this, 8);
  stack(body, hint_label(body, hint, 760));
  host_ = new QWidget(body);
  host_->setObjectName(id_prefix_ + QStringLiteral("rows"));
  // 2 px above and below every row, kept by the stack itself: a deleted row leaves no
  // spacing behind, so the rows below close up.
  QVBoxLayout* rows = stack_of(host_);
  rows->setContentsMargins(0, 2, 0, 2);
  rows->setSpacing(4);
  stack(body, host_, 4, 4);
  QPushButton* add = action_button(body, QStringLiteral("添加一条"), [this] { add_row(); });
  add->setObjectName(id_prefix_ + QStringLiteral("add"));
  add->setAccessibleDescription(title);
  stack(body, add);
  stack_of(body)->setAlignment(add, Qt::AlignLeft);
  add_row();
  stack(parent, this, 4, 4);
}

void RowListEditor::add_row(const engine::json& values) {
  auto* frame = new WrapBar(host_);
  stack(host_, frame);
  RowState state = factory_(frame);
  state.frame = frame;
  QPushButton* remove =
      action_button(frame, QStringLiteral("删除"), [this, frame] { delete_row(frame); });
  set_field(remove, QStringLiteral("delete"));
  frame->add(remove);
  if (values.is_object() && !values.empty() && state.apply) state.apply(values);
  rows_.push_back(std::move(state));
  // Only the new row needs a name: renaming them all made loading many rows quadratic.
  name_row(id_prefix_, rows_.back(), rows_.size() - 1);
  // The first row is there before the page watches its fields; later rows watch their own.
  if (watching_) watch_edits(frame, this, [this] { emit rows_changed(); });
  watching_ = true;
  emit rows_changed();
}

void RowListEditor::delete_row(WrapBar* frame) {
  if (rows_.size() <= 1) return;
  const auto row = std::find_if(rows_.begin(), rows_.end(),
                                [frame](const RowState& r) { return r.frame == frame; });
  if (row == rows_.end()) return;
  rows_.erase(row);
  // The row's own button is still delivering its click: take the row away now, free it later.
  stack_of(host_)->removeWidget(frame);
  frame->hide();
  frame->setObjectName(QString());
  for (QWidget* child : frame->findChildren<QWidget*>()) child->setObjectName(QString());
  frame->deleteLater();
  renumber();
  emit rows_changed();
}

void RowListEditor::clear_rows() {
  for (const RowState& row : rows_) delete row.frame;
  rows_.clear();
  emit rows_changed();
}

void RowListEditor::renumber() {
  for (std::size_t i = 0; i < rows_.size(); ++i) name_row(id_prefix_, rows_[i], i);
}

engine::json RowListEditor::collect() const {
  engine::json records = engine::json::array();
  for (std::size_t i = 0; i < rows_.size(); ++i)
    records.push_back(rows_[i].collect(static_cast<int>(i)));
  return records;
}

void RowListEditor::apply(const engine::json& rules) {
  if (!rules.is_array()) return;
  const std::string prefix = id_prefix_.toStdString();
  std::vector<const engine::json*> matched;
  for (const auto& record : rules) {
    if (record.is_object() && record_id(record).starts_with(prefix)) matched.push_back(&record);
  }
  if (matched.empty()) return;
  clear_rows();
  for (const engine::json* record : matched) add_row(*record);
}

}  // namespace qingshu
