/*
 * Puts the widgets of one condition row into a WrapBar and pairs them with two closures: `collect`
 * turns the widgets into a JSON record, `apply` fills them from a saved one. Each factory makes
 * its widgets first and then copies the raw pointers into both closures, so these may run only
 * while the row's widgets exist. The keys `apply` reads are ones `collect` writes, so a key has to
 * be renamed on both sides. `frame` in the returned RowState is left null for the caller to set.
 */
#include "editors/row_factories.h"

#include <array>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <engine/record.h>

#include "editors/block_editor.h"
#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {

namespace {

using Boxes = std::array<QCheckBox*, 4>;

// `index` counts from zero and the title from one: index 0 gives "断组 1".
QString title_of(const QString& word, int index) { return word + ' ' + QString::number(index + 1); }

QLineEdit* row_entry(WrapBar* frame, int chars, const QString& field, const QString& spoken,
                     int gap) {
  QLineEdit* entry = make_entry(frame, field, {}, chars);
  // The field name goes into a property because the row's position is not known here; name_row
  // later builds the object name from it, as prefix, index, ':' and field.
  set_field(entry, field, spoken);
  inline_widget(frame, entry, gap);
  return entry;
}

QCheckBox* row_check(WrapBar* frame, const QString& caption, const QString& field, bool on,
                     int gap) {
  QCheckBox* box = make_check(frame, caption, field, on);
  set_field(box, field);
  inline_widget(frame, box, gap);
  return box;
}

void row_label(WrapBar* frame, const QString& text) {
  inline_widget(frame, caption_label(frame, text), 2);
}

/// Four boxes captioned "0<suffix>" … "3<suffix>", fields prefix0 … prefix3.
Boxes count_boxes(WrapBar* frame, const QString& suffix, const QString& field, int first_on,
                  int last_on) {
  // `first_on` and `last_on` are both included: 2, 2 ticks only box 2, and 1, 3 ticks boxes 1, 2
  // and 3.
  Boxes boxes{};
  for (int n = 0; n < 4; ++n) {
    boxes[n] = row_check(frame, QString::number(n) + suffix, field + QString::number(n),
                         n >= first_on && n <= last_on, 2);
  }
  return boxes;
}

// The keys are strings in ascending order, so ticks on 1 and 3 give ["1", "3"] and no tick gives
// an empty array. All four pointers must be set.
engine::json ticked_keys(const Boxes& boxes) {
  engine::json keys = engine::json::array();
  for (std::size_t n = 0; n < boxes.size(); ++n) {
    if (boxes[n]->isChecked()) keys.push_back(std::to_string(n));
  }
  return keys;
}

// Sets every box either way, so a box ticked by default is cleared when the record does not list
// it: ["0"] leaves only box 0 ticked.
void tick_keys(const Boxes& boxes, const engine::json& record, const char* key) {
  const std::set<std::string> picked = list_texts(record, key);
  for (std::size_t n = 0; n < boxes.size(); ++n)
    boxes[n]->setChecked(picked.count(std::to_string(n)) > 0);
}

QString text_of(const engine::json& record, const char* key) {
  return QString::fromStdString(engine::read_text(record, key));
}

}  // namespace

// An empty `spoken` leaves the second property unset; name_row then gives a line edit the row
// title alone as its accessible name.
void set_field(QWidget* widget, const QString& field, const QString& spoken) {
  widget->setProperty("row_field", field);
  if (!spoken.isEmpty()) widget->setProperty("row_spoken", spoken);
}

RowState break_factory(WrapBar* frame) {
  std::array<QLineEdit*, 3> groups{};
  for (int g = 0; g < 3; ++g) {
    // Fields count from zero ("group0"), spoken names from one ("第1组").
    groups[g] = row_entry(frame, 10, QStringLiteral("group") + QString::number(g),
                          QStringLiteral("第%1组").arg(g + 1), 2);
    if (g < 2) row_label(frame, QStringLiteral("-"));
  }
  const Boxes counts = count_boxes(frame, QString(), QStringLiteral("count"), 2, 2);
  // count_boxes can only put text after the number, so the captions "断0" to "断3" are set here, and
  // the accessible names with them to keep both alike.
  for (int n = 0; n < 4; ++n) {
    counts[n]->setText(QStringLiteral("断") + QString::number(n));
    counts[n]->setAccessibleName(counts[n]->text());
  }
  QCheckBox* soft = row_check(frame, QStringLiteral("容错"), QStringLiteral("soft"), false, 4);
  RowState row;
  row.word = QStringLiteral("断组");
  // Captured by value: the arrays are locals that end with this call, while the closures live on
  // in the row.
  row.collect = [groups, counts, soft](int index) {
    engine::json texts = engine::json::array();
    // One element per entry, in order, so an empty group still holds its place and `apply` can
    // match groups by index.
    for (const QLineEdit* entry : groups) texts.push_back(raw_text(entry));
    engine::json record = engine::json::object();
    record["type"] = "break";
    record["id"] = "break-" + std::to_string(index);
    record["title"] = title_of(QStringLiteral("断组"), index).toStdString();
    record["groups"] = std::move(texts);
    record["counts"] = ticked_keys(counts);
    record["active"] = true;
    record["soft"] = soft->isChecked();
    return record;
  };
  row.apply = [groups, counts, soft](const engine::json& record) {
    const engine::json& saved = engine::read_list(record, "groups");
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // A short list or a null element clears the entry, so ["12", null] fills the first group and
      // empties the other two.
      const bool given = g < saved.size() && !saved[g].is_null();
      groups[g]->setText(given ? QString::fromStdString(engine::value_text(saved[g])) : QString());
    }
    tick_keys(counts, record, "counts");
    soft->setChecked(engine::read_bool(record, "soft", false));
  };
  return row;
}

