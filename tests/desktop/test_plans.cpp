#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "editors/page_editor.h"
#include "files/conditions_file.h"
#include "files/plans_file.h"
#include "files/window_place.h"
#include "tabs/base_tab.h"
#include "tabs/pool_row.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"
#include "window/merge_dialog.h"
#include "window/plan_dialog.h"
#include "window/result_pane.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::set_entry;

namespace {

const QString kApp = QStringLiteral("青枢号匣");

QString live(const AppFixture& fx) { return fx.text(QStringLiteral("live_count")); }

QStringList choices(const AppFixture& fx) {
  auto* combo = fx.find<QComboBox>("plan_choice");
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// The 方案 list as the dialog shows it: name and count of each row.
QStringList rows(const PlanDialog& dialog) {
  auto* table = dialog.findChild<QTableWidget*>("plan_table");
  QStringList shown;
  for (int row = 0; row < table->rowCount(); ++row) {
    shown << table->item(row, 0)->text() + '|' + table->item(row, 1)->text();
  }
  return shown;
}

void select(PlanDialog& dialog, const QString& name) {
  auto* table = dialog.findChild<QTableWidget*>("plan_table");
  const QList<QTableWidgetItem*> found = table->findItems(name, Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  table->selectRow(found.first()->row());
}

void press(QWidget* root, const char* name) {
  auto* button = root->findChild<QPushButton*>(name);
  QVERIFY2(button != nullptr, name);
  QVERIFY2(button->isEnabled(), name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// The window's conditions with `mask` as their mask, saved as the 方案 `name`.
void save_masked_plan(const AppFixture& fx, const QString& name,
                      const std::vector<std::string>& mask) {
  engine::json payload = fx.app()->collect_shrink();
  payload["mask"] = mask;
  QString error;
  QVERIFY2(save_plan(name, payload, &error), qPrintable(error));
}

// The open 方案 as data/window.json keeps it; empty when none is kept.
QString kept_plan() {
  const engine::json settings = read_window_settings(window_place_path());
  const auto plan = settings.find("plan");
  return plan != settings.end() && plan->is_string()
             ? QString::fromStdString(plan->get<std::string>())
             : QString();
}

// The first widget Tab reaches after the last one of `editor`, in the window's focus chain.
QWidget* stop_after(const AppFixture& fx, const QWidget* editor) {
  QWidget* last = nullptr;
  for (QWidget* next = fx.window()->nextInFocusChain(); next != fx.window();
       next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (editor->isAncestorOf(next)) {
      last = next;
    } else if (last != nullptr) {
      return next;
    }
  }
  return nullptr;
}

// Chooses the entry `text` of the drop-down "方案" with the keyboard, as a player does.
void choose_plan(const AppFixture& fx, const QString& text) {
  auto* combo = fx.find<QComboBox>("plan_choice");
  const int wanted = combo->findText(text);
  QVERIFY(wanted >= 0);
  combo->setFocus();
  for (int keys = 0; combo->currentIndex() != wanted && keys < combo->count(); ++keys) {
    QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
  }
  QCOMPARE(combo->currentIndex(), wanted);
}

}  // namespace

class TestPlans : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    Dialogs::take_questions();
    QCOMPARE(Dialogs::take_errors(), QStringList());
  }

  // Saved, changed, opened: opening puts every page back before the 方案's conditions go in,
  // so nothing of the 方案 shown before stays, and the title and the live count follow.
  void a_plan_is_saved_and_opened_whole() {
    AppFixture fx;
    QCOMPARE(fx.window()->windowTitle(), kApp);
    QCOMPARE(choices(fx), QStringList{QStringLiteral("（无方案）")});
    auto* combo = fx.find<QComboBox>("plan_choice");
    QCOMPARE(combo->accessibleName(), QStringLiteral("方案"));
    QVERIFY(combo->isVisible());
    {
      // An empty list says how to fill it.
      PlanDialog dialog(*fx.app());
      dialog.show();
      const auto* hint = dialog.findChild<QLabel*>("plan_empty_hint");
      QTRY_VERIFY(hint->isVisible() && hint->height() >= hint->heightForWidth(hint->width()));
      // 另存为 needs an open 方案.
      QVERIFY(!dialog.findChild<QPushButton*>("plan_save_as")->isEnabled());
    }

    PageEditor* common = fx.app()->pages()[0];
    QWidget* const first_stop_after = stop_after(fx, common);
    QVERIFY(first_stop_after != nullptr);
    const QString stop_after_page = first_stop_after->objectName();
    QTest::keyClicks(common->findChild<QLineEdit*>("dan"), "1");
    QTRY_COMPARE(live(fx), QStringLiteral("预计 271 注（542 元）"));
    // 保存方案 with no 方案 open asks for a name.
    Dialogs::set_next_fields({QStringLiteral("胆1")});
    fx.window()->findChild<QAction*>("action_save_plan")->trigger();
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 胆1"));
    QVERIFY(QFile::exists(QDir(fx.data_dir()).filePath(QStringLiteral("plans/胆1.json"))));
    QCOMPARE(kept_plan(), QStringLiteral("胆1"));

    // Changed: the title says so. A second 胆 row and a 和值 of 10 only.
    set_entry(fx, QStringLiteral("dan"), QString());
    fx.press(QStringLiteral("dan-add"));
    set_entry(fx, QStringLiteral("dan-1:text"), QStringLiteral("9"));
    PageEditor* sums = fx.app()->pages()[1];
    sums->findChild<QPushButton*>("sum:none")->click();
    sums->findChild<QCheckBox*>("sum:10")->click();
    QTRY_COMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 胆1 *"));
    const QString changed_count = live(fx);

    // Kept as a second 方案 through the dialog: that one is open now, with nothing unsaved.
    {
      PlanDialog dialog(*fx.app());
      dialog.show();
      QVERIFY(!dialog.findChild<QLabel*>("plan_empty_hint")->isVisible());
      Dialogs::set_next_fields({QStringLiteral("和值10")});
      press(&dialog, "plan_save_as");
      QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 和值10"));
      QCOMPARE(rows(dialog).size(), 2);
      // Counted while idle, with the window's count for each.
      QTRY_VERIFY(dialog.counted());
      QCOMPARE(sorted(rows(dialog)),
               sorted({QStringLiteral("和值10|") + changed_count.section(' ', 1, 1),
                       QStringLiteral("胆1|271")}));
    }
    QCOMPARE(choices(fx).first(), QStringLiteral("（无方案）"));
    QCOMPARE(sorted(choices(fx).mid(1)), sorted({QStringLiteral("和值10"), QStringLiteral("胆1")}));

    // Opening 胆1: the second row and the 和值 choice are gone, 胆 1 is back.
    choose_plan(fx, QStringLiteral("胆1"));
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 胆1"));
    QCOMPARE(fx.window()->findChild<QLineEdit*>("dan-1:text"), nullptr);
    QCOMPARE(fx.text(QStringLiteral("dan")), QStringLiteral("1"));
    QVERIFY(fx.app()->pages()[1]->findChild<QCheckBox*>("sum:11")->isChecked());
    // The new editor keeps its place for Tab: what follows its last entry is what followed
    // the first editor's.
    QWidget* const stop_now = stop_after(fx, fx.app()->pages()[0]);
    QVERIFY(stop_now != nullptr);
    QCOMPARE(stop_now->objectName(), stop_after_page);
    QTRY_COMPARE(live(fx), QStringLiteral("预计 271 注（542 元）"));
    QTRY_COMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 胆1"));
    QCOMPARE(kept_plan(), QStringLiteral("胆1"));

    // And back: the 方案 as saved.
    choose_plan(fx, QStringLiteral("和值10"));
    QTRY_COMPARE(live(fx), changed_count);
    QVERIFY(!fx.app()->pages()[1]->findChild<QCheckBox*>("sum:11")->isChecked());
    QCOMPARE(fx.text(QStringLiteral("dan-1:text")), QStringLiteral("9"));

    // "（无方案）" leaves the 方案; the conditions stay.
    choose_plan(fx, QStringLiteral("（无方案）"));
    QCOMPARE(fx.window()->windowTitle(), kApp);
    QCOMPARE(live(fx), changed_count);
    QVERIFY(!test::read_bytes(window_place_path()).contains("\"plan\""));
    QCOMPARE(Dialogs::take_questions().size(), 2);  // the names asked, no other question
  }

  void names_are_checked_and_deleted_plans_come_back() {
    AppFixture fx;
    save_masked_plan(fx, QStringLiteral("甲"), {"123"});
    save_masked_plan(fx, QStringLiteral("b"), {"456"});
    fx.app()->refresh_plan_choice();
    QVERIFY(fx.app()->open_plan(QStringLiteral("甲")));
    PlanDialog dialog(*fx.app());
    dialog.show();
    QCOMPARE(dialog.selected(), QStringLiteral("甲"));

    // clang-format off
    const QList<std::pair<QString, QString>> refused = {
        {QString(),              QStringLiteral("方案名不能为空。")},
        {QStringLiteral("a/b"),  QStringLiteral("方案名不能含有 \\ / : * ? \" < > | 这些字符。")},
        {QStringLiteral("a:b"),  QStringLiteral("方案名不能含有 \\ / : * ? \" < > | 这些字符。")},
        {QStringLiteral("问?"),  QStringLiteral("方案名不能含有 \\ / : * ? \" < > | 这些字符。")},
        {QStringLiteral("B"),    QStringLiteral("已有名为“B”的方案，请换一个名字。")},
    };
    // clang-format on
    for (const auto& [name, message] : refused) {
      Dialogs::set_next_fields({name});
      press(&dialog, "plan_rename");
      QCOMPARE(Dialogs::take_errors(), QStringList{message});
    }
    QCOMPARE(rows(dialog).size(), 2);
    QVERIFY(plan_exists(QStringLiteral("甲")));

    // The open 方案 renamed: the title follows.
    Dialogs::set_next_fields({QStringLiteral("乙")});
    press(&dialog, "plan_rename");
    QVERIFY(plan_exists(QStringLiteral("乙")));
    QVERIFY(!plan_exists(QStringLiteral("甲")));
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 乙"));

    // Copied, then deleted: the copy waits in deleted/ and comes back.
    Dialogs::set_next_fields({QStringLiteral("乙 副本")});
    press(&dialog, "plan_copy");
    QCOMPARE(dialog.selected(), QStringLiteral("乙 副本"));
    QCOMPARE(read_conditions_file(plan_path(QStringLiteral("乙 副本")))["mask"],
             engine::json::array({"123"}));
    QVERIFY(!dialog.findChild<QPushButton*>("plan_undo_delete")->isEnabled());
    press(&dialog, "plan_delete");
    QVERIFY(!plan_exists(QStringLiteral("乙 副本")));
    QVERIFY(QFile::exists(plans_dir() + QStringLiteral("/deleted/乙 副本.json")));
    // The open one deleted: no 方案 is open any more.
    select(dialog, QStringLiteral("乙"));
    press(&dialog, "plan_delete");
    QCOMPARE(fx.window()->windowTitle(), kApp);
    QCOMPARE(choices(fx), (QStringList{QStringLiteral("（无方案）"), QStringLiteral("b")}));

    press(&dialog, "plan_undo_delete");
    press(&dialog, "plan_undo_delete");
    QVERIFY(plan_exists(QStringLiteral("乙")));
    QVERIFY(plan_exists(QStringLiteral("乙 副本")));
    QVERIFY(!dialog.findChild<QPushButton*>("plan_undo_delete")->isEnabled());
    QCOMPARE(choices(fx).size(), 4);
    QTRY_VERIFY(dialog.counted());
    QCOMPARE(rows(dialog), (QStringList{QStringLiteral("b|1"), QStringLiteral("乙|1"),
                                        QStringLiteral("乙 副本|1")}));

    // A conditions file from elsewhere joins the list; a file that is no such file is refused.
    const QString outside = fx.path(QStringLiteral("别处.json"));
    QVERIFY(test::write_bytes(outside, QByteArray::fromStdString(conditions_file_text(
                                           fx.app()->collect_shrink(), false))));
    Dialogs::set_next_file_name(outside);
    Dialogs::set_next_fields({QStringLiteral("别处")});
    press(&dialog, "plan_add_file");
    QVERIFY(plan_exists(QStringLiteral("别处")));
    const QString junk = fx.path(QStringLiteral("junk.json"));
    QVERIFY(test::write_bytes(junk, "[1, 2"));
    Dialogs::set_next_file_name(junk);
    Dialogs::set_next_fields({QStringLiteral("junk")});
    press(&dialog, "plan_add_file");
    QCOMPARE(Dialogs::take_errors().size(), 1);
    QVERIFY(!plan_exists(QStringLiteral("junk")));

    // 新建 keeps the conditions shown as a 方案 of a new name, which is then the open one.
    Dialogs::set_next_fields({QStringLiteral("新的")});
    press(&dialog, "plan_new");
    QVERIFY(plan_exists(QStringLiteral("新的")));
    QCOMPARE(dialog.selected(), QStringLiteral("新的"));
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 新的"));

    // The numbers in names are ordered as numbers.
    save_masked_plan(fx, QStringLiteral("方案10"), {"123"});
    save_masked_plan(fx, QStringLiteral("方案2"), {"123"});
    fx.app()->refresh_plan_choice();
    const QStringList listed = choices(fx);
    QVERIFY2(listed.indexOf(QStringLiteral("方案2")) < listed.indexOf(QStringLiteral("方案10")),
             qPrintable(listed.join(QLatin1Char(','))));
  }

  // 保存 writes and closes, 不保存 closes and keeps the file, 取消 keeps the window; without
  // a 方案 nothing asks. The open 方案 is kept in window.json and opens at the next start.
  void closing_asks_about_unsaved_changes() {
    AppFixture fx;
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("1"));
    QVERIFY(fx.window()->close());
    QCOMPARE(Dialogs::take_questions(), QStringList());

    fx.start();
    Dialogs::set_next_fields({QStringLiteral("和值")});
    QVERIFY(fx.app()->save_plan());
    QCOMPARE(Dialogs::take_questions().size(), 1);  // the name
    const QByteArray saved = test::read_bytes(plan_path(QStringLiteral("和值")));
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("12"));
    QTRY_COMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 和值 *"));

    Dialogs::set_next_choice(2);
    QVERIFY(!fx.window()->close());
    QVERIFY(fx.window()->isVisible());
    QCOMPARE(Dialogs::take_questions(),
             QStringList{QStringLiteral("方案“和值”有未保存的修改。要保存吗？")});

    // Leaving the 方案 through the drop-down asks the same; 取消 keeps it open and chosen.
    auto* combo = fx.find<QComboBox>("plan_choice");
    QCOMPARE(combo->currentIndex(), 1);
    combo->setFocus();
    Dialogs::set_next_choice(2);
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(Dialogs::take_questions().size(), 1);
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 和值 *"));
    QCOMPARE(combo->currentText(), QStringLiteral("和值"));

    Dialogs::set_next_choice(1);
    QVERIFY(fx.window()->close());
    QCOMPARE(test::read_bytes(plan_path(QStringLiteral("和值"))), saved);
    QCOMPARE(kept_plan(), QStringLiteral("和值"));
    QVERIFY(!test::read_bytes(session_path()).contains("\"plan\""));

    // Opened again at the start, as saved.
    fx.start();
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 和值"));
    QCOMPARE(fx.text(QStringLiteral("dan")), QStringLiteral("1"));
    QTRY_COMPARE(live(fx), QStringLiteral("预计 271 注（542 元）"));
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("12"));
    const engine::json changed = fx.app()->collect_shrink();
    Dialogs::set_next_choice(0);
    QVERIFY(fx.window()->close());
    QCOMPARE(read_conditions_file(plan_path(QStringLiteral("和值"))), changed);
  }

  // The tickets of a result name the 方案 whose conditions gave it: saved after the shrink,
  // renamed, but not a 方案 saved or opened after the conditions changed.
  void a_result_belongs_to_the_plan_it_came_from() {
    AppFixture fx;
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("1"));
    fx.press(QStringLiteral("run_shrink"));
    const auto* pane = fx.find<ResultPane>("result_pane");
    QCOMPARE(pane->source(), QString());
    Dialogs::set_next_fields({QStringLiteral("甲")});
    fx.window()->findChild<QAction*>("action_save_plan")->trigger();
    QCOMPARE(pane->source(), QStringLiteral("甲"));

    PlanDialog dialog(*fx.app());
    dialog.show();
    select(dialog, QStringLiteral("甲"));
    Dialogs::set_next_fields({QStringLiteral("乙")});
    press(&dialog, "plan_rename");
    QCOMPARE(pane->source(), QStringLiteral("乙"));

    set_entry(fx, QStringLiteral("dan"), QStringLiteral("2"));
    QTRY_VERIFY(pane->stale());
    Dialogs::set_next_fields({QStringLiteral("丙")});
    press(&dialog, "plan_save_as");
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 丙"));
    QCOMPARE(pane->source(), QStringLiteral("乙"));
    fx.press(QStringLiteral("run_shrink"));
    QCOMPARE(pane->source(), QStringLiteral("丙"));
  }

  // A 方案 file damaged outside the program: its row says "有误" with the reason, and choosing
  // it says why it does not open and leaves the conditions and the title as they were.
  void a_damaged_plan_file_changes_nothing() {
    AppFixture fx;
    QVERIFY(QDir().mkpath(plans_dir()));
    const QByteArray junk = "{\"pages\": [ not json";
    QVERIFY(test::write_bytes(plan_path(QStringLiteral("坏")), junk));
    fx.app()->refresh_plan_choice();
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("1"));

    PlanDialog dialog(*fx.app());
    dialog.show();
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("plan_table"));
    QTRY_COMPARE(table->item(0, 1)->text(), QStringLiteral("有误"));
    QVERIFY(!table->item(0, 1)->toolTip().isEmpty());
    dialog.close();

    // Down from （无方案） reaches 坏, the one 方案; refused, the list goes back at once.
    auto* choice = fx.find<QComboBox>("plan_choice");
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Down);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("无法打开方案“坏”：")), qPrintable(errors[0]));
    QCOMPARE(fx.find<QLineEdit>("dan")->text(), QStringLiteral("1"));
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣"));
    QCOMPARE(choice->currentText(), QStringLiteral("（无方案）"));
    QCOMPARE(test::read_bytes(plan_path(QStringLiteral("坏"))), junk);
  }

  // A plans folder that cannot be written: saving, renaming and deleting are refused with the
  // reason, the 方案 on disk stay as they were, and the window does not take a 方案 it could
  // not save.
  void a_folder_that_cannot_be_written_keeps_the_plans() {
    AppFixture fx;
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("1"));
    Dialogs::set_next_fields({QStringLiteral("甲")});
    fx.window()->findChild<QAction*>("action_save_plan")->trigger();
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 甲"));
    const QByteArray kept = test::read_bytes(plan_path(QStringLiteral("甲")));
    QVERIFY(!kept.isEmpty());
    set_entry(fx, QStringLiteral("dan"), QStringLiteral("2"));
    QTRY_COMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 甲 *"));

    const test::LockedFolder folder(plans_dir());
    if (!folder.locked()) QSKIP("cannot make a folder read-only here");
    fx.window()->findChild<QAction*>("action_save_plan")->trigger();
    const QStringList save_errors = Dialogs::take_errors();
    QCOMPARE(save_errors.size(), 1);
    QVERIFY2(save_errors[0].startsWith(QStringLiteral("无法保存方案：")),
             qPrintable(save_errors[0]));
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 甲 *"));

    PlanDialog dialog(*fx.app());
    dialog.show();
    select(dialog, QStringLiteral("甲"));
    Dialogs::set_next_fields({QStringLiteral("丙")});
    press(&dialog, "plan_rename");
    QCOMPARE(Dialogs::take_errors().size(), 1);
    select(dialog, QStringLiteral("甲"));
    Dialogs::set_next_answer(true);
    press(&dialog, "plan_delete");
    (void)Dialogs::take_questions();
    QCOMPARE(Dialogs::take_errors().size(), 1);
    QCOMPARE(QDir(plans_dir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("甲.json")});
    QCOMPARE(test::read_bytes(plan_path(QStringLiteral("甲"))), kept);
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣 - 甲 *"));
  }

  // Two tiny results, 123 456 789 and 456 789 000: 996 numbers are in neither, 123 and 000 in
  // one, 456 and 789 in both.
  void merged_results_go_to_the_result_pane_or_the_base_tab() {
    AppFixture fx;
    save_masked_plan(fx, QStringLiteral("A"), {"123", "456", "789"});
    save_masked_plan(fx, QStringLiteral("B"), {"456", "789", "000"});
    save_masked_plan(fx, QStringLiteral("C"), {"555"});
    MergeDialog dialog(*fx.app());
    dialog.show();
    auto* plans = dialog.findChild<QListWidget*>("merge_plans");
    QCOMPARE(plans->count(), 3);
    QVERIFY(!dialog.findChild<QPushButton*>("merge_to_result")->isEnabled());
    plans->item(0)->setCheckState(Qt::Checked);
    plans->item(1)->setCheckState(Qt::Checked);
    auto* low = dialog.findChild<QSpinBox*>("merge_min");
    auto* high = dialog.findChild<QSpinBox*>("merge_max");
    QCOMPARE(low->value(), 2);
    QCOMPARE(high->value(), 2);
    auto* counts = dialog.findChild<QTableWidget*>("merge_counts");
    QCOMPARE(test::shown_rows(counts->model()),
             (QStringList{QStringLiteral("0|996"), QStringLiteral("1|2"), QStringLiteral("2|2")}));
    auto* summary = dialog.findChild<QLabel*>("merge_summary");
    QCOMPARE(summary->text(), QStringLiteral("合并结果：2 注（4 元），出现在 2 个结果里的号码。"));
    QTRY_VERIFY(summary->isVisible() &&
                summary->height() >= summary->heightForWidth(summary->width()));
    low->setValue(1);
    QCOMPARE(dialog.merged()->numbers.size(), std::size_t{4});

    press(&dialog, "merge_to_result");
    QCOMPARE(fx.text(QStringLiteral("count_label")), QStringLiteral("号码数：4"));
    QCOMPARE(fx.text(QStringLiteral("output")).simplified(), QStringLiteral("000 123 456 789"));
    QCOMPARE(fx.text(QStringLiteral("notes")),
             QStringLiteral("合并 A、B，出现在 1 至 2 个结果里：4 注"));
    // The tickets name the merge, not the 方案 open in the window.
    QCOMPARE(fx.app()->findChild<ResultPane*>()->source(), QStringLiteral("合并 A、B"));
    // No session is written.
    QVERIFY(!QFile::exists(session_path()));

    MergeDialog again(*fx.app());
    again.show();
    auto* list = again.findChild<QListWidget*>("merge_plans");
    for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Checked);
    QCOMPARE(test::shown_rows(again.findChild<QTableWidget*>("merge_counts")->model()),
             (QStringList{QStringLiteral("0|995"), QStringLiteral("1|3"), QStringLiteral("2|2"),
                          QStringLiteral("3|0")}));
    again.findChild<QSpinBox*>("merge_min")->setValue(1);
    press(&again, "merge_to_base");
    auto* base = fx.window()->findChild<BaseTab*>();
    QVERIFY(base != nullptr);
    QCOMPARE(base->base_pools().size(), std::size_t{1});
    QCOMPARE(base->base_pools().front()->name(), QStringLiteral("合并 A、B、C"));
    QVERIFY(base->isVisible());
  }
};

QTEST_MAIN(TestPlans)
#include "test_plans.moc"
