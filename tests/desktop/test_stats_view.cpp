// 遗漏统计 in the 开奖历史 tab: the figures of a small history, sorting, and options
// turned into conditions with 保留所选 and 排除所选.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <engine/evaluate.h>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "tabs/stats_view.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::import_draws;

namespace {

// Looked up anew on each call, so it stays right after the window has been restarted.
QTableView* table(const AppFixture& fx) { return fx.find<QTableView>("stats_table"); }

// Opens the statistics page and shows the block titled `title`.
void show_block(const AppFixture& fx, const QString& title) {
  // The page is opened first, since widgets on a hidden page would fail the visibility checks. A
  // failing QVERIFY2 here leaves only this helper; the calling test runs on.
  qingshu::test::show_analysis(fx, QStringLiteral("stats_part"));
  auto* chooser = fx.find<QComboBox>("stats_block");
  const int at = chooser->findText(title);
  QVERIFY2(at >= 0, qPrintable(title));
  chooser->setCurrentIndex(at);
}

// One string per row in the order now shown, cells joined by "|", so sorting and the chosen block
// both change it.
QStringList rows(const AppFixture& fx) { return qingshu::test::shown_rows(table(fx)->model()); }

// Selects the rows whose 选项 is one of `labels`.
void select(const AppFixture& fx, const QStringList& labels) {
  QTableView* view = table(fx);
  // Drops the previous choice, since the rows below are added to the selection one at a time.
  view->clearSelection();
  const QAbstractItemModel* model = view->model();
  int found = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    if (!labels.contains(model->index(row, 0).data().toString())) continue;
    view->selectionModel()->select(model->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ++found;
  }
  // A misspelt label would otherwise just select less and make the later checks mislead.
  QCOMPARE(found, labels.size());
}

QString status(const AppFixture& fx) { return fx.find<QLabel>("status")->text(); }

bool checked(const AppFixture& fx, const char* name) {
  return fx.find<QCheckBox>(name)->isChecked();
}

QString entry(const AppFixture& fx, const char* name) { return fx.find<QLineEdit>(name)->text(); }

// Starts the window again with the conditions it has at first start.
void restart_with_default_conditions(AppFixture& fx) {
  // Stops first so that the running window cannot write the session again after it is removed.
  // QFile::remove fails on a missing file, so this also requires that a session was saved. Widget
  // pointers taken earlier belong to the old window.
  fx.stop();
  QVERIFY(QFile::remove(session_path()));
  fx.start();
}

// Runs the engine on the conditions read from the window, so the count shows what the conditions
// do and does not depend on any displayed result.
long long shrink_count(const AppFixture& fx) {
  return engine::evaluate(fx.app()->collect_shrink()).count;
}

}  // namespace

