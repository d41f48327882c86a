/*
 * Builds PageEditor widgets, from the engine's own schema and from small made-up pages, and checks
 * how blocks are arranged and what JSON they yield. Layout is read from the widget tree through
 * object names; content goes out through collect() and back in through apply(). Functions ending
 * in _data supply the rows that the test of the same name fetches. The last test carries edited
 * pages from one application window to another, so it relies on both directions agreeing.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <engine/error.h>

#include "app_fixture.h"
#include "editors/page_editor.h"
#include "editors/row_list_editor.h"
#include "test_support_fixture.h"

using namespace qingshu;
using engine::json;
using qingshu::test::find_widget_or_fail;

Q_DECLARE_METATYPE(json)

namespace {

json parse(const char* text) { return json::parse(text); }

// The page's editors top to bottom: "a+b" for a pair row, "a+" for a lone half, "a" at full width.
QString layout_of(const PageEditor& page) {
  QStringList rows;
  QWidget* last_pair = nullptr;
  for (BlockEditor* editor : page.blocks()) {
    // BlockEditor is reached as an interface here, so the object name has to come from a cast to
    // its QWidget side.
    auto* widget = dynamic_cast<QWidget*>(editor);
    QWidget* pair = widget;
    while (pair && pair->objectName() != "pair" && pair != &page) pair = pair->parentWidget();
    // The climb ends at the nearest "pair" container or at the page; reaching the page means the
    // editor has a full row to itself.
    if (pair == &page) pair = nullptr;
    if (pair && pair == last_pair) {
      // Same container as the editor before: the row already reads "a+", and adding "b" makes
      // "a+b". Only neighbours in blocks() can join this way.
      rows.last() += widget->objectName();
    } else {
      rows << widget->objectName() + (pair ? "+" : "");
    }
    last_pair = pair;
  }
  return rows.join("; ");
}

// A block from "id:kind" or "id:kind:rule type".
engine::SchemaBlock block_of(const QString& shorthand) {
  // The colon is required, since fields[1] is read unconditionally. "v:" gives an empty kind and
  // no rule; "u:zzz:metric" gives kind zzz with rule type metric.
  const QStringList fields = shorthand.split(':');
  engine::SchemaBlock block;
  block.id = fields[0].toStdString();
  block.title = "标题" + block.id;
  block.kind = fields[1].toStdString();
  if (fields.size() > 2) block.rule = json{{"type", fields[2].toStdString()}};
  return block;
}

// The page id is fixed at "p", which is why the tests look up boxes such as "p:tol_min".
engine::SchemaPage page_of(const QStringList& shorthands) {
  engine::SchemaPage page{"p", "页", {}};
  for (const QString& shorthand : shorthands) page.blocks.push_back(block_of(shorthand));
  return page;
}

// Widgets in different cells have different parents; mapping to the root's coordinates makes their
// positions comparable.
QPoint at(QWidget* root, const QString& name) {
  return find_widget_or_fail(root, name)->mapTo(root, QPoint());
}

// Changes every kind of control on a page so that a round trip has something to carry.
void edit_everything(PageEditor* page) {
  // One counter runs through both loops, so neighbouring controls get different values.
  int n = 0;
  for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
    if (n++ % 3 == 0) box->click();
  }
  for (QLineEdit* entry : page->findChildren<QLineEdit*>()) {
    // Tolerance boxes get 0, 1 or 2, because collect() throws on text that is not a whole number.
    // Other entries get two digits with spaces around them, such as " 14 ".
    const bool bound =
        entry->objectName().endsWith(":tol_min") || entry->objectName().endsWith(":tol_max");
    entry->setText(bound ? QString::number(n++ % 3) : QStringLiteral(" 1%1 ").arg(n++ % 10));
  }
  for (QRadioButton* kill : page->findChildren<QRadioButton*>(QRegularExpression(":kill$")))
    kill->click();
  // The added row copies the first one, so each list must already have a row.
  for (RowListEditor* list : page->findChildren<RowListEditor*>())
    list->add_row(list->collect()[0]);
}

}  // namespace

class TestPageEditor : public QObject {
  Q_OBJECT
 private slots:
  void schema_pages_group_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("records");
    QTest::newRow("common")
        << 0
        << "pos_digit; size_ratio+odd_ratio; prime_ratio+ac; dan+shama; tail_keep+tail_kill; "
           "span_keep+span_kill; mx+mid; mn+group_keep; group_kill+"
        << 21;
    QTest::newRow("sum")
        << 1
        << "sum+ht; hu+tu; hd+hdu; td+hp; hpu+tp; odd_sum+even_sum; big_sum+small_sum; "
           "prime_sum+comp_sum"
        << 16;
    QTest::newRow("shape") << 2 << "bms+road; dx+jo; zh+yy; zq+shape6; trend+" << 9;
    // Records can outnumber editors: pos2 yields three (pos2-ht, pos2-hu, pos2-tu), any2 and split
    // one each, which makes 5.
    QTest::newRow("pair") << 3 << "pos2; any2+split" << 5;
    QTest::newRow("break") << 4 << "break-" << 1;
    QTest::newRow("danmatch") << 5 << "dan-" << 1;
    QTest::newRow("fushi") << 6 << "fushi-; kill_fushi-" << 2;
  }

  void schema_pages_group() {
    QFETCH(int, index);
    QFETCH(QString, layout);
    QFETCH(int, records);
    const engine::ConditionSchema& schema = engine::schema();
    // Checked before indexing; a failed QCOMPARE leaves the test, so pages[index] is not reached
    // with a shorter schema.
    QCOMPARE(schema.pages.size(), std::size_t{8});
    QWidget parent;
    auto* page = new PageEditor(&parent, schema.pages[index]);
    QCOMPARE(layout_of(*page), layout);
    const json payload = page->collect();
    QCOMPARE(payload["rules"].size(), static_cast<std::size_t>(records));
    QCOMPARE(payload["id"], json(schema.pages[index].id));
    // Untouched, only the row lists' rows are active.
    const std::set<std::string> rows = {"break", "dan_count", "fushi", "kill_fushi"};
    for (const auto& record : payload["rules"])
      QCOMPARE(record["active"], json(rows.count(record["type"]) > 0));
  }

  void half_width_grids_and_equal_halves() {
    const engine::ConditionSchema& schema = engine::schema();
    QWidget window;
    auto* page = new PageEditor(&window, schema.pages[1]);
    auto* shape = new PageEditor(&window, schema.pages[2]);
    auto* column = new QHBoxLayout(&window);
    column->addWidget(page);
    column->addWidget(shape);
    // Two pages side by side in 1800 pixels, so that a pair's half has a realistic width.
    // Positions mean nothing until the window is shown and its layouts have run.
    window.resize(1800, 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 0-27 in half a row: 4 columns; three-character patterns: 2.
    QTRY_COMPARE(at(page, "sum:4").x(), at(page, "sum:0").x());
    QVERIFY(at(page, "sum:3").x() > at(page, "sum:2").x());
    QVERIFY(at(shape, "bms:332").x() > at(shape, "bms:333").x());
    QCOMPARE(at(shape, "bms:331").x(), at(shape, "bms:333").x());
    QCOMPARE(at(shape, "trend:ping").x(), at(shape, "trend:tu").x());
    const auto cells = page->findChildren<QWidget*>("cell");
    // The sum page has eight pair rows of two halves each.
    QCOMPARE(cells.size(), 16);
    QCOMPARE(cells[0]->width(), cells[1]->width());
    const auto shape_cells = shape->findChildren<QWidget*>("cell");
    // The last row of the shape page holds trend alone; a lone half must keep the half width and
    // not stretch across the row.
    QCOMPARE(shape_cells.last()->width(), shape_cells.first()->width());
  }

  void synthetic_pages_data() {
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("no blocks") << QStringList{} << "" << QStringList{};
    // any2 and split are named after their kind, not after the ids "c" and "d", in the layout and
    // in the records alike.
    QTest::newRow("five pairable")
        << QStringList{"a:checks", "b:text", "c:any2", "d:split", "e:checks"}
        << "a+b; any2+split; e+" << QStringList{"a", "b", "any2", "split", "e"};
    // Neighbouring pos_keep blocks merge into one full-width pos_digit editor but still give a
    // record each, under their own ids.
    QTest::newRow("keep without kill")
        << QStringList{"k0:text:pos_keep", "k1:text:pos_keep", "t:text:dan"} << "pos_digit; t+"
        << QStringList{"k0", "k1", "t"};
    // Without a pos_keep before it, a pos_kill block is paired like an ordinary text block.
    QTest::newRow("kill not after keep")
        << QStringList{"x:checks", "k:text:pos_kill", "k2:text:pos_kill"} << "x+k; k2+"
        << QStringList{"x", "k", "k2"};
    // A full-width block ends the run: a and c stay lone halves and are not paired across pos2.
    QTest::newRow("a run broken by a full-width block")
        << QStringList{"a:checks", "p:pos2", "c:checks"} << "a+; pos2; c+"
        << QStringList{"a", "pos2-ht", "pos2-hu", "pos2-tu", "c"};
    QTest::newRow("unknown kind at full width")
        << QStringList{"u:zzz:metric", "v:"} << "u; v" << QStringList{"u", "v"};
  }

  void synthetic_pages() {
    QFETCH(QStringList, blocks);
    QFETCH(QString, layout);
    QFETCH(QStringList, ids);
    QWidget parent;
    // Declared after its parent, so it is destroyed first and detaches itself; in the other order
    // the parent would delete an object on the stack.
    PageEditor page(&parent, page_of(blocks));
    QCOMPARE(layout_of(page), layout);
    QStringList collected;
    const json payload = page.collect();
    for (const auto& record : payload["rules"]) collected << QString::fromStdString(record["id"]);
    QCOMPARE(collected, ids);
  }

  void unknown_kind_record() {
    QWidget parent;
    engine::SchemaBlock block = block_of("u:zzz:metric");
    block.hint = "说明";
    PageEditor page(&parent, engine::SchemaPage{"p", "页", {block}});
    // Comparing dumps fixes key order as well as values. The record's type comes from the rule,
    // not from the unknown kind, and the hint stays out of it.
    QCOMPARE(
        page.collect()["rules"].dump(),
        parse(
            R"([{"type":"metric","id":"u","title":"标题u","active":false,"soft":false,"values":[]}])")
            .dump());
    QVERIFY(parent.findChild<QPushButton*>("u:all"));
  }

  void head_line_defaults_and_loading() {
    QWidget parent;
    PageEditor page(&parent, page_of({"a:text:dan"}));
    json payload = page.collect();
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) keys.push_back(item.key());
    QCOMPARE(keys, (std::vector<std::string>{"id", "title", "enabled", "join_global", "tol_min",
                                             "tol_max", "rules"}));
    QCOMPARE(payload["enabled"], json(true));
    QCOMPARE(payload["join_global"], json(true));
    QCOMPARE(payload["tol_min"], json(0));
    // JSON numbers compare equal across integer and floating types, so 0.0 would pass the line
    // above; the type needs its own check.
    QVERIFY(payload["tol_min"].is_number_integer());
    // Loading is lenient: 0 becomes false, the string "2" becomes 2, and a rule whose id matches
    // no editor is skipped.
    page.apply(parse(R"({"enabled":false,"join_global":0,"tol_min":"2","tol_max":3,
                         "rules":[{"id":"nobody","text":"x"},{"id":"a","text":"7"}]})"));
    payload = page.collect();
    QCOMPARE(payload["enabled"], json(false));
    QCOMPARE(payload["join_global"], json(false));
    QCOMPARE(payload["tol_min"], json(2));
    QCOMPARE(payload["tol_max"], json(3));
    QCOMPARE(payload["rules"][0]["text"], json("7"));
    // Absent keys give the defaults; the editors keep what they show.
    page.apply(parse(R"({"tol_min":1})"));
    payload = page.collect();
    QCOMPARE(payload["enabled"], json(true));
    QCOMPARE(payload["tol_max"], json(0));
    QCOMPARE(parent.findChild<QLineEdit*>("p:tol_max")->text(), QString("0"));
    QCOMPARE(payload["rules"][0]["text"], json("7"));
    // A value that is not an object is ignored altogether: tol_min stays 1 and doesn't fall back
    // to 0.
    page.apply(json("not a page"));
    QCOMPARE(page.collect()["tol_min"], json(1));
  }

  void tolerance_texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    // An empty box counts as 0, but a box with only spaces is an error, although spaces around a
    // number are accepted.
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("spaces around") << " 2 " << true << 2;
    QTest::newRow("minus") << "-1" << true << -1;
    QTest::newRow("plus") << "+4" << true << 4;
    QTest::newRow("full-width digit") << "３" << true << 3;
    QTest::newRow("only spaces") << "   " << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("letter") << "a" << false << 0;
  }

  void tolerance_texts() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // One bound at a time on a fresh page: the other keeps its default, so an error can only come
    // from the text under test.
    for (const char* bound : {"p:tol_min", "p:tol_max"}) {
      QWidget parent;
      PageEditor page(&parent, page_of({}));
      parent.findChild<QLineEdit*>(bound)->setText(text);
      try {
        const json payload = page.collect();
        QVERIFY(ok);
        // substr(2) drops the "p:" and leaves the payload key, such as tol_min.
        QCOMPARE(payload[std::string(bound).substr(2)], json(value));
      } catch (const engine::EngineError& error) {
        // Throwing is right only for rows marked not ok, and the message must quote the text as it
        // was typed.
        QVERIFY2(!ok, error.what());
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains("本页容错") && message.contains(text), error.what());
      }
    }
  }

  void whole_window_round_trip() {
    std::vector<json> saved;
    {
      // This window is gone before the second one opens, so the edits can reach the second only
      // through the saved JSON.
      test::AppFixture fx;
      QVERIFY(fx.app());
      const auto& pages = fx.app()->pages();
      QCOMPARE(pages.size(), std::size_t{8});
      for (PageEditor* page : pages) {
        edit_everything(page);
        saved.push_back(page->collect());
      }
    }
    test::AppFixture fx;
    QVERIFY(fx.app());
    const auto& pages = fx.app()->pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const json fresh = pages[i]->collect();
      pages[i]->apply(saved[i]);
      // Shows that the edits changed each page; otherwise an apply() that did nothing would pass
      // the comparison below.
      QVERIFY(fresh != saved[i]);
      QCOMPARE(pages[i]->collect().dump(1), saved[i].dump(1));
    }
  }
};

QTEST_MAIN(TestPageEditor)
#include "test_page_editor.moc"
