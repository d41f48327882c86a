#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "files/conditions_file.h"
#include "tabs/history_tab.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"

using namespace qingshu;
using qingshu::test::AppFixture;

namespace {

// Shows the 关系设定 page.
void show_relation_page(const AppFixture& fx) {
  auto* notebook = fx.find<QTabWidget>("notebook");
  for (int i = 0; i < notebook->count(); ++i) {
    if (notebook->tabText(i) == QStringLiteral("关系设定")) notebook->setCurrentIndex(i);
  }
  QTRY_VERIFY(fx.find<QWidget>("relation_trial")->isVisible());
}

// Leaves only `value` ticked in a 关系设定 block.
void keep_only(const AppFixture& fx, const QString& block, const QString& value) {
  for (int option = 0; option <= 3; ++option) {
    auto* box = fx.find<QAbstractButton>(block + ':' + QString::number(option));
    if (box->isChecked() != (QString::number(option) == value)) {
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
  }
}

bool shown_whole(const QLabel* label) {
  return label->isVisible() && !label->text().isEmpty() &&
         label->width() >= label->minimumSizeHint().width();
}

}  // namespace

class TestRelation : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { Dialogs::take_errors(); }

  // The option bar says what 关系设定 measures against: the newest draw and the 试机号 typed
  // on the page or in 开奖分析, which are one entry. The live count follows both.
  void the_reference_follows_the_history_and_the_typed_trial() {
    AppFixture fx;
    test::import_draws(fx, QStringLiteral("2026341 123\n2026342 409\n"));
    auto* line = fx.find<QLabel>("reference_line");
    QTRY_COMPARE(line->text(), QStringLiteral("参照：上期 2026342 期 409；没有本期试机号"));
    QTRY_VERIFY(shown_whole(line));

    show_relation_page(fx);
    test::set_entry(fx, QStringLiteral("relation_trial"), QStringLiteral("123"));
    QCOMPARE(fx.text("trial_number"), QStringLiteral("123"));
    QCOMPARE(line->text(), QStringLiteral("参照：上期 2026342 期 409；试机号 123"));
    QVERIFY(!fx.find<QLabel>("relation_note")->isVisible());

    // 试机号同号 3: the six orders of 1, 2 and 3.
    keep_only(fx, QStringLiteral("trial_same"), QStringLiteral("3"));
    QTRY_COMPARE(fx.text("live_count"), QStringLiteral("预计 6 注（12 元）"));
    // 上期同号 3 as well: none of them shares three digits with 409.
    keep_only(fx, QStringLiteral("prev_same"), QStringLiteral("3"));
    QTRY_COMPARE(fx.text("live_count"), QStringLiteral("预计 0 注（0 元）"));
    keep_only(fx, QStringLiteral("prev_same"), QStringLiteral("0"));
    QTRY_COMPARE(fx.text("live_count"), QStringLiteral("预计 6 注（12 元）"));

    // Typed in 开奖分析, it is typed on the page.
    fx.set_text(QStringLiteral("trial_number"), QStringLiteral("455"));
    QCOMPARE(fx.text("relation_trial"), QStringLiteral("455"));
    QTRY_COMPARE(fx.text("live_count"), QStringLiteral("预计 0 注（0 元）"));

    // An import moves 上期 on.
    test::import_draws(fx, QStringLiteral("2026343 555"));
    QTRY_VERIFY(line->text().startsWith(QStringLiteral("参照：上期 2026343 期 555；")));
  }

  // Without the 试机号 a condition needs, the count and the shrink say which, and nothing is
  // shrunk; the conditions are still kept as the session, without any reference.
  void a_missing_reference_is_said_and_the_session_is_kept() {
    AppFixture fx;
    test::import_draws(fx, QStringLiteral("2026341 123\n2026342 409\n"));
    show_relation_page(fx);
    keep_only(fx, QStringLiteral("trial_same"), QStringLiteral("3"));
    const QString missing =
        QStringLiteral("「关系设定」的「试机号同号」要用本期试机号，现在没有。");
    QTRY_COMPARE(fx.text("live_count"), QStringLiteral("条件有误：") + missing);
    fx.press(QStringLiteral("run_shrink"));
    QCOMPARE(Dialogs::take_errors(), QStringList{missing});

    fx.window()->close();
    const QByteArray session = test::read_bytes(session_path());
    QVERIFY(session.contains("trial_same"));
    QVERIFY(!session.contains("reference"));
    QVERIFY(fx.start() != nullptr);
    show_relation_page(fx);
    QVERIFY(fx.find<QAbstractButton>("trial_same:3")->isChecked());
    QVERIFY(!fx.find<QAbstractButton>("trial_same:0")->isChecked());
  }

