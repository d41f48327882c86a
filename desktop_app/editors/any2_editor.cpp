/*
 * Builds the box for a single any2 rule and converts it to and from JSON. The constructor stacks
 * the widgets in one body, collect turns their state into exactly one record, and apply reads the
 * same keys back, so a key changed in one must change in the other. The index in counts_ is the
 * count itself, which ties the order of the boxes to the saved texts.
 */
#include "editors/any2_editor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <engine/record.h>

#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

Any2Editor::Any2Editor(QWidget* parent) : QGroupBox(QStringLiteral("任意两码"), parent) {
  setObjectName(QStringLiteral("any2"));
  setAccessibleName(title());
  QWidget* body = box_body(this, 6);
  stack(body,
        hint_label(
            body,
            QStringLiteral(
                "统计百十、百个、十个三对里，有几对出现在下面的两码中。勾 0 个就是杀这些两码。"),
            340));
  text_ = make_entry(body, QStringLiteral("any2"), title());
  stack(body, text_, 4, 4);
  auto* line = new QWidget(body);
  line->setObjectName(QStringLiteral("any2:counts"));
  for (int n = 0; n <= 3; ++n) {
    // Box 0 starts clear and boxes 1 to 3 start ticked, so a newly typed list asks for at least
    // one match.
    QCheckBox* box = make_check(line, QString::number(n) + QStringLiteral("个"),
                                QStringLiteral("any2:") + QString::number(n), n > 0);
    inline_widget(line, box, 4);
    counts_.push_back(box);
  }
  stack(body, line);
  collapse_ =
      make_check(body, QStringLiteral("重复两码算一个"), QStringLiteral("any2:collapse"), false);
  stack(body, collapse_);
  soft_ = soft_box(body, QStringLiteral("any2:soft"), title());
  stack(body, soft_);
  // The alignment is set after stacking because a layout can only align a widget it already holds.
  stack_of(body)->setAlignment(collapse_, Qt::AlignLeft);
  stack_of(body)->setAlignment(soft_, Qt::AlignLeft);
  stack_of(body)->addStretch(1);
  stack(parent, this, 3, 3, 2);
}

engine::json Any2Editor::collect() const {
  const std::string text = trimmed_text(text_);
  engine::json counts = engine::json::array();
  for (std::size_t n = 0; n < counts_.size(); ++n) {
    if (counts_[n]->isChecked()) counts.push_back(std::to_string(n));
  }
  // With text but no ticked count the record is inactive, yet the text is still stored and comes
  // back on apply.
  const bool active = !text.empty() && !counts.empty();
  engine::json record = engine::json::object();
  record["type"] = "any2";
  record["id"] = "any2";
  record["title"] = "任意两码";
  record["text"] = text;
  record["counts"] = std::move(counts);
  record["active"] = active;
  record["collapse"] = collapse_->isChecked();
  record["soft"] = soft_->isChecked();
  return engine::json::array({std::move(record)});
}

void Any2Editor::apply(const engine::json& rules) {
  const engine::json* record = first_record(rules, "any2");
  if (!record) return;
  text_->setText(QString::fromStdString(engine::read_text(*record, "text")));
  const std::set<std::string> picked = list_texts(*record, "counts");
  // Saved counts of 0 and 2 tick those two boxes and clear 1 and 3; a record without the list
  // clears all four.
  for (std::size_t n = 0; n < counts_.size(); ++n)
    counts_[n]->setChecked(picked.count(std::to_string(n)) > 0);
  collapse_->setChecked(engine::read_bool(*record, "collapse", false));
  soft_->setChecked(engine::read_bool(*record, "soft", false));
}

}  // namespace qingshu
