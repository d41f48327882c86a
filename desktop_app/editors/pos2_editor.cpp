/*
 * Shows one row per position pair, each with an entry, a keep or kill choice and a soft box, and
 * turns the rows into JSON rule records and back. The constructor fills rows_ once; collect()
 * walks it in that order, while apply() looks rows up by their "pos" value. One unordered box
 * serves all rows, so its state is written into every record. Both directions work directly on the
 * widgets, with no separate copy of the values.
 */
#include "editors/pos2_editor.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <engine/record.h>

#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

Pos2Editor::Pos2Editor(QWidget* parent) : QGroupBox(QStringLiteral("定位两码"), parent) {
  setObjectName(QStringLiteral("pos2"));
  setAccessibleName(title());
  QWidget* body = box_body(this, 8);
  stack(body,
        hint_label(
            body,
            QStringLiteral("定：这两个位置必须是列出的两码。杀：这两个位置不能是列出的两码。"), 0));
  const std::pair<const char*, QString> positions[] = {{"ht", QStringLiteral("百十位")},
                                                       {"hu", QStringLiteral("百个位")},
                                                       {"tu", QStringLiteral("十个位")}};
  for (const auto& [pos, row_title] : positions) {
    const QString id = QStringLiteral("pos2-") + QString::fromLatin1(pos);
    auto* line = new QWidget(body);
    line->setObjectName(id + QStringLiteral(":line"));
    auto* label = caption_label(line, row_title);
    label->setMinimumWidth(8 * char_width(label));
    inline_widget(line, label, 0);
    QLineEdit* entry = make_entry(line, id, QStringLiteral("定位两码 ") + row_title, 28);
    inline_widget(line, entry, 4);
    // Each row has its own exclusive group: checking one button in apply() unchecks its partner
    // and leaves the other rows alone.
    auto* mode = new QButtonGroup(line);
    QRadioButton* keep = make_radio(line, QStringLiteral("定"), id + QStringLiteral(":keep"), mode);
    keep->setAccessibleDescription(row_title);
    QRadioButton* kill = make_radio(line, QStringLiteral("杀"), id + QStringLiteral(":kill"), mode);
    kill->setAccessibleDescription(row_title);
    keep->setChecked(true);
    inline_widget(line, keep, 0);
    inline_widget(line, kill, 0);
    QCheckBox* soft = soft_box(line, id + QStringLiteral(":soft"), row_title);
    inline_widget(line, soft, 6);
    stack(body, line, 2, 2);
    // The row keeps plain pointers to widgets that live under this box, so rows_ must not outlive
    // them or be used to delete them.
    rows_.push_back({pos, row_title, entry, keep, kill, soft});
  }
  unordered_ = make_check(body, QStringLiteral("不分位置（12 同时当作 21）"),
                          QStringLiteral("pos2:unordered"), true);
  stack(body, unordered_, 4);
  stack_of(body)->setAlignment(unordered_, Qt::AlignLeft);
  stack(parent, this, 4, 4);
}

// Every row yields a record, filled in or not. With "12" typed in the second row and kill checked,
// its record has id "pos2-hu", pos "hu", text "12", kill true and active true.
engine::json Pos2Editor::collect() const {
  engine::json records = engine::json::array();
  for (const auto& row : rows_) {
    const bool kill = row.kill->isChecked();
    const std::string text = trimmed_text(row.text);
    engine::json record = engine::json::object();
    record["type"] = "pos2";
    record["id"] = "pos2-" + row.pos;
    record["title"] = (QStringLiteral("定位两码 ") + row.title +
                       (kill ? QStringLiteral("杀") : QStringLiteral("定")))
                          .toStdString();
    record["pos"] = row.pos;
    record["text"] = text;
    record["kill"] = kill;
    record["unordered"] = unordered_->isChecked();
    // A row with blank text is marked inactive rather than left out, so its kill and soft choices
    // still reach apply().
    record["active"] = !text.empty();
    record["soft"] = row.soft->isChecked();
    records.push_back(std::move(record));
  }
  return records;
}

// Input that is not an array changes nothing, and a row without a matching record keeps its
// present state.
void Pos2Editor::apply(const engine::json& rules) {
  if (!rules.is_array()) return;
  for (const auto& record : rules) {
    // The id prefix only selects the records meant for this box; the row itself is chosen by
    // "pos", so a record with an unknown "pos" is skipped.
    if (!record.is_object() || !record_id(record).starts_with("pos2-")) continue;
    const std::string pos = engine::read_text(record, "pos");
    auto row =
        std::find_if(rows_.begin(), rows_.end(), [&pos](const Row& r) { return r.pos == pos; });
    if (row == rows_.end()) continue;
    row->text->setText(QString::fromStdString(engine::read_text(record, "text")));
    (engine::read_bool(record, "kill", false) ? row->kill : row->keep)->setChecked(true);
    row->soft->setChecked(engine::read_bool(record, "soft", false));
    // The shared box is set again for each matched record, so the last one decides if they
    // disagree.
    unordered_->setChecked(engine::read_bool(record, "unordered", true));
  }
}

}  // namespace qingshu