  // A number that was drawn is checked against its own draw's 试机号 and the draw before it.
  void a_drawn_number_is_checked_against_its_own_draw() {
    AppFixture fx;
    test::import_draws(fx, QStringLiteral("2026341 123 试机号 321\n2026342 409\n"));
    show_relation_page(fx);
    test::set_entry(fx, QStringLiteral("relation_trial"), QStringLiteral("789"));
    keep_only(fx, QStringLiteral("trial_same"), QStringLiteral("3"));
    fx.set_text(QStringLiteral("prize"), QStringLiteral("123"));
    fx.press(QStringLiteral("run_shrink"));
    QTRY_COMPARE(fx.text("verify_label"), QStringLiteral("开奖号 123 还在结果里。"));
    // 409 had no 试机号 of its own: its check leaves 试机号同号 out.
    fx.set_text(QStringLiteral("prize"), QStringLiteral("409"));
    fx.press(QStringLiteral("run_shrink"));
    QTRY_COMPARE(fx.text("verify_label"), QStringLiteral("开奖号 409 还在结果里。"));
    // Any other number is checked against tonight's 试机号.
    fx.set_text(QStringLiteral("prize"), QStringLiteral("987"));
    fx.press(QStringLiteral("run_shrink"));
    QTRY_COMPARE(fx.text("verify_label"), QStringLiteral("开奖号 987 还在结果里。"));
    fx.set_text(QStringLiteral("prize"), QStringLiteral("124"));
    fx.press(QStringLiteral("run_shrink"));
    QTRY_VERIFY(fx.text("verify_label").contains(QStringLiteral("试机号同号")));
  }

  // A file written before the page existed leaves the page as it is shown; a reference
  // read from a file is ignored.
  void an_old_conditions_file_leaves_the_page_alone() {
    AppFixture fx;
    test::import_draws(fx, QStringLiteral("2026342 409\n"));
    show_relation_page(fx);
    keep_only(fx, QStringLiteral("prev_place"), QStringLiteral("0"));
    engine::json old = test::max_request();
    old["reference"] = {{"trial", "111"}, {"previous", "222"}};
    fx.app()->apply_payload(old);
    QVERIFY(fx.find<QAbstractButton>("prev_place:0")->isChecked());
    QVERIFY(!fx.find<QAbstractButton>("prev_place:1")->isChecked());
    const engine::json collected = fx.app()->collect_shrink();
    QVERIFY(!collected.contains("reference"));
    QCOMPARE(fx.app()->reference(), (engine::json{{"trial", ""}, {"previous", "409"}}));
  }

  // With 排列3 the page says there is no official 试机号; a typed one still works.
  void pl3_has_no_official_trial() {
    AppFixture fx;
    show_relation_page(fx);
    qingshu::test::show_analysis(fx);
    auto* game = fx.find<QComboBox>("game");
    game->setCurrentIndex(1);
    fx.app()->show_area(0);
    auto* note = fx.find<QLabel>("relation_note");
    QTRY_VERIFY(shown_whole(note));
    QCOMPARE(note->text(), QStringLiteral("排列3 没有官方试机号"));
    test::set_entry(fx, QStringLiteral("relation_trial"), QStringLiteral("246"));
    keep_only(fx, QStringLiteral("trial_same"), QStringLiteral("3"));
    QTRY_COMPARE(fx.text("live_count"), QStringLiteral("预计 6 注（12 元）"));
  }
};

QTEST_MAIN(TestRelation)
#include "test_relation.moc"
