/*
 * Drives the condition editors through their named child widgets and compares the JSON records
 * they collect, and the widget states after saved rules are applied. Each test builds an editor
 * under a bare parent widget, finds its controls by object name, changes them, then calls collect,
 * or calls apply with parsed rules and reads the result back. Object names are therefore part of
 * the contract: they join the block or row id with a suffix, as in "b:soft" or "break-0:delete".
 * The anonymous helpers build schema blocks and simulate input, and the slots ending in _data feed
 * rows to the slot of the same name without that ending.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "editors/any2_editor.h"
#include "editors/checks_editor.h"
#include "editors/pos2_editor.h"
#include "editors/pos_digit_editor.h"
#include "editors/pos_line_editor.h"
#include "editors/row_factories.h"
#include "editors/row_list_editor.h"
#include "editors/split_editor.h"
#include "editors/text_editor.h"
#include "test_support_fixture.h"
#include "widgets/wrap_bar.h"

using namespace qingshu;
using engine::json;
using qingshu::test::find_or_fail;
using qingshu::test::find_widget_or_fail;
using qingshu::test::set_entry;

// Lets json be the type of a test data column, since addColumn and QFETCH go through Qt's metatype
// system. The macro has to stand outside any namespace, so it comes before the anonymous one.
Q_DECLARE_METATYPE(json)

namespace {

// Throws on malformed text, so a typo in a test literal stops the test instead of turning into an
// empty rule list.
json parse(const char* text) { return json::parse(text); }

// Builds a block with the four options "1" to "4". The argument is optional because a block with
// no default at all is a case of its own, which the tests expect to behave like "all".
engine::SchemaBlock checks_block(std::optional<std::string> default_) {
  engine::SchemaBlock block;
  block.id = "b";
  block.title = "块";
  block.kind = "checks";
  block.hint = "说明";
  block.default_ = std::move(default_);
  // Pairs of strings in braces become a JSON object here, while a flat brace list such as
  // json{"2", "3"} becomes an array. The keys given here reappear at the front of the collected
  // record.
  block.rule = json{{"type", "metric"}, {"metric", "sum"}};
  block.options = engine::_opts(1, 4);
  return block;
}

// Builds a one-line text block. A negative pos leaves the key out of the rule altogether, so the
// collected record has no "pos" either; pos_digit_lines passes 0, 1 and 2 for 百, 十 and 个.
engine::SchemaBlock text_block(const std::string& id, const std::string& title,
                               const std::string& type, int pos = -1) {
  engine::SchemaBlock block;
  block.id = id;
  block.title = title;
  block.kind = "text";
  block.rule = json{{"type", type}};
  if (pos >= 0) (*block.rule)["pos"] = pos;
  return block;
}

// Returns the keys in the order the record iterates them. Comparing this list with a vector checks
// the order of the keys as well as their presence, which comparing single values would miss.
std::vector<std::string> keys_of(const json& record) {
  std::vector<std::string> keys;
  for (const auto& item : record.items()) keys.push_back(item.key());
  return keys;
}

// Looks for QAbstractButton so that one helper serves push buttons, check boxes and radio buttons.
// On a check box a click flips the state, so the outcome depends on what was ticked before; tests
// that need a fixed state call setChecked instead.
void click(QWidget* root, const QString& name) {
  find_or_fail<QAbstractButton>(root, name)->click();
}

// Replaces the whole content of the entry, spaces included, so the tests can tell what the editor
// trims from what was typed.
void type_into(QWidget* root, const QString& name, const QString& text) {
  set_entry(find_or_fail<QLineEdit>(root, name), text);
}

// Runs space-separated steps on a checks editor: "-2" unticks option 2, "+3" ticks it,
// "all" / "none" / "invert" press the tool buttons.
void run_steps(QWidget* root, const QString& steps) {
  // Skipping empty parts makes an empty step string run nothing, which the "untouched" rows rely
  // on.
  for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
    if (step.startsWith('+') || step.startsWith('-')) {
      // The sign gives the target state directly, so unlike click a repeated "+3" would leave
      // option 3 ticked.
      find_or_fail<QCheckBox>(root, "b:" + step.mid(1))->setChecked(step.startsWith('+'));
    } else {
      click(root, "b:" + step);
    }
  }
}

}  // namespace

// Each private slot is run as a test by Qt Test, apart from those ending in _data, which supply
// its rows. The slots share no members, so each can be run alone and in any order.
class TestEditors : public QObject {
  Q_OBJECT
 private slots:
  // The rows pin down when a checks block counts as active: when the ticked set differs from the
  // default set, not when something is ticked. Under "all", clearing everything is active with no
  // values, while "-2 +2" ends where it began and is inactive. With "none", "+1 +4 invert" leaves
  // 2 and 3 ticked, so it is active.
  void checks_collect_data() {
    QTest::addColumn<QString>("default_");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("active");
    QTest::addColumn<json>("values");
    const json all = {"1", "2", "3", "4"};
    QTest::newRow("all, untouched") << "all"
                                    << "" << false << all;
    QTest::newRow("all, one cleared") << "all"
                                      << "-2" << true << json{"1", "3", "4"};
    QTest::newRow("all, cleared and ticked again") << "all"
                                                   << "-2 +2" << false << all;
    QTest::newRow("all, 全不选") << "all"
                                 << "none" << true << json::array();
    QTest::newRow("absent default acts as all") << ""
                                                << "-4" << true << json{"1", "2", "3"};
    QTest::newRow("none, untouched") << "none"
                                     << "" << false << json::array();
    QTest::newRow("none, one ticked") << "none"
                                      << "+3" << true << json{"3"};
    QTest::newRow("none, 全选") << "none"
                                << "all" << true << all;
    QTest::newRow("none, 反选") << "none"
                                << "+1 +4 invert" << true << json{"2", "3"};
  }

  void checks_collect() {
    QFETCH(QString, default_);
    QFETCH(QString, steps);
    QFETCH(bool, active);
    QFETCH(json, values);
    // Declared before the editor so that it is destroyed after it. In the other order the parent
    // would delete its child widget, which lives on the stack.
    QWidget parent;
    // The column type cannot express a missing default, so an empty text stands for it and becomes
    // nullopt here.
    auto block =
        checks_block(default_.isEmpty() ? std::nullopt : std::optional(default_.toStdString()));
    ChecksEditor editor(&parent, block, true);
    run_steps(&parent, steps);
    const json records = editor.collect();
    QCOMPARE(records.size(), std::size_t{1});
    const json& record = records[0];
    // The keys of the block's rule come first, then the ones the editor adds. The extra
    // parentheses around the vector keep its commas from splitting the macro arguments.
    QCOMPARE(keys_of(record), (std::vector<std::string>{"type", "metric", "id", "title", "active",
                                                        "soft", "values"}));
    QCOMPARE(record["id"], json("b"));
    QCOMPARE(record["title"], json("块"));
    QCOMPARE(record["active"], json(active));
    QCOMPARE(record["values"], values);
    QCOMPARE(record["soft"], json(false));
    // The records above are a snapshot, so the changed flag shows only in a second collect, which
    // reads the widgets again.
    click(&parent, "b:soft");
    QCOMPARE(editor.collect()[0]["soft"], json(true));
  }

  // Covers how a saved record maps to ticks. An active record sets exactly its values; an inactive
  // one, or one without "active", returns to the block's default whatever values it carries. Rules
  // without a record of this id leave the editor as it was.
  void checks_apply_data() {
    QTest::addColumn<QString>("default_");
    QTest::addColumn<json>("rules");
    QTest::addColumn<json>("values");  // ticked after apply, starting from only "1" ticked
    QTest::addColumn<bool>("soft");
    // Saved values may be strings or numbers, so 4 ticks option "4". "9" is not among the four
    // options and is dropped without an error.
    QTest::newRow("active: exactly the saved values, numbers too, unknown ignored")
        << "none" << parse(R"([{"id":"b","active":true,"values":["2",4,"9"],"soft":true}])")
        << json{"2", "4"} << true;
    QTest::newRow("inactive none-block clears despite values")
        << "none" << parse(R"([{"id":"b","active":false,"values":["2"]}])") << json::array()
        << false;
    QTest::newRow("inactive all-block ticks all")
        << "all" << parse(R"([{"id":"b","active":false,"values":["2"]}])")
        << json{"1", "2", "3", "4"} << false;
    // The soft flag is read by truthiness here: the number 1 ticks the box.
    QTest::newRow("no active acts as inactive")
        << "all" << parse(R"([{"id":"b","values":["2"],"soft":1}])") << json{"1", "2", "3", "4"}
        << true;
    QTest::newRow("active without values clears")
        << "all" << parse(R"([{"id":"b","active":true}])") << json::array() << false;
    // The first match wins here, whereas the position editors below take the last record for a
    // position. Keep the two apart when sharing loading code.
    QTest::newRow("first record of the id wins")
        << "none"
        << parse(
               R"([{"id":"b","active":true,"values":["3"]},{"id":"b","active":true,"values":["4"]}])")
        << json{"3"} << false;
    // List entries that are not objects, here 5 and null, have to be passed over while searching
    // for the id. The soft flag stays ticked because it was ticked before apply.
    QTest::newRow("no own record: unchanged")
        << "none" << parse(R"([{"id":"other","active":true,"values":["3"]}, 5, null])") << json{"1"}
        << true;
    QTest::newRow("rules not a list: unchanged")
        << "all" << parse(R"({"id":"b"})") << json{"1"} << true;
  }

  void checks_apply() {
    QFETCH(QString, default_);
    QFETCH(json, rules);
    QFETCH(json, values);
    QFETCH(bool, soft);
    QWidget parent;
    ChecksEditor editor(&parent, checks_block(default_.toStdString()));
    // Sets a state that is neither default, only "1" and soft ticked, so that "unchanged" can be
    // told from "reset": a reset gives [] or all four values, an untouched editor gives ["1"]. The
    // ticked soft box likewise shows whether a record without "soft" clears it.
    click(&parent, "b:none");
    find_or_fail<QCheckBox>(&parent, "b:1")->setChecked(true);
    find_or_fail<QCheckBox>(&parent, "b:soft")->setChecked(true);
    editor.apply(rules);
    QCOMPARE(editor.collect()[0]["values"], values);
    QCOMPARE(find_or_fail<QCheckBox>(&parent, "b:soft")->isChecked(), soft);
  }

  // The third constructor argument picks the narrow or the wide form, seen in the hint's maximum
  // width of 340 or 720.
  void checks_look() {
    QWidget parent;
    ChecksEditor half(&parent, checks_block("none"), true);
    QCOMPARE(half.title(), QString("块"));
    QVERIFY(half.font().bold());
    // Child widgets inherit the parent's font in Qt, so the bold title would spread to the options
    // unless the editor set their font back.
    QVERIFY(!find_or_fail<QCheckBox>(&parent, "b:1")->font().bold());
    QCOMPARE(find_or_fail<QLabel>(&half, "hint")->maximumWidth(), 340);
    QCOMPARE(find_or_fail<QCheckBox>(&parent, "b:2")->accessibleName(), QString("2"));
    QWidget wide;
    ChecksEditor full(&wide, checks_block("none"), false);
    QCOMPARE(find_or_fail<QLabel>(&full, "hint")->maximumWidth(), 720);
  }

  // Trimming happens when collecting, not when loading: the record holds "1 6" for " 1 6\t", but a
  // loaded " 5 " stays in the entry with its spaces. A text block is active exactly when the
  // trimmed text is not empty.
  void text_editor_trims_and_loads() {
    QWidget parent;
    TextEditor editor(&parent, text_block("dan", "胆码", "dan"));
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "dan")->accessibleName(), QString("胆码"));
    const struct {
      const char* typed;
      bool active;
      // The last case is padded with full-width spaces, which a Chinese input method produces;
      // they have to go as well. The space inside "1 6" is kept, since it separates digits.
      const char* text;
    } cases[] = {
        {"", false, ""}, {"   ", false, ""}, {" 1 6\t", true, "1 6"}, {"　168　", true, "168"}};
    for (const auto& c : cases) {
      // The literals are UTF-8 bytes and have to be decoded as such, or the full-width spaces
      // would arrive as other characters.
      type_into(&parent, "dan", QString::fromUtf8(c.typed));
      const json record = editor.collect()[0];
      QCOMPARE(keys_of(record),
               (std::vector<std::string>{"type", "id", "title", "active", "soft", "text"}));
      QCOMPARE(record["active"], json(c.active));
      QCOMPARE(record["text"], json(c.text));
    }
    // The saved "active" is not consulted on loading; the text alone decides at the next collect.
    editor.apply(parse(R"([{"id":"dan","text":" 5 ","soft":true,"active":false}])"));
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "dan")->text(), QString(" 5 "));
    QVERIFY(find_or_fail<QCheckBox>(&parent, "dan:soft")->isChecked());
    // A record for another id leaves both the text and the soft flag alone.
    editor.apply(parse(R"([{"id":"shama","text":"9"}])"));
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "dan")->text(), QString(" 5 "));
    // A record of the right id that lacks the keys is different: it empties the text and clears
    // soft, so what was loaded before does not linger.
    editor.apply(parse(R"([{"id":"dan"}])"));
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "dan")->text(), QString());
    QVERIFY(!find_or_fail<QCheckBox>(&parent, "dan:soft")->isChecked());
  }

  // Two lines of three cells stand for six blocks. Records come out keep first, then kill, each in
  // the order the blocks were given, and each cell keeps its own id and full title although it
  // shows only a short caption.
  void pos_digit_lines() {
    const std::vector<engine::SchemaBlock> keep = {text_block("dan_bai", "百位定胆", "pos_keep", 0),
                                                   text_block("dan_shi", "十位定胆", "pos_keep", 1),
                                                   text_block("dan_ge", "个位定胆", "pos_keep", 2)};
    const std::vector<engine::SchemaBlock> kill = {
        text_block("kill_bai", "百位杀码", "pos_kill", 0),
        text_block("kill_shi", "十位杀码", "pos_kill", 1),
        text_block("kill_ge", "个位杀码", "pos_kill", 2)};
    // The caption is the leading character of the block title, so a block whose title does not
    // start with its position would be labelled wrongly.
    QCOMPARE(PosLineEditor::cell_caption("百位定胆"), QString("百"));
    QCOMPARE(PosLineEditor::cell_caption("十位杀码"), QString("十"));
    QWidget parent;
    PosDigitEditor editor(&parent, keep, kill);
    QCOMPARE(editor.lines().size(), std::size_t{2});
    QStringList captions;
    // Gathers the labels of the whole editor, because the captions are checked for presence only,
    // not for their place.
    for (QLabel* label : editor.findChildren<QLabel*>()) captions << label->text();
    for (const char* caption : {"定胆", "杀码", "百", "十", "个"})
      QVERIFY(captions.contains(caption));
    type_into(&parent, "dan_shi", " 34 ");
    click(&parent, "kill_ge:soft");
    const json records = editor.collect();
    QCOMPARE(records.size(), std::size_t{6});
    const char* ids[] = {"dan_bai", "dan_shi", "dan_ge", "kill_bai", "kill_shi", "kill_ge"};
    const char* titles[] = {"百位定胆", "十位定胆", "个位定胆", "百位杀码", "十位杀码", "个位杀码"};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(records[i]["id"], json(ids[i]));
      QCOMPARE(records[i]["title"], json(titles[i]));
      QCOMPARE(keys_of(records[i]),
               (std::vector<std::string>{"type", "pos", "id", "title", "active", "soft", "text"}));
    }
    QCOMPARE(records[1]["text"], json("34"));
    QCOMPARE(records[1]["active"], json(true));
    QCOMPARE(records[0]["active"], json(false));
    // Soft was clicked on a cell without text. The flag is recorded on its own and does not need
    // the cell to be active.
    QCOMPARE(records[5]["soft"], json(true));
    // Per position the last record counts; positions without one keep their text.
    editor.apply(parse(
        R"([{"id":"dan_bai","text":"1"},{"id":"dan_bai","text":"2","soft":true},{"id":"kill_shi"}])"));
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "dan_bai")->text(), QString("2"));
    QVERIFY(find_or_fail<QCheckBox>(&parent, "dan_bai:soft")->isChecked());
    // Collecting trimmed this text in the record only; the entry still has its spaces, and apply
    // did not touch it as no record named dan_shi.
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "dan_shi")->text(), QString(" 34 "));
    QVERIFY(find_or_fail<QCheckBox>(&parent, "kill_ge:soft")->isChecked());
    QWidget only_keep;
    // An empty kill list is allowed and leaves just the three keep records.
    QCOMPARE(PosDigitEditor(&only_keep, keep, {}).collect().size(), std::size_t{3});
  }

  // The editor yields a fixed three records, one for each pair of positions, whether or not text
  // was entered. The title follows the radio button, ending in 定 for keep and 杀 for kill, and the
  // unordered box is one control copied into all three records.
  void pos2_records() {
    QWidget parent;
    Pos2Editor editor(&parent);
    type_into(&parent, "pos2-ht", " 12 34 ");
    click(&parent, "pos2-tu:kill");
    // The box starts ticked, so one click gives the false expected in each record below.
    click(&parent, "pos2:unordered");
    const json records = editor.collect();
    QCOMPARE(records.size(), std::size_t{3});
    QCOMPARE(keys_of(records[0]),
             (std::vector<std::string>{"type", "id", "title", "pos", "text", "kill", "unordered",
                                       "active", "soft"}));
    const struct {
      const char* id;
      const char* title;
      const char* pos;
      bool kill;
      // Only text makes a record active: pos2-tu was switched to kill but is empty, so it stays
      // inactive.
      bool active;
    } rows[] = {{"pos2-ht", "定位两码 百十位定", "ht", false, true},
                {"pos2-hu", "定位两码 百个位定", "hu", false, false},
                {"pos2-tu", "定位两码 十个位杀", "tu", true, false}};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(records[i]["id"], json(rows[i].id));
      QCOMPARE(records[i]["title"], json(rows[i].title));
      QCOMPARE(records[i]["pos"], json(rows[i].pos));
      QCOMPARE(records[i]["kill"], json(rows[i].kill));
      QCOMPARE(records[i]["active"], json(rows[i].active));
      QCOMPARE(records[i]["unordered"], json(false));
    }
    QCOMPARE(records[0]["text"], json("12 34"));
    QVERIFY(find_or_fail<QRadioButton>(&parent, "pos2-ht:keep")->isChecked());
    // The accessible name leaves out the final 定 or 杀, so it holds whichever radio button is
    // chosen.
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "pos2-ht")->accessibleName(),
             QString("定位两码 百十位"));
  }

  void pos2_apply() {
    QWidget parent;
    Pos2Editor editor(&parent);
    type_into(&parent, "pos2-hu", "55");
    // Routed by pos, not by the id's ending; a record without pos is skipped; the last unordered
    // wins.
    editor.apply(parse(R"([
      {"id":"pos2-ht","pos":"tu","text":"78","kill":true,"soft":true,"unordered":false},
      {"id":"pos2-ht","text":"99","unordered":true},
      {"id":"pos2-x","pos":"ht","text":"12","unordered":false},
      {"id":"any2","pos":"hu","text":"00"}])"));
    // The first record has the id pos2-ht but pos "tu", and its text lands in the tu entry. The ht
    // entry gets "12" from the record whose id ends in x.
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "pos2-tu")->text(), QString("78"));
    QVERIFY(find_or_fail<QRadioButton>(&parent, "pos2-tu:kill")->isChecked());
    QVERIFY(find_or_fail<QCheckBox>(&parent, "pos2-tu:soft")->isChecked());
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "pos2-ht")->text(), QString("12"));
    // The record aimed at "hu" belongs to any2, so the text typed before loading survives.
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "pos2-hu")->text(), QString("55"));
    QVERIFY(!find_or_fail<QCheckBox>(&parent, "pos2:unordered")->isChecked());
    // Keys missing from a matching record fall back to their defaults rather than keeping the
    // present state: kill goes back to keep, the text is emptied, and unordered, switched off by
    // the previous apply, is ticked again.
    editor.apply(parse(R"([{"id":"pos2-tu","pos":"tu"}])"));
    QVERIFY(find_or_fail<QRadioButton>(&parent, "pos2-tu:keep")->isChecked());
    QVERIFY(find_or_fail<QCheckBox>(&parent, "pos2:unordered")->isChecked());
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "pos2-tu")->text(), QString());
  }

  // Activity needs both a text that is more than spaces and at least one ticked count. Counts 1, 2
  // and 3 start ticked and 0 does not, so toggling "1", "2", "3" leaves none, while toggling all
  // four leaves only 0, which is enough.
  void any2_activity_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("toggle");
    QTest::addColumn<bool>("active");
    QTest::addColumn<json>("counts");
    QTest::newRow("defaults with pairs") << "12 34" << QStringList{} << true << json{"1", "2", "3"};
    QTest::newRow("no text") << "  " << QStringList{} << false << json{"1", "2", "3"};
    QTest::newRow("no count ticked")
        << "12" << QStringList{"1", "2", "3"} << false << json::array();
    QTest::newRow("only 0个") << "12" << QStringList{"0", "1", "2", "3"} << true << json{"0"};
  }

  void any2_activity() {
    QFETCH(QString, text);
    QFETCH(QStringList, toggle);
    QFETCH(bool, active);
    QFETCH(json, counts);
    QWidget parent;
    Any2Editor editor(&parent);
    type_into(&parent, "any2", text);
    // These clicks flip the boxes, so the toggle column lists changes from the starting state, not
    // the counts wanted.
    for (const QString& n : toggle) click(&parent, "any2:" + n);
    const json record = editor.collect()[0];
    QCOMPARE(keys_of(record), (std::vector<std::string>{"type", "id", "title", "text", "counts",
                                                        "active", "collapse", "soft"}));
    QCOMPARE(record["active"], json(active));
    QCOMPARE(record["counts"], counts);
    QCOMPARE(record["title"], json("任意两码"));
  }

  void any2_apply() {
    QWidget parent;
    Any2Editor editor(&parent);
    // The counts mix a number with a string; both tick their box, and collecting writes them back
    // as strings.
    editor.apply(
        parse(R"([{"id":"any2","text":"12","counts":[0,"3"],"collapse":true,"soft":true}])"));
    json record = editor.collect()[0];
    QCOMPARE(record["counts"], (json{"0", "3"}));
    QCOMPARE(record["collapse"], json(true));
    QCOMPARE(record["soft"], json(true));
    // A record without counts clears them all instead of restoring the starting 1, 2 and 3. An
    // entry loaded this way is inactive despite its text.
    editor.apply(parse(R"([{"id":"any2","text":"56"}])"));
    record = editor.collect()[0];
    QCOMPARE(record["counts"], json::array());
    QCOMPARE(record["text"], json("56"));
    QCOMPARE(record["collapse"], json(false));
    editor.apply(parse(R"([{"id":"split","text":"99"}])"));
    QCOMPARE(editor.collect()[0]["text"], json("56"));
  }

  // Follows one editor through clicks and loading. The digits alone decide whether the block is
  // active: with none ticked it is inactive whatever the side boxes say, and with digits ticked it
  // is active even when left and right are both off.
  void split_activity_and_loading() {
    QWidget parent;
    SplitEditor editor(&parent);
    json record = editor.collect()[0];
    QCOMPARE(keys_of(record),
             (std::vector<std::string>{"type", "id", "title", "values", "left", "right", "only_zu6",
                                       "also_zu3", "active", "soft"}));
    QCOMPARE(record["active"], json(false));
    click(&parent, "split:left");
    click(&parent, "split:right");
    QCOMPARE(editor.collect()[0]["active"], json(false));
    click(&parent, "split:7");
    click(&parent, "split:2");
    record = editor.collect()[0];
    QCOMPARE(record["active"], json(true));
    // Values are listed in digit order, not in the order of the clicks, which was 7 and then 2.
    QCOMPARE(record["values"], (json{"2", "7"}));
    QCOMPARE(record["left"], json(false));
    click(&parent, "split:invert");
    QCOMPARE(editor.collect()[0]["values"], (json{"0", "1", "3", "4", "5", "6", "8", "9"}));
    // 5 columns: 5 starts the second line under 0.
    QCOMPARE(find_or_fail<QCheckBox>(&parent, "split:5")->mapTo(&parent, QPoint()).x(),
             find_or_fail<QCheckBox>(&parent, "split:0")->mapTo(&parent, QPoint()).x());
    // Left and right were clicked off above, so their true values after loading show that a
    // missing flag takes its default instead of staying as it is. The two zu flags go the same
    // way, each to its own default.
    click(&parent, "split:also_zu3");
    editor.apply(parse(R"([{"id":"split","values":[3,"4"]}])"));
    record = editor.collect()[0];
    QCOMPARE(record["values"], (json{"3", "4"}));
    for (const char* key : {"left", "right", "only_zu6"}) QCOMPARE(record[key], json(true));
    QCOMPARE(record["also_zu3"], json(false));
    editor.apply(parse(R"([{"id":"any2","values":["1"]}])"));
    QCOMPARE(editor.collect()[0]["values"], (json{"3", "4"}));
  }

  // The list keeps at least one row, so deleting the only one still leaves one. Ids are positions,
  // not identities: after the middle of three rows goes, the third becomes break-1 and brings its
  // text "3" along.
  void row_list_add_delete_renumber() {
    QWidget parent;
    RowListEditor list(&parent, "断组", "说明", break_factory, "break-");
    QCOMPARE(list.rows().size(), std::size_t{1});
    click(&parent, "break-0:delete");
    QCOMPARE(list.rows().size(), std::size_t{1});
    click(&parent, "break-add");
    click(&parent, "break-add");
    type_into(&parent, "break-0:group0", "1");
    type_into(&parent, "break-1:group0", "2");
    type_into(&parent, "break-2:group0", "3");
    click(&parent, "break-1:delete");
    QCOMPARE(list.rows().size(), std::size_t{2});
    const json records = list.collect();
    QCOMPARE(records.size(), std::size_t{2});
    QCOMPARE(records[0]["id"], json("break-0"));
    QCOMPARE(records[1]["id"], json("break-1"));
    // Titles count from one while ids count from zero, so break-1 is shown as "断组 2".
    QCOMPARE(records[1]["title"], json("断组 2"));
    QCOMPARE(records[1]["groups"], (json{"3", "", ""}));
    // Looks the entry up under its new name. Object names and accessible names have to be
    // renumbered with the records, or later lookups would reach the wrong row or find nothing.
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "break-1:group0")->text(), QString("3"));
    QCOMPARE(find_or_fail<QLineEdit>(&parent, "break-1:group0")->accessibleName(),
             QString("断组 2 第1组"));
  }

  // One row for each kind of row, with the first entry filled in and the rest untouched, so the
  // expected records also fix the starting values: counts 2 for break, 1 to 3 for dan, depths 3
  // for fushi and none for its kill form. Line breaks inside the raw strings fall between JSON
  // tokens and disappear in parsing.
  void row_records_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");  // typed into the row's first entry
    QTest::addColumn<json>("expected");
    QTest::newRow("break keeps spaces")
        << "break"
        << " 12 "
        << parse(
               R"({"type":"break","id":"break-0","title":"断组 1","groups":[" 12 ","",""],"counts":["2"],
                     "active":true,"soft":false})");
    QTest::newRow("dan trims")
        << "dan"
        << " 12 "
        << parse(
               R"({"type":"dan_count","id":"dan-0","title":"胆码匹配 1","text":"12","counts":["1","2","3"],
                     "collapse":false,"active":true,"soft":false})");
    QTest::newRow("fushi")
        << "fushi"
        << "0 1"
        << parse(
               R"({"type":"fushi","id":"fushi-0","title":"复式 1","bai":"0 1","shi":"","ge":"","depths":["3"],
                     "active":true,"soft":false})");
    QTest::newRow("kill fushi has no depths")
        << "kill_fushi"
        << "5"
        << parse(
               R"({"type":"kill_fushi","id":"kill_fushi-0","title":"杀垃圾复式 1","bai":"5","shi":"","ge":"",
                     "depths":[],"active":true,"soft":false})");
  }

  // Checks the complete record of a single fresh row, after picking the factory, the id prefix and
  // the entry name from the kind.
  void row_records() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(json, expected);
    QWidget parent;
    // The first two branches name functions and the last calls one that returns a factory, so the
    // functions are wrapped to give the conditional a single type.
    const RowFactory factory = kind == "break" ? RowFactory(break_factory)
                               : kind == "dan" ? RowFactory(dan_factory)
                                               : fushi_factory(kind == "kill_fushi");
    const QString prefix = kind + '-';
    RowListEditor list(&parent, "T", "H", factory, prefix);
    const QString first = kind == "break" ? "group0" : kind == "dan" ? "text" : "bai";
    type_into(&parent, prefix + "0:" + first, typed);
    const json records = list.collect();
    QCOMPARE(records.size(), std::size_t{1});
    // Comparing the dumped text makes the order of the keys count and shows both records in full
    // when they differ.
    QCOMPARE(records[0].dump(), expected.dump());
  }

  // Loading replaces all rows with the records whose id starts with the list's prefix, numbered
  // anew from zero. Without a matching record the rows stay, which the null in the last data row
  // stands for.
  void row_list_loading_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<json>("rules");
    QTest::addColumn<json>("expected");  // the collected records, or null when the rows stay
    // break-0 and break-5 become break-0 and break-1, and dan-0 is skipped. A fourth group is
    // dropped, and missing groups are filled with empty texts to make three.
    QTest::newRow("saved ids renumbered")
        << "break"
        << parse(R"([{"id":"break-0","groups":["1","2","3","4"],"counts":[1]},{"id":"dan-0"},
                     {"id":"break-5","groups":["7"],"soft":true}])")
        << parse(
               R"([{"type":"break","id":"break-0","title":"断组 1","groups":["1","2","3"],"counts":["1"],
                       "active":true,"soft":false},
                      {"type":"break","id":"break-1","title":"断组 2","groups":["7","",""],"counts":[],
                       "active":true,"soft":true}])");
    QTest::newRow("dan without counts clears them")
        << "dan" << parse(R"([{"id":"dan-3","text":" 7 ","collapse":true}])")
        << parse(R"([{"type":"dan_count","id":"dan-0","title":"胆码匹配 1","text":"7","counts":[],
                       "collapse":true,"active":true,"soft":false}])");
    // The prefix has to match at the start of the id: "kill_fushi-0" contains "fushi-" but belongs
    // to another list.
    QTest::newRow("fushi ignores kill_fushi")
        << "fushi"
        << parse(R"([{"id":"kill_fushi-0","bai":"1"},{"id":"fushi-2","bai":"2","depths":["2",3]}])")
        << parse(
               R"([{"type":"fushi","id":"fushi-0","title":"复式 1","bai":"2","shi":"","ge":"","depths":["2","3"],
                       "active":true,"soft":false}])");
    QTest::newRow("no own record keeps the rows")
        << "fushi" << parse(R"([{"id":"kill_fushi-0","bai":"1"}])") << json();
  }

  void row_list_loading() {
    QFETCH(QString, kind);
    QFETCH(json, rules);
    QFETCH(json, expected);
    QWidget parent;
    const RowFactory factory = kind == "break" ? RowFactory(break_factory)
                               : kind == "dan" ? RowFactory(dan_factory)
                                               : fushi_factory(false);
    RowListEditor list(&parent, "T", "H", factory, kind + '-');
    // Two extra rows make three, more than any data row loads, so a list that only overwrote rows
    // and left the surplus in place would fail.
    click(&parent, kind + "-add");
    click(&parent, kind + "-add");
    // Taken before apply, as the expected result for the case where nothing matches.
    const json before = list.collect();
    list.apply(rules);
    QCOMPARE(list.collect().dump(), (expected.is_null() ? before : expected).dump());
    // Each row holds one WrapBar, so equal numbers mean the replaced rows have left the widget
    // tree. Rows still waiting for deferred deletion would be counted here. The cast gives both
    // sides the same type, which QCOMPARE requires.
    QCOMPARE(list.findChildren<WrapBar*>().size(), static_cast<qsizetype>(list.rows().size()));
  }
};

// Supplies main with an application object, which widgets need before they can be created. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestEditors)
#include "test_editors.moc"