RowState dan_factory(WrapBar* frame) {
  QLineEdit* text = row_entry(frame, 16, QStringLiteral("text"), QString(), 2);
  // Boxes 1 to 3 start ticked and box 0 does not.
  const Boxes counts = count_boxes(frame, QStringLiteral("次"), QStringLiteral("count"), 1, 3);
  QCheckBox* collapse =
      row_check(frame, QStringLiteral("重复胆码算一个"), QStringLiteral("collapse"), false, 4);
  QCheckBox* soft = row_check(frame, QStringLiteral("容错"), QStringLiteral("soft"), false, 4);
  RowState row;
  row.word = QStringLiteral("胆码匹配");
  row.collect = [text, counts, collapse, soft](int index) {
    engine::json record = engine::json::object();
    record["type"] = "dan_count";
    record["id"] = "dan-" + std::to_string(index);
    record["title"] = title_of(QStringLiteral("胆码匹配"), index).toStdString();
    record["text"] = trimmed_text(text);
    record["counts"] = ticked_keys(counts);
    record["collapse"] = collapse->isChecked();
    record["active"] = true;
    record["soft"] = soft->isChecked();
    return record;
  };
  row.apply = [text, counts, collapse, soft](const engine::json& record) {
    text->setText(text_of(record, "text"));
    tick_keys(counts, record, "counts");
    // A record without this key unticks the box, which is also how a fresh row starts.
    collapse->setChecked(engine::read_bool(record, "collapse", false));
    soft->setChecked(engine::read_bool(record, "soft", false));
  };
  return row;
}

// Returns a factory rather than a row: `kill` is copied into it because the row list calls it
// later, once per added row.
RowFactory fushi_factory(bool kill) {
  return [kill](WrapBar* frame) {
    const std::array<std::pair<const char*, QString>, 3> places = {{{"bai", QStringLiteral("百")},
                                                                    {"shi", QStringLiteral("十")},
                                                                    {"ge", QStringLiteral("个")}}};
    std::array<QLineEdit*, 3> entries{};
    for (std::size_t p = 0; p < places.size(); ++p) {
      row_label(frame, places[p].second);
      entries[p] = row_entry(frame, 8, QString::fromLatin1(places[p].first),
                             places[p].second + QStringLiteral("位"), 6);
    }
    // The kill variant has no depth boxes and these pointers stay null, so both closures must test
    // `kill` before they use them.
    Boxes depths{};
    if (!kill) depths = count_boxes(frame, QStringLiteral("D"), QStringLiteral("depth"), 3, 3);
    QCheckBox* soft = row_check(frame, QStringLiteral("容错"), QStringLiteral("soft"), false, 4);
    const QString word = kill ? QStringLiteral("杀垃圾复式") : QStringLiteral("复式");
    // The type also starts the record id. "kill_fushi-0" does not begin with "fushi-", so a prefix
    // match on one kind does not pick up records of the other.
    const std::string type = kill ? "kill_fushi" : "fushi";
    RowState row;
    row.word = word;
    row.collect = [kill, word, type, entries, depths, soft](int index) {
      engine::json record = engine::json::object();
      record["type"] = type;
      record["id"] = type + "-" + std::to_string(index);
      record["title"] = title_of(word, index).toStdString();
      record["bai"] = raw_text(entries[0]);
      record["shi"] = raw_text(entries[1]);
      record["ge"] = raw_text(entries[2]);
      // The key is written for the kill variant too, as an empty array, so both kinds of record
      // have the same shape.
      record["depths"] = kill ? engine::json::array() : ticked_keys(depths);
      record["active"] = true;
      record["soft"] = soft->isChecked();
      return record;
    };
    row.apply = [kill, entries, depths, soft](const engine::json& record) {
      entries[0]->setText(text_of(record, "bai"));
      entries[1]->setText(text_of(record, "shi"));
      entries[2]->setText(text_of(record, "ge"));
      if (!kill) tick_keys(depths, record, "depths");
      soft->setChecked(engine::read_bool(record, "soft", false));
    };
    return row;
  };
}

}  // namespace qingshu
