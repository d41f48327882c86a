/*
 * Carries options picked in a statistics table over to the condition widgets and returns a
 * sentence saying what was done. choose_condition first finds the target block in the schema from
 * the statistic's id and the keep or exclude choice. It then hands over to add_digits for text
 * conditions or to set_checks for check boxes. Both find their widgets by object name under
 * `pages`, return false without touching them when nothing would differ, and otherwise report
 * through `empty` whether the new settings let no number pass.
 */
#include "editors/stat_choice.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <engine/error.h>
#include <engine/rules.h>
#include <engine/schema.h>
#include <engine/text.h>

namespace qingshu {
namespace {

// Both pointers lead into the static catalogue, so they stay valid however long a Located is kept.
struct Located {
  const engine::SchemaPage* page = nullptr;
  const engine::SchemaBlock* block = nullptr;
};

// Built on the first call and then kept. It must be one lasting object, since locate hands out
// pointers into it.
const engine::ConditionSchema& catalogue() {
  static const engine::ConditionSchema schema = engine::schema();
  return schema;
}

// The first block with this id wins. An unknown id throws, so callers use both pointers without a
// null check.
Located locate(const std::string& id) {
  for (const engine::SchemaPage& page : catalogue().pages)
    for (const engine::SchemaBlock& block : page.blocks)
      if (block.id == id) return {&page, &block};
  throw engine::EngineError("条件目录里没有「" + id + "」。");
}

QString title_of(const std::string& text) { return QString::fromStdString(text); }

// findChild matches the type as well as the name, so a group box that carries the block's id, as
// TextEditor does, is passed over when a QLineEdit is wanted.
template <class T>
T* widget(QWidget* pages, const std::string& name) {
  auto* found = pages->findChild<T*>(QString::fromStdString(name));
  if (found == nullptr) throw engine::EngineError("找不到条件「" + name + "」的输入框。");
  return found;
}

// Whether the rule of `block` with these settings keeps no number at all.
bool keeps_nothing(const engine::SchemaBlock& block, const engine::json& settings) {
  // Starts from the block's own rule and overwrites only the keys given: {"text": ...} replaces
  // the text and leaves the other keys as the schema has them.
  engine::json rule = block.rule.value_or(engine::json::object());
  for (const auto& [key, value] : settings.items()) rule[key] = value;
  const std::optional<engine::CompiledRule> compiled = engine::compile_rule(rule);
  // Settings that compile to no rule at all give false here, since then there is nothing that
  // could reject every number.
  return compiled && compiled->pass.none();
}

// Adds digits to a text condition (定胆, 杀码, 胆码), each digit once.
bool add_digits(QWidget* pages, const Located& target, const std::vector<StatOption>& options,
                bool* empty) {
  auto* entry = widget<QLineEdit>(pages, target.block->id);
  const std::string before = entry->text().toStdString();
  const engine::DigitSet present = engine::digit_set(before);
  QString added;
  for (const StatOption& option : options) {
    const engine::DigitSet digit = engine::digit_set(option.value);
    // Skips a value without a digit, one the entry already has, and one picked twice: with "12" in
    // the entry, the options 2, 3 and 3 append a single "3".
    if (digit.none() || (present & digit).any() || added.contains(title_of(option.value))) continue;
    added += title_of(option.value);
  }
  // Returns before setText, so the caller can still throw with the entry unchanged.
  if (added.isEmpty()) return false;
  entry->setText(entry->text() + added);
  *empty = keeps_nothing(*target.block, {{"text", entry->text().toStdString()}});
  return true;
}

// Sets the boxes of a checks condition; `want` says, per option value, whether it ends
// checked (options it does not name stay as they are).
template <class Want>
bool set_checks(QWidget* pages, const Located& target, Want want, bool* empty) {
  // Changes are gathered first and clicked afterwards. A missing box throws inside this loop,
  // before any other box has been changed.
  std::vector<std::pair<QCheckBox*, bool>> changes;
  engine::json checked = engine::json::array();
  for (const engine::SchemaOption& option : target.block->options.value()) {
    auto* box = widget<QCheckBox>(pages, target.block->id + ":" + option.value);
    const std::optional<bool> on = want(option.value);
    // No answer from `want` means the box keeps its present state.
    const bool ends = on.value_or(box->isChecked());
    if (ends != box->isChecked()) changes.emplace_back(box, ends);
    // Lists every box that ends checked, not only the changed ones, because keeps_nothing needs
    // the complete setting.
    if (ends) checked.push_back(option.value);
  }
  if (changes.empty()) return false;
  // Clicked one by one, as the player would.
  for (const auto& [box, on] : changes) box->click();
  // With nothing checked, only a block whose default is "all" can end up keeping no number; for
  // the others an empty list sets no limit, so `empty` stays false.
  const bool counts = !checked.empty() || target.block->default_ == "all";
  *empty = counts && keeps_nothing(*target.block, {{"values", checked}});
  return true;
}

bool is_one_of(const std::string& value, const std::vector<std::string>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

QString choose_condition(QWidget* pages, const std::string& block,
                         const std::vector<StatOption>& options, bool keep) {
  if (options.empty()) throw engine::EngineError("请先在表里选中一行或几行。");
  std::vector<std::string> values;
  QStringList labels;
  for (const StatOption& option : options) {
    values.push_back(option.value);
    labels << option.label;
  }

  std::string stat_title;
  std::optional<Located> target;
  bool changed = false;
  bool empty = false;
  QString extra;
  // These statistics feed text conditions, where keeping and excluding are separate blocks:
  // "dan_bai" goes to itself when kept and to "kill_bai" when excluded, and "dan" goes to "shama"
  // when excluded.
  if (block == "dan_bai" || block == "dan_shi" || block == "dan_ge" || block == "dan") {
    static const std::pair<const char*, const char*> kPlaces[] = {
        {"dan_bai", "kill_bai"}, {"dan_shi", "kill_shi"}, {"dan_ge", "kill_ge"}, {"dan", "shama"}};
    static const char* const kTitles[] = {"百位", "十位", "个位", "号码分布"};
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
      if (block != kPlaces[i].first) continue;
      stat_title = kTitles[i];
      target = locate(keep ? kPlaces[i].first : kPlaces[i].second);
    }
    changed = add_digits(pages, *target, options, &empty);
  } else {
    const bool kind = block == "kind";
    if (kind) {
      stat_title = "形态";
      // 组选形态 tells the kinds of 组六 apart: 组六 is all three of them.
      std::vector<std::string> shapes;
      for (const std::string& value : values) {
        if (value == "zu6") {
          shapes.insert(shapes.end(), {"shun", "ban", "za"});
        } else {
          shapes.push_back(value);
        }
      }
      // `labels` is not expanded along with the values, so the sentence still names what was
      // picked in the table.
      values = shapes;
      target = locate("shape6");
    } else {
      target = locate(block);
      stat_title = target->block->title;
    }
    // The block's default decides how a choice is carried out. With "all", keeping narrows the
    // checks to the chosen options and excluding unchecks them. Otherwise keeping adds checks, and
    // excluding depends on the block and on what is checked now.
    const bool starts_all = target->block->default_ == "all";
    if (keep && starts_all) {
      // Only the chosen options stay checked.
      changed = set_checks(
          pages, *target, [&](const std::string& v) { return std::optional(is_one_of(v, values)); },
          &empty);
    } else if (keep) {
      changed = set_checks(
          pages, *target,
          [&](const std::string& v) {
            return is_one_of(v, values) ? std::optional(true) : std::nullopt;
          },
          &empty);
    } else if (starts_all) {
      changed = set_checks(
          pages, *target,
          [&](const std::string& v) {
            return is_one_of(v, values) ? std::optional(false) : std::nullopt;
          },
          &empty);
    } else if (block == "tail_keep" || block == "span_keep") {
      // Excluding a 合尾 or 跨度 is its kill block's job.
      target = locate(block == "tail_keep" ? "tail_kill" : "span_kill");
      // `target` is now the kill block, so excluding adds checks there. `stat_title` was taken
      // before the switch and still names the statistic.
      changed = set_checks(
          pages, *target,
          [&](const std::string& v) {
            return is_one_of(v, values) ? std::optional(true) : std::nullopt;
          },
          &empty);
    } else {
      // What is checked now settles how to exclude: with A, B and C checked, excluding B unchecks
      // it; with none of them checked, excluding B checks A and C.
      bool any_checked = false;
      for (const engine::SchemaOption& option : target->block->options.value())
        any_checked = any_checked ||
                      widget<QCheckBox>(pages, target->block->id + ":" + option.value)->isChecked();
      if (any_checked) {
        changed = set_checks(
            pages, *target,
            [&](const std::string& v) {
              return is_one_of(v, values) ? std::optional(false) : std::nullopt;
            },
            &empty);
      } else {
        // Nothing checked keeps every number; excluding means keeping all the others.
        changed = set_checks(
            pages, *target,
            [&](const std::string& v) { return std::optional(!is_one_of(v, values)); }, &empty);
        extra = QStringLiteral("；原来一项都没勾，已改为勾选其余各项");
      }
    }
  }

  // When the block has the same title as the statistic, repeating it would not say where the
  // change went, so the page title is used instead.
  const QString where = title_of(target->block->title) == title_of(stat_title)
                            ? title_of(target->page->title)
                            : title_of(target->block->title);
  // `changed` is false only when the helper returned before touching a widget, so throwing here
  // leaves the page as it was.
  if (!changed) {
    throw engine::EngineError(QStringLiteral("%1：所选的 %2 在「%3」里已经是这样，条件没有改动。")
                                  .arg(title_of(stat_title), labels.join(QLatin1Char(' ')), where)
                                  .toStdString());
  }
  // One arg call with all four texts fills the places in a single pass, so a "%1" inside a label
  // would not be replaced again.
  QString said =
      QStringLiteral("%1：已%2 %3（%4）")
          .arg(title_of(stat_title), keep ? QStringLiteral("保留") : QStringLiteral("排除"),
               labels.join(QLatin1Char(' ')), where);
  said += extra;
  // Only a notice: the change stays in place even when no number is left.
  if (empty) said += QStringLiteral("；这样这一条件一注也不留");
  return said;
}

}  // namespace qingshu
