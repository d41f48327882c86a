/*
 * Builds one page of conditions from its schema and converts it to and from JSON. The constructor
 * eats a queue of blocks: position keep and kill runs merge into one editor, pairable neighbours
 * share a row, and other blocks are built directly on the page. The editors land in blocks_ in
 * that order, and collect() and apply() walk the same list, so the order of the saved records
 * follows the schema. Edits to the page's widgets and changes to its row lists both leave as
 * changed().
 */
#include "editors/page_editor.h"

#include <algorithm>
#include <functional>
#include <map>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <engine/record.h>

#include "editors/any2_editor.h"
#include "editors/checks_editor.h"
#include "editors/pos2_editor.h"
#include "editors/pos_digit_editor.h"
#include "editors/row_factories.h"
#include "editors/row_list_editor.h"
#include "editors/split_editor.h"
#include "editors/text_editor.h"
#include "widgets/edit_watch.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {

namespace {

// Empty for a block without a rule, which therefore never joins a keep or kill run.
std::string rule_type(const engine::SchemaBlock& block) {
  return block.rule ? engine::read_text(*block.rule, "type") : std::string();
}

bool pairable(const engine::SchemaBlock& block) {
  return block.kind == "any2" || block.kind == "text" || block.kind == "split" ||
         block.kind == "checks";
}

// What sets one row-list block apart from another. `factory` is called once for each editor built,
// so each gets a RowFactory of its own.
struct RowListKind {
  const char* title;
  const char* hint;
  std::function<RowFactory()> factory;
  const char* prefix;
};

// Keyed by block kind and built on the first call. "fushi" and "kill_fushi" share one factory
// function and differ there only in its flag; a new row-list kind needs just an entry here, not a
// branch in build_block().
const std::map<std::string, RowListKind>& row_list_kinds() {
  static const std::map<std::string, RowListKind> kinds = {
      {"break",
       {"断组", "三个框是三组数字。断 N 表示号码用到了其中 N 个组。",
        [] { return RowFactory(break_factory); }, "break-"}},
      {"dan_count",
       {"胆码匹配", "按号码里有几个数字落在胆码里来保留。0 次到 3 次可以同时勾。",
        [] { return RowFactory(dan_factory); }, "dan-"}},
      {"fushi",
       {"复式匹配", "D 是命中的位置个数。3D 就是号码落在这注复式里。",
        [] { return fushi_factory(false); }, "fushi-"}},
      {"kill_fushi",
       {"杀垃圾复式", "三个位置都落在对应数字里的号码会被杀掉。",
        [] { return fushi_factory(true); }, "kill_fushi-"}},
  };
  return kinds;
}

QLineEdit* tolerance_entry(QWidget* parent, const QString& name, const QString& spoken) {
  QLineEdit* entry = make_entry(parent, name, spoken, 5);
  entry->setText(QStringLiteral("0"));
  return entry;
}

// A missing or null bound reads as "0", the text a new page starts with. `page` must be an object,
// which apply() checks first.
QString saved_bound(const engine::json& page, const char* key) {
  const auto it = page.find(key);
  if (it == page.end() || it->is_null()) return QStringLiteral("0");
  return QString::fromStdString(engine::value_text(*it));
}

}  // namespace

PageEditor::PageEditor(QWidget* parent, const engine::SchemaPage& page)
    : QWidget(parent), page_(page) {
  const QString id = QString::fromStdString(page_.id);
  setObjectName(QStringLiteral("page-") + id);
  stack_of(this);

  auto* head = new QWidget(this);
  head->setObjectName(id + QStringLiteral(":head"));
  auto* line = bare(new QHBoxLayout(head));
  use_ = make_check(head, QStringLiteral("使用本页"), id + QStringLiteral(":enabled"), true);
  join_ = make_check(head, QStringLiteral("参与总容错"), id + QStringLiteral(":join_global"), true);
  tmin_ = tolerance_entry(head, id + QStringLiteral(":tol_min"), QStringLiteral("本页容错 下限"));
  tmax_ = tolerance_entry(head, id + QStringLiteral(":tol_max"), QStringLiteral("本页容错 上限"));
  line->addWidget(use_);
  line->addSpacing(8);
  line->addWidget(join_);
  line->addSpacing(8);
  line->addWidget(caption_label(head, QStringLiteral("本页容错")));
  line->addSpacing(4);
  line->addWidget(tmin_);
  line->addSpacing(4);
  line->addWidget(caption_label(head, QStringLiteral("\u2013")));
  line->addSpacing(4);
  line->addWidget(tmax_);
  line->addSpacing(4);
  line->addStretch(1);
  stack(this, head, 0, 6);

  // A copy, since the loop empties the queue while page_ must stay whole for collect().
  std::deque<engine::SchemaBlock> pending(page_.blocks.begin(), page_.blocks.end());
  while (!pending.empty()) {
    // `first` refers into the queue and dies with pop_front(), so the branches below copy the
    // block before they pop it.
    const engine::SchemaBlock& first = pending.front();
    if (rule_type(first) == "pos_keep") {
      // The keep run has to be taken before the kill run behind it. Three pos_keep blocks followed
      // by three pos_kill blocks become one editor with two lists of three; if something else
      // follows the keep run, `kill` is empty.
      const auto keep = take_same(pending, "pos_keep");
      const auto kill = take_same(pending, "pos_kill");
      blocks_.push_back(new PosDigitEditor(this, keep, kill));
    } else if (pairable(first)) {
      // Pairs form greedily from the front: checks, text, pos2, any2 gives a row of checks and
      // text, then pos2 by itself, then a row with any2 alone.
      std::vector<engine::SchemaBlock> pair{first};
      pending.pop_front();
      if (!pending.empty() && pairable(pending.front())) {
        pair.push_back(pending.front());
        pending.pop_front();
      }
      _place_pair(this, pair);
    } else {
      const engine::SchemaBlock block = first;
      pending.pop_front();
      blocks_.push_back(build_block(this, block));
    }
  }
  watch_edits(this, this, [this] { emit changed(); });
  // findChildren() sees only the lists that exist by now, so this has to stay after the loop that
  // builds the editors.
  for (RowListEditor* rows : findChildren<RowListEditor*>()) {
    connect(rows, &RowListEditor::rows_changed, this, &PageEditor::changed);
  }
}

