#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QWidget>

#include <engine/schema.h>

#include "editors/block_editor.h"

class QCheckBox;
class QLineEdit;

namespace qingshu {

// clang-format off
/// One condition page: the head line with its switches and band, and the page's editors.
///
/// Object names, for tests and outside drivers (findChild by type and name):
///   head line        "<page id>:enabled", ":join_global", ":tol_min", ":tol_max"
///   checks block     box "<block id>", option boxes "<block id>:<value>",
///                    tool buttons "<block id>:all" / ":none" / ":invert", "容错" "<block id>:soft"
///   text block       box and entry "<block id>", "容错" "<block id>:soft"
///   positional box   "pos_digit"; entries "<block id>" ("dan_bai" … "kill_ge"), "<block id>:soft"
///   定位两码          box "pos2"; per row "pos2-ht" (entry), ":keep", ":kill", ":soft";
///                    shared "pos2:unordered"
///   任意两码          box and entry "any2", counts "any2:0" … "any2:3", "any2:collapse", "any2:soft"
///   分解式            box "split", digits "split:0" … "split:9", "split:all" / ":none" / ":invert",
///                    "split:left", ":right", ":only_zu6", ":also_zu3", ":soft"
///   row lists        box "<prefix>" ("break-", "dan-", "fushi-", "kill_fushi-"), button
///                    "<prefix>add"; row N (from 0, renumbered on delete) is the bar "<prefix>N"
///                    holding "<prefix>N:<field>": break group0..2, count0..3; dan text, count0..3,
///                    collapse; fushi bai, shi, ge, depth0..3 (not in kill rows); all soft, delete.
// clang-format on
class PageEditor : public QWidget {
  Q_OBJECT
 public:
  PageEditor(QWidget* parent, const engine::SchemaPage& page);

  /// The page's PagePayload. Throws engine::EngineError on a bad tolerance text.
  engine::json collect() const;
  /// Puts a saved PagePayload back into the page.
  void apply(const engine::json& page);

 signals:
  /// Any condition, check box or tolerance of the page changed, a row came or went.
  void changed();

 public:
  const engine::SchemaPage& page() const { return page_; }
  /// The page's editors in creation order.
  const std::vector<BlockEditor*>& blocks() const { return blocks_; }

  /// The editor of one block, built in `parent`; unknown kinds get an empty full-width grid.
  static BlockEditor* build_block(QWidget* parent, const engine::SchemaBlock& block,
                                  bool half = false);
  /// Removes and returns the leading run of `pending` whose rule type is `rule_type`.
  static std::vector<engine::SchemaBlock> take_same(std::deque<engine::SchemaBlock>& pending,
                                                    const std::string& rule_type);

 private:
  /// One or two blocks side by side in halves of equal width.
  void _place_pair(QWidget* parent, const std::vector<engine::SchemaBlock>& blocks);

  engine::SchemaPage page_;
  QCheckBox* use_;
  QCheckBox* join_;
  QLineEdit* tmin_;
  QLineEdit* tmax_;
  std::vector<BlockEditor*> blocks_;
};

}  // namespace qingshu