class TestStatsView : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function. A test that expects errors must take them itself;
  // one left over fails here, with its text in the message.
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void figures_of_a_small_history_follow_the_history() {
    AppFixture fx;
    show_block(fx, QStringLiteral("百位"));
    QVERIFY(fx.find<QLabel>("stats_count")->text().startsWith(QStringLiteral("还没有开奖历史")));
    import_draws(fx,
                 QStringLiteral("2026001 123\n2026002 456\n2026003 189\n2026004 100\n2026005 777"));
    QVERIFY(!fx.find<QLabel>("stats_count")->isVisible());
    auto* covered = fx.find<QLabel>("stats_covered");
    QCOMPARE(covered->text(), QStringLiteral("统计 2026001–2026005 共 5 期。"));
    // The layout settles in the event loop, so this is polled. A width of at least the size hint
    // means the sentence is not cut off.
    QTRY_VERIFY(covered->isVisible() && covered->width() >= covered->sizeHint().width());
    QCOMPARE(model_header(fx), QStringLiteral("选项|注数|出现|当前遗漏|最大遗漏|平均遗漏|欲出几率|"
                                              "当前连出|最大连出|冷热"));
    const QStringList shown = rows(fx);
    QCOMPARE(shown.size(), 10);
    // The hundreds digits are 1, 4, 1, 1, 7, so 1 came up 3 times and is missing for 1 draw. The
    // average gap is the 2 draws without it over 3 + 1 gaps, 0.50, and the next column is current
    // over average, 1 / 0.50 = 2.00. The longest run is 2.
    QCOMPARE(shown[1], QStringLiteral("1|100|3|1|1|0.50|2.00|0|2|热"));
    QCOMPARE(shown[7], QStringLiteral("7|100|1|0|4|2.00|0.00|1|1|温"));
    // A digit that never came up has one gap of all 5 draws, so the average is 5 / 1 = 5.00 and
    // the ratio 5 / 5 = 1.00.
    QCOMPARE(shown[9], QStringLiteral("9|100|0|5|5|5.00|1.00|0|0|温"));

    // The window cuts the history; empty means all.
    fx.find<QLineEdit>("stats_n")->setText(QStringLiteral("2"));
    // Only 100 and 777 are left: one hit, one miss, and an average gap of 1 / 2 = 0.50.
    QCOMPARE(rows(fx)[1], QStringLiteral("1|100|1|1|1|0.50|2.00|0|1|热"));
    fx.find<QLineEdit>("stats_n")->setText(QStringLiteral("x"));
    QVERIFY(fx.find<QLabel>("stats_count")->text().startsWith(QStringLiteral("「统计期数」")));
    // Input that is not a number is reported, and the table keeps the figures of the last valid
    // window.
    QCOMPARE(rows(fx)[1], QStringLiteral("1|100|1|1|1|0.50|2.00|0|1|热"));
    fx.find<QLineEdit>("stats_n")->clear();
    QCOMPARE(rows(fx)[1], shown[1]);

    // Another block, and the history cleared.
    show_block(fx, QStringLiteral("形态"));
    // The draws are three 组六, then 组三, then 豹子. So 组六 is missing for 2 draws with an average of 2
    // / 4 = 0.50, which gives 4.00. The second column adds up to 10 + 270 + 720 = 1000.
    QCOMPARE(rows(fx),
             (QStringList{"豹子|10|1|0|4|2.00|0.00|1|1|热", "组三|270|1|1|3|2.00|0.50|0|1|温",
                          "组六|720|3|2|2|0.50|4.00|0|3|温"}));
    // The answer to the confirmation has to be set before the button is pressed; the recorded
    // question is then dropped.
    Dialogs::set_next_answer(true);
    fx.press("clear_history");
    Dialogs::take_questions();
    QVERIFY(fx.find<QLabel>("stats_count")->text().startsWith(QStringLiteral("还没有开奖历史")));
    // With no draws the average gap is 0.00, and the ratio, which would divide by it, is shown as
    // a dash.
    QCOMPARE(rows(fx)[0], QStringLiteral("豹子|10|0|0|0|0.00|—|0|0|温"));
  }

  void a_sentence_says_which_draws_are_counted() {
    AppFixture fx;
    show_block(fx, QStringLiteral("百位"));
    auto* covered = fx.find<QLabel>("stats_covered");
    QVERIFY(!covered->isVisible());
    import_draws(fx, QStringLiteral("2026001 123\n2026002 456\n2026003 189"));
    QCOMPARE(covered->text(), QStringLiteral("统计 2026001–2026003 共 3 期。"));
    fx.find<QLineEdit>("stats_n")->setText(QStringLiteral("2"));
    // The window counts from the newest draw backwards, so the first period in the sentence moves
    // on and the last stays.
    QCOMPARE(covered->text(), QStringLiteral("统计 2026002–2026003 共 2 期。"));
    // A newer period is known (a 试机号's), and the figures lack it.
    auto* view = fx.app()->findChild<StatsView*>(QStringLiteral("stats_part"));
    view->set_newest_known(std::string("2026004"));
    QCOMPARE(covered->text(),
             QStringLiteral("统计 2026002–2026003 共 2 期，未含最新一期 2026004，请先在线更新。"));
    // The longer sentence may wrap, so the label must be at least as high as its text needs at its
    // present width.
    QTRY_VERIFY(covered->isVisible() &&
                covered->height() >= covered->heightForWidth(covered->width()));
    // A newest period equal to the last counted draw leaves nothing to warn about, so the addition
    // goes away.
    view->set_newest_known(std::string("2026003"));
    QCOMPARE(covered->text(), QStringLiteral("统计 2026002–2026003 共 2 期。"));
  }

  void every_column_sorts_and_the_option_column_restores_the_order() {
    AppFixture fx;
    import_draws(fx,
                 QStringLiteral("2026001 123\n2026002 456\n2026003 189\n2026004 100\n2026005 777"));
    show_block(fx, QStringLiteral("百位"));
    QTableView* view = table(fx);
    const QStringList in_order = rows(fx);
    // Starts at 1 because column 0 is the option itself, whose order is checked through the whole
    // table afterwards.
    for (int column = 1; column < view->model()->columnCount(); ++column) {
      view->sortByColumn(column, Qt::DescendingOrder);
      for (int row = 1; row < view->model()->rowCount(); ++row) {
        // Compares the numbers behind the cells, since as text "75" would sort above "100". Equal
        // neighbours are allowed.
        QVERIFY(view->model()->index(row - 1, column).data(Qt::UserRole).toDouble() >=
                view->model()->index(row, column).data(Qt::UserRole).toDouble());
      }
    }
    view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(rows(fx), in_order);
  }

  void kept_and_excluded_options_reach_their_conditions() {
    AppFixture fx;
    import_draws(fx, QStringLiteral("2026001 123\n2026002 456"));

    // 和值 starts all checked: 排除 unchecks, and the shrink leaves those sums out.
    show_block(fx, QStringLiteral("和值"));
    select(fx, {QStringLiteral("13"), QStringLiteral("14")});
    fx.press("stats_exclude");
    QCOMPARE(status(fx), QStringLiteral("和值：已排除 13 14（和值设定）"));
    QVERIFY(!checked(fx, "sum:13") && !checked(fx, "sum:14") && checked(fx, "sum:12"));
    // The sums 13 and 14 can each be made by 75 of the 1000 numbers, so 850 are left.
    QCOMPARE(shrink_count(fx), 1000 - 75 - 75);
    // 保留 leaves only the chosen ones.
    select(fx, {QStringLiteral("12")});
    fx.press("stats_keep");
    // The earlier exclusion is replaced, not added to: just the 73 numbers with sum 12 remain.
    QCOMPARE(shrink_count(fx), 73);

    // 大小数比 starts unchecked: 保留 checks.
    show_block(fx, QStringLiteral("大小数比"));
    select(fx, {QStringLiteral("2:1")});
    fx.press("stats_keep");
    QCOMPARE(status(fx), QStringLiteral("大小数比：已保留 2:1（常规条件）"));
    QVERIFY(checked(fx, "size_ratio:2:1"));
    // AC值 with nothing checked: 排除 checks the others, and says so.
    show_block(fx, QStringLiteral("AC值"));
    select(fx, {QStringLiteral("1")});
    fx.press("stats_exclude");
    QVERIFY2(status(fx).startsWith(QStringLiteral("AC值：已排除 1（常规条件）；原来一项都没勾")),
             qPrintable(status(fx)));
    QVERIFY(!checked(fx, "ac:1") && checked(fx, "ac:2") && checked(fx, "ac:3"));
    // 定合尾: 排除 goes to 杀合尾.
    show_block(fx, QStringLiteral("定合尾"));
    select(fx, {QStringLiteral("3")});
    fx.press("stats_exclude");
    QCOMPARE(status(fx), QStringLiteral("定合尾：已排除 3（杀合尾）"));
    QVERIFY(checked(fx, "tail_kill:3") && !checked(fx, "tail_keep:3"));
    // The sentence stays in the view with 转到缩水, which shows the page changed.
    auto* chosen = fx.find<QLabel>("stats_chosen");
    QCOMPARE(chosen->text(), status(fx));
    // The label's accessible name must follow its text, so that a screen reader reads the new
    // sentence.
    QCOMPARE(QAccessible::queryAccessibleInterface(chosen)->text(QAccessible::Name), status(fx));
    QTRY_VERIFY(chosen->isVisible() && chosen->height() >= chosen->heightForWidth(chosen->width()));
    fx.press("stats_go_shrink");
    QVERIFY(fx.find<QAbstractButton>("area_shrink")->isChecked());
    QVERIFY(fx.find<QWidget>("tail_kill:3")->isVisible());
    // The label belongs to the statistics page and disappears with it when the shrink area opens.
    QVERIFY(!chosen->isVisible());

    // A place: 保留 to its 定胆, 排除 to its 杀码, each digit once.
    restart_with_default_conditions(fx);
    show_block(fx, QStringLiteral("百位"));
    select(fx, {QStringLiteral("1"), QStringLiteral("2")});
    fx.press("stats_keep");
    QCOMPARE(status(fx), QStringLiteral("百位：已保留 1 2（百位定胆）"));
    QCOMPARE(entry(fx, "dan_bai"), QStringLiteral("12"));
    select(fx, {QStringLiteral("2"), QStringLiteral("3")});
    fx.press("stats_keep");
    // The new digits are joined with those already in the entry: 12 and 2 3 give 123, without a
    // second 2.
    QCOMPARE(entry(fx, "dan_bai"), QStringLiteral("123"));
    select(fx, {QStringLiteral("3")});
    fx.press("stats_exclude");
    QCOMPARE(entry(fx, "kill_bai"), QStringLiteral("3"));
    // The hundreds digit must be 1, 2 or 3 and must not be 3, which leaves 2 x 100 numbers.
    QCOMPARE(shrink_count(fx), 200);

    // 号码分布: 保留 to 胆码, 排除 to 杀码; a change that keeps nothing is made and said.
    show_block(fx, QStringLiteral("号码分布"));
    select(fx, {QStringLiteral("0")});
    fx.press("stats_exclude");
    QCOMPARE(entry(fx, "shama"), QStringLiteral("0"));
    select(fx,
           {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")});
    fx.press("stats_keep");
    QCOMPARE(entry(fx, "dan"), QStringLiteral("4567"));
    QVERIFY2(status(fx).endsWith(QStringLiteral("一注也不留")), qPrintable(status(fx)));
    // The hundreds place is still held to 1 or 2, so at most two of the four digits could appear.
    // The change is applied even so; only one that alters nothing is refused.
    QCOMPARE(shrink_count(fx), 0);

    // 形态 goes to 组选形态, 组六 standing for 顺子, 半顺 and 杂六.
    restart_with_default_conditions(fx);
    show_block(fx, QStringLiteral("形态"));
    select(fx, {QStringLiteral("组六")});
    fx.press("stats_exclude");
    QCOMPARE(status(fx), QStringLiteral("形态：已排除 组六（组选形态）"));
    QVERIFY(!checked(fx, "shape6:shun") && !checked(fx, "shape6:ban") && !checked(fx, "shape6:za"));
    // All 720 numbers with three different digits are gone: 1000 - 720 = 280.
    QCOMPARE(shrink_count(fx), 280);
    // The statistics stay in view.
    QVERIFY(fx.find<QAbstractButton>("area_analysis")->isChecked());
    QVERIFY(table(fx)->isVisible());
  }

  void a_choice_that_changes_nothing_is_refused() {
    AppFixture fx;
    import_draws(fx, QStringLiteral("2026001 123"));
    show_block(fx, QStringLiteral("和值"));
    const engine::json before = fx.app()->collect_shrink();
    const QString said = status(fx);
    // Nothing selected, and 保留 on a block that keeps everything already.
    fx.press("stats_keep");
    QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("请先在表里选中")), qPrintable(errors[0]));
    select(fx, {QStringLiteral("6")});
    fx.press("stats_exclude");
    const engine::json excluded = fx.app()->collect_shrink();
    // The row is still selected, so the same press now asks for what is already set. The single
    // error taken below also shows that the first press raised none.
    fx.press("stats_exclude");
    errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0],
             QStringLiteral("和值：所选的 6 在「和值设定」里已经是这样，条件没有改动。"));
    // The refused press must leave the collected conditions exactly as the first one made them.
    QCOMPARE(fx.app()->collect_shrink(), excluded);
    QVERIFY(excluded != before);
    QVERIFY(status(fx) != said);
  }

 private:
  // Reads the headings in column order, joined like the rows. It is a plain private function, not
  // a slot, so Qt Test does not run it as a test.
  static QString model_header(const AppFixture& fx) {
    const QAbstractItemModel* model = table(fx)->model();
    QStringList out;
    for (int column = 0; column < model->columnCount(); ++column)
      out << model->headerData(column, Qt::Horizontal).toString();
    return out.join(QLatin1Char('|'));
  }
};

QTEST_MAIN(TestStatsView)
#include "test_stats_view.moc"