// Removes and returns the leading run of blocks of one rule type. It stops at the first block of
// another type, so a later block of the wanted type stays queued; the result is empty when the
// front does not match.
std::vector<engine::SchemaBlock> PageEditor::take_same(std::deque<engine::SchemaBlock>& pending,
                                                       const std::string& rule_type_wanted) {
  std::vector<engine::SchemaBlock> run;
  while (!pending.empty() && rule_type(pending.front()) == rule_type_wanted) {
    run.push_back(pending.front());
    pending.pop_front();
  }
  return run;
}

void PageEditor::_place_pair(QWidget* parent, const std::vector<engine::SchemaBlock>& blocks) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("pair"));
  auto* grid = bare(new QGridLayout(row));
  std::vector<QWidget*> cells;
  for (std::size_t k = 0; k < blocks.size() && k < 2; ++k) {
    auto* cell = new QWidget(row);
    cell->setObjectName(QStringLiteral("cell"));
    stack_of(cell);
    grid->addWidget(cell, 0, static_cast<int>(k));
    blocks_.push_back(build_block(cell, blocks[k], true));
    cells.push_back(cell);
  }
  // Both halves are always equally wide: equal weights and a shared minimum.
  int minimum = 0;
  // Measured only now that the editors are in their cells. Minimum hints of 310 and 260 px give
  // both columns 310.
  for (QWidget* cell : cells) minimum = std::max(minimum, cell->minimumSizeHint().width());
  // Covers both columns even when there is one block, so a lone block keeps to the left half
  // instead of spreading over the row.
  for (int column = 0; column < 2; ++column) {
    grid->setColumnStretch(column, 1);
    grid->setColumnMinimumWidth(column, minimum);
  }
  stack(parent, row);
}

// Maps a block's kind to its editor, fixed kinds first, then the row-list table. `half` reaches
// only the checks editor; the other kinds ignore it.
BlockEditor* PageEditor::build_block(QWidget* parent, const engine::SchemaBlock& block, bool half) {
  if (block.kind == "checks") return new ChecksEditor(parent, block, half);
  if (block.kind == "text") return new TextEditor(parent, block);
  if (block.kind == "pos2") return new Pos2Editor(parent);
  if (block.kind == "any2") return new Any2Editor(parent);
  if (block.kind == "split") return new SplitEditor(parent);
  const auto& kinds = row_list_kinds();
  if (const auto it = kinds.find(block.kind); it != kinds.end()) {
    const RowListKind& kind = it->second;
    return new RowListEditor(parent, QString::fromUtf8(kind.title), QString::fromUtf8(kind.hint),
                             kind.factory(), QString::fromUtf8(kind.prefix));
  }
  // An unknown kind still shows its title and hint and yields one inactive record.
  engine::SchemaBlock fallback = block;
  // Changes a copy, so page_ keeps the block's real kind; with an empty option list the checks
  // editor has no boxes to offer.
  fallback.kind = "checks";
  fallback.options = std::vector<engine::SchemaOption>{};
  return new ChecksEditor(parent, fallback, false);
}

engine::json PageEditor::collect() const {
  const QString entry_name = QStringLiteral("本页容错");
  engine::json out = engine::json::object();
  // The id and title come from the schema, not from whatever apply() was last given.
  out["id"] = page_.id;
  out["title"] = page_.title;
  out["enabled"] = use_->isChecked();
  out["join_global"] = join_->isChecked();
  const QString place = QString::fromStdString(page_.title);
  out["tol_min"] = read_entry_number(tmin_, 0, entry_name, place);
  out["tol_max"] = read_entry_number(tmax_, 0, entry_name, place);
  engine::json rules = engine::json::array();
  for (const BlockEditor* editor : blocks_) {
    // The temporary that collect() returns lives until the loop ends, so its records can be moved
    // out instead of copied.
    for (auto& record : editor->collect()) rules.push_back(std::move(record));
  }
  out["rules"] = std::move(rules);
  return out;
}

// Anything but an object leaves the page untouched, and missing switches count as on. The saved id
// is not compared with page_.id, so the caller has to hand over the matching page.
void PageEditor::apply(const engine::json& page) {
  if (!page.is_object()) return;
  use_->setChecked(engine::read_bool(page, "enabled", true));
  join_->setChecked(engine::read_bool(page, "join_global", true));
  tmin_->setText(saved_bound(page, "tol_min"));
  tmax_->setText(saved_bound(page, "tol_max"));
  const engine::json& rules = engine::read_list(page, "rules");
  // Each editor gets the whole list and picks out its own records, so saved rules need not be in
  // schema order across editors.
  for (BlockEditor* editor : blocks_) editor->apply(rules);
}

}  // namespace qingshu
