/*
 * Holds the options that apply to a whole shrink request and translates them to and from its JSON.
 * collect() writes the entries into an object, and apply() puts a request's values back into the
 * same entries. Edits are announced through changed(). The mask and reference labels only display
 * text given from outside and take no part in either direction.
 */
#include "window/option_bar.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <engine/record.h>

#include "widgets/edit_watch.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"

namespace qingshu {

namespace {

// What apply() turns the request's "mode" text into before it picks a radio button.
enum class Mode { direct, group };

}  // namespace

OptionBar::OptionBar(QWidget* parent, QAction* clear_mask) : WrapBar(parent) {
  setObjectName(QStringLiteral("option_bar"));
  const QString tolerance = QStringLiteral("总容错");
  add(caption_label(this, tolerance), 2);
  global_min_ = make_entry(this, QStringLiteral("global_min"), tolerance, 4, QStringLiteral("0"));
  add(global_min_, 2);
  add(caption_label(this, QStringLiteral("–")), 2);
  global_max_ = make_entry(this, QStringLiteral("global_max"), tolerance, 4, QStringLiteral("0"));
  add(global_max_, 8);

  mode_direct_ = make_radio(this, QStringLiteral("直选"), QStringLiteral("mode_direct"));
  mode_direct_->setChecked(true);
  mode_group_ = make_radio(this, QStringLiteral("组选"), QStringLiteral("mode_group"));
  // The group makes exactly these two buttons exclusive, so checking one clears the other; apply()
  // relies on that.
  auto* modes = new QButtonGroup(this);
  modes->addButton(mode_direct_);
  modes->addButton(mode_group_);
  add(mode_direct_, 6);
  add(mode_group_, 8);

  const QString per_line = QStringLiteral("每行");
  add(caption_label(this, per_line), 2);
  per_line_ = make_entry(this, QStringLiteral("per_line"), per_line, 5, QStringLiteral("20"));
  add(per_line_, 2);
  add(caption_label(this, QStringLiteral("个")), 8);

  classify_ = make_check(this, QStringLiteral("按豹子 / 组三 / 组六分类"),
                         QStringLiteral("classify"), false);
  add(classify_, 6);
  show_notes_ =
      make_check(this, QStringLiteral("显示各条件注数"), QStringLiteral("show_notes"), true);
  add(show_notes_, 6);

  const QString prize = QStringLiteral("校验开奖号");
  add(caption_label(this, prize), 4);
  prize_ = make_entry(this, QStringLiteral("prize"), prize, 8);
  add(prize_, 6);
  mask_label_ = live_label(this, QString(), QStringLiteral("mask_label"), QStringLiteral("挂接"));
  add(mask_label_, 8);
  add(command_button(this, clear_mask, QStringLiteral("clear_mask")), 12);
  reference_ =
      live_label(this, QString(), QStringLiteral("reference_line"), QStringLiteral("参照"));
  add(reference_, 0);

  // Watching starts after the entries have their starting values, so building the bar does not
  // emit changed().
  watch_edits(this, this, [this] { emit changed(); });
}

// The fallback numbers, 20 per line and 0 for both tolerances, also stand in the constructor and
// in apply(). The three places must be changed together, or a new window and a request without
// these keys would show different defaults.
engine::json OptionBar::collect() const {
  engine::json options = engine::json::object();
  options["mode"] = mode_group_->isChecked() ? "group" : "direct";
  options["per_line"] = read_entry_number(per_line_, 20, QStringLiteral("每行"));
  options["classify"] = classify_->isChecked();
  options["show_notes"] = show_notes_->isChecked();
  options["global_min"] = read_entry_number(global_min_, 0, QStringLiteral("总容错"));
  options["global_max"] = read_entry_number(global_max_, 0, QStringLiteral("总容错"));
  // Kept as text, not read as a number, so leading zeros survive: " 012 " is stored as "012".
  options["prize"] = prize_->text().trimmed().toStdString();
  return options;
}

// A key missing from the request sets its entry to the default and does not leave the old value. A
// request holding only "global_max" therefore also resets the mode, the line length, both check
// boxes and the number to check.
void OptionBar::apply(const engine::json& request) {
  const auto text = [&request](const char* key, const QString& absent) {
    const engine::json* value = engine::field(request, key);
    return value != nullptr ? QString::fromStdString(engine::value_text(*value)) : absent;
  };
  global_min_->setText(text("global_min", QStringLiteral("0")));
  global_max_->setText(text("global_max", QStringLiteral("0")));
  per_line_->setText(text("per_line", QStringLiteral("20")));
  classify_->setChecked(engine::read_bool(request, "classify", false));
  show_notes_->setChecked(engine::read_bool(request, "show_notes", true));
  prize_->setText(text("prize", QString()));
  // Only "group" is mapped to 组选, and both fallbacks are 直选.
  const Mode mode =
      engine::read_keyword(request, "mode", Mode::direct, {{"group", Mode::group}}, Mode::direct);
  (mode == Mode::group ? mode_group_ : mode_direct_)->setChecked(true);
}

void OptionBar::show_mask(const QString& text) { mask_label_->setText(text); }

void OptionBar::show_reference(const QString& text) { reference_->setText(text); }

// Gives the text as typed, unchecked, whereas collect() reads a number from the same entry.
QString OptionBar::per_line_text() const { return per_line_->text(); }

bool OptionBar::classify() const { return classify_->isChecked(); }

}  // namespace qingshu
