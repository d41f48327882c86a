/*
 * Puts up to two digit lines into one box, keep above kill, and passes collect and apply on to
 * them. The lines do the conversion; this class only joins their records.
 */
#include "editors/pos_digit_editor.h"

#include <QLabel>

#include "editors/pos_line_editor.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

PosDigitEditor::PosDigitEditor(QWidget* parent, const std::vector<engine::SchemaBlock>& keep_blocks,
                               const std::vector<engine::SchemaBlock>& kill_blocks)
    : QGroupBox(QStringLiteral("定位定胆 / 杀码"), parent) {
  setObjectName(QStringLiteral("pos_digit"));
  setAccessibleName(title());
  QWidget* body = box_body(this, 8);
  stack(body,
        hint_label(
            body,
            QStringLiteral("定胆：这个位置只能出现写下的数字。杀码：这个位置不能出现写下的数字。"),
            0),
        0, 4);
  // A line is built only for a non-empty list, so lines_ holds valid pointers and may have fewer
  // than two entries.
  if (!keep_blocks.empty()) lines_.push_back(new PosLineEditor(body, keep_blocks));
  if (!kill_blocks.empty()) lines_.push_back(new PosLineEditor(body, kill_blocks));
  stack(parent, this, 4, 4);
}

engine::json PosDigitEditor::collect() const {
  engine::json records = engine::json::array();
  for (const PosLineEditor* line : lines_) {
    // Keep records come before kill records, following the order of lines_.
    for (auto& record : line->collect()) records.push_back(std::move(record));
  }
  return records;
}

void PosDigitEditor::apply(const engine::json& rules) {
  // Both lines get the full list, because each picks its records by block id.
  for (PosLineEditor* line : lines_) line->apply(rules);
}

}  // namespace qingshu
