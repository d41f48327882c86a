#pragma once

#include <QString>

#include <engine/json.h>

#include "widgets/wrap_bar.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qingshu {

/// The options above the pages: total tolerance, direct or group, numbers per line, the
/// classify and per-condition-count boxes, the draw to check and the attached mask.
class OptionBar : public WrapBar {
  Q_OBJECT
 public:
  /// `clear_mask` is the command behind the bar's "取消挂接" button.
  OptionBar(QWidget* parent, QAction* clear_mask);

  /// The options of a shrink request, in the request's key order: mode, per_line,
  /// classify, show_notes, global_min, global_max, prize. Throws EntryError naming an
  /// entry that holds no whole number.
  engine::json collect() const;
  /// Puts back the options of a saved request, read as the engine reads them. The window
  /// differs in one place: an absent show_notes switches the per-condition counts on.
  /// Entries get their values as text; they are checked when the next request is collected.
  void apply(const engine::json& request);

  /// Says what is attached as the mask; empty when nothing is.
  void show_mask(const QString& text);
  /// Says what the 关系设定 conditions are measured against ("参照：上期 … ；试机号 …").
  void show_reference(const QString& text);

  /// The 每行 entry as typed.
  QString per_line_text() const;
  /// Whether 按豹子 / 组三 / 组六分类 is ticked.
  bool classify() const;

 signals:
  /// An entry, a box or the mode changed, by the player or by apply.
  void changed();

 private:
  QLineEdit* global_min_;
  QLineEdit* global_max_;
  QRadioButton* mode_direct_;
  QRadioButton* mode_group_;
  QLineEdit* per_line_;
  QCheckBox* classify_;
  QCheckBox* show_notes_;
  QLineEdit* prize_;
  QLabel* mask_label_;
  QLabel* reference_;
};

}  // namespace qingshu
