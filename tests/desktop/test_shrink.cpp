/*
 * Runs the shrink in the real main window and checks everything it touches: the request collected
 * from the widgets, the result and its notes, the check of the drawn number, the session file, the
 * clipboard and the mask. Each test builds its own AppFixture, sets entries through widgets or the
 * app object, calls press_run and reads the labels and text boxes back. The reverse path,
 * apply_payload, is tested by putting a request in and reading the widgets. A shrink that fails
 * must leave both the shown result and the session file as they were, which several tests
 * establish by comparing the state before and after.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <engine/numbers.h>

#include "app_fixture.h"
#include "base/app_info.h"
#include "base/data_paths.h"
#include "editors/page_editor.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using engine::json;
using qingshu::test::AppFixture;
using qingshu::test::read_bytes;
using qingshu::test::set_entry;

namespace {

// What the output box holds until the first shrink succeeds; a failed first shrink and an early
// copy both compare with it.
const QString kHint = QStringLiteral("设置条件后点「开始缩水」。全选的和值、形态不会过滤号码。");

// What the window shows of a shrink.
struct Shown {
  // The defaulted comparison covers all four texts, so one check proves that nothing on display
  // moved.
  QString count, verify, notes, output;
  bool operator==(const Shown&) const = default;
};

// The values are matched to the members by position and all are strings, so a swapped pair would
// still compile; keep them in the order count, verify, notes, output.
Shown shown(const AppFixture& fx) {
  return {fx.find<QLabel>("count_label")->text(), fx.find<QLabel>("verify_label")->text(),
          fx.find<QPlainTextEdit>("notes")->toPlainText(),
          fx.find<QPlainTextEdit>("output")->toPlainText()};
}

void press_run(const AppFixture& fx) {
  QTest::mouseClick(fx.find<QPushButton>("run_shrink"), Qt::LeftButton);
}

// Reads the palette role a QLabel draws its text with, which is where the kept and rejected
// colours are expected.
QColor text_color(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

}  // namespace

class TestShrink : public QObject {
  Q_OBJECT

 private slots:
  void collect_reads_the_option_bar_in_its_key_order() {
    AppFixture fx;
    QTest::mouseClick(fx.find<QRadioButton>("mode_group"), Qt::LeftButton);
    set_entry(fx, "per_line", QString());
    // A full-width digit with blanks around it still reads as -1.
    set_entry(fx, "global_min", QStringLiteral(" -１ "));
    set_entry(fx, "global_max", QStringLiteral("3"));
    // Only the outer blanks go: the request carries "1 2 3", and picking the digits out is left to
    // the shrink.
    set_entry(fx, "prize", QStringLiteral("  1 2 3 "));
    fx.find<QAbstractButton>("classify")->click();
    // A duplicate and an entry too short to be a number are put in on purpose: the mask is passed
    // on as given, neither sorted nor filtered.
    fx.app()->set_mask({"123", "123", "9"}, QStringLiteral("大底"));

    const json payload = fx.app()->collect_shrink();
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) keys.push_back(item.key());
    // The comparison relies on the json type keeping insertion order; with sorted keys "classify"
    // would come first. The session file is compared as text and depends on the same order.
    QCOMPARE(keys,
             (std::vector<std::string>{"mode", "per_line", "classify", "show_notes", "global_min",
                                       "global_max", "prize", "mask", "pages"}));
    QCOMPARE(payload["mode"], json("group"));
    // The emptied entry stands for the default of 20.
    QCOMPARE(payload["per_line"], json(20));
    QCOMPARE(payload["classify"], json(true));
    QCOMPARE(payload["show_notes"], json(true));
    QCOMPARE(payload["global_min"], json(-1));
    QCOMPARE(payload["global_max"], json(3));
    QCOMPARE(payload["prize"], json("1 2 3"));
    QCOMPARE(payload["mask"], json({"123", "123", "9"}));
    QCOMPARE(payload["pages"].size(), std::size_t{8});
    for (std::size_t i = 0; i < 8; ++i) {
      QCOMPARE(payload["pages"][i]["id"], json(fx.app()->pages()[i]->page().id));
    }
    // A typed 0 is a value of its own and must not fall back to 20 as the empty entry does.
    set_entry(fx, "per_line", QStringLiteral("0"));
    QCOMPARE(fx.app()->collect_shrink()["per_line"], json(0));
  }

  // output_start is only a prefix, because a full result has up to 1000 numbers. An empty verify
  // means that the draw check says nothing.
  void shrink_shows_count_output_and_draw_check_data() {
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("classify");
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QString>("prize");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("verify");
    QTest::addColumn<QString>("output_start");

    QTest::newRow("everything, direct") << false << false << QStringList() << QString()
                                        << "号码数：1000" << QString() << "000 001 002";
    // 1000 direct numbers fall into 10 + 90 + 120 = 220 groups, and the label gives both counts.
    QTest::newRow("everything, group") << true << false << QStringList() << QString()
                                       << "号码数：220（直选 1000）" << QString() << "000 001 002";
    // A group of three equal digits has a single order, so both counts are 2 and the direct one is
    // not repeated in brackets.
    QTest::newRow("triples only, group") << true << false << QStringList{"000", "111"} << QString()
                                         << "号码数：2" << QString() << "000 111";
    // Blanks and dashes around the digits do not matter: " 1-2-3 " is checked as 123.
    QTest::newRow("draw kept") << false << false << QStringList{"123", "321"} << " 1-2-3 "
                               << "号码数：2"
                               << "开奖号 123 还在结果里。"
                               << "123 321";
    QTest::newRow("draw outside the mask") << false << false << QStringList{"123"} << "124"
                                           << "号码数：1"
                                           << "开奖号 124 被过滤。不在大底结果中"
                                           << "123";
    // Two digits are not a full draw, so there is no verdict and no error either.
    QTest::newRow("short draw") << false << false << QStringList{"123"} << "12"
                                << "号码数：1" << QString() << "123";
    // A mask without a usable number keeps nothing. That differs from an empty mask, which filters
    // nothing and keeps all 1000.
    QTest::newRow("nothing kept") << false << false << QStringList{"abc"} << QString()
                                  << "号码数：0" << QString() << "结果无号码。";
  }

  void shrink_shows_count_output_and_draw_check() {
    QFETCH(bool, group);
    QFETCH(bool, classify);
    QFETCH(QStringList, mask);
    QFETCH(QString, prize);
    QFETCH(QString, count);
    QFETCH(QString, verify);
    QFETCH(QString, output_start);

    AppFixture fx;
    if (group) QTest::mouseClick(fx.find<QRadioButton>("mode_group"), Qt::LeftButton);
    if (classify) fx.find<QAbstractButton>("classify")->click();
    std::vector<std::string> numbers;
    for (const QString& number : mask) numbers.push_back(number.toStdString());
    fx.app()->set_mask(numbers, QStringLiteral("集合"));
    set_entry(fx, "prize", prize);
    press_run(fx);

    QCOMPARE(Dialogs::take_errors(), QStringList());
    QCOMPARE(fx.find<QLabel>("count_label")->text(), count);
    auto* verify_label = fx.find<QLabel>("verify_label");
    QCOMPARE(verify_label->text(), verify);
    // The colour is compared only when there is a verdict; rows with an empty verify skip both
    // checks.
    if (verify.contains(QStringLiteral("还在"))) QCOMPARE(text_color(verify_label), kKeptColor);
    if (verify.contains(QStringLiteral("被过滤")))
      QCOMPARE(text_color(verify_label), kRejectedColor);
    auto* output = fx.find<QPlainTextEdit>("output");
    QVERIFY2(output->toPlainText().startsWith(output_start),
             qPrintable(output->toPlainText().left(40)));
    QVERIFY(output->isReadOnly());
    QVERIFY(fx.find<QPlainTextEdit>("notes")->isReadOnly());
  }

  // Conditions on two pages, set through their widgets: the banker digit 1 on the first
  // page and the sum 10 alone on the second.
  void conditions_on_several_pages() {
    AppFixture fx;
    PageEditor* common = fx.app()->pages()[0];
    PageEditor* sums = fx.app()->pages()[1];
    QTest::keyClicks(common->findChild<QLineEdit*>("dan"), "1");
    // Everything is cleared first, so that the click on 10 ticks it and leaves it as the only sum.
    sums->findChild<QPushButton*>("sum:none")->click();
    sums->findChild<QCheckBox*>("sum:10")->click();
    set_entry(fx, "prize", QStringLiteral("000"));
    press_run(fx);
    QCOMPARE(Dialogs::take_errors(), QStringList());

    QStringList kept;
    int with_one = 0;
    // Counts the expected numbers independently of the engine. with_one reaches 1000 - 9 * 9 * 9 =
    // 271, and kept gets the 27 of those whose digits add up to 10, such as 109 and 118.
    for (int n = 0; n < 1000; ++n) {
      const int h = n / 100, t = n / 10 % 10, u = n % 10;
      const bool one = h == 1 || t == 1 || u == 1;
      with_one += one ? 1 : 0;
      if (one && h + t + u == 10) kept.append(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    }
    QCOMPARE(fx.find<QLabel>("count_label")->text(), QStringLiteral("号码数：%1").arg(kept.size()));
    // The output breaks into lines of 20 numbers, so it is split at any whitespace before
    // comparing.
    QCOMPARE(fx.find<QPlainTextEdit>("output")->toPlainText().split(QRegularExpression("\\s+")),
             kept);
    const QStringList notes = fx.find<QPlainTextEdit>("notes")->toPlainText().split('\n');
    // Each note counts the numbers passing that condition alone, not those left after the ones
    // before it: 271 for the banker digit, and 63 for the sum, not 27.
    QVERIFY2(notes.contains(QStringLiteral("胆码：%1 注").arg(with_one)),
             qPrintable(notes.join('|')));
    QVERIFY2(notes.contains(QStringLiteral("和值：63 注")), qPrintable(notes.join('|')));
    // 000 has no 1 and adds up to 0, so both conditions are named, in page order.
    QCOMPARE(fx.find<QLabel>("verify_label")->text(),
             QStringLiteral("开奖号 000 被过滤。胆码；和值"));

    // Marked tolerant, the failure is still named; the page's band of 0 rejects it all the same.
    common->findChild<QCheckBox*>("dan:soft")->click();
    // 5 + 0 + 5 = 10 satisfies the sum page, which leaves the banker digit as the only reason that
    // can be named.
    set_entry(fx, "prize", QStringLiteral("505"));
    press_run(fx);
    QVERIFY(fx.find<QPlainTextEdit>("notes")->toPlainText().contains(
        QStringLiteral("胆码（容错）：%1 注").arg(with_one)));
    QCOMPARE(fx.find<QLabel>("verify_label")->text(),
             QStringLiteral("开奖号 505 被过滤。胆码（容错）"));
  }

  // The same label is used for both verdicts, so the second shrink has to replace the colour of
  // the first as well as the text.
  void draw_check_switches_colour_between_shrinks() {
    AppFixture fx;
    fx.app()->set_mask({"123"}, QStringLiteral("大底"));
    auto* label = fx.find<QLabel>("verify_label");
    set_entry(fx, "prize", QStringLiteral("555"));
    press_run(fx);
    QCOMPARE(text_color(label), kRejectedColor);
    set_entry(fx, "prize", QStringLiteral("123"));
    press_run(fx);
    QCOMPARE(label->text(), QStringLiteral("开奖号 123 还在结果里。"));
    QCOMPARE(text_color(label), kKeptColor);
  }

  // Blanks alone are an error, unlike the empty 每行 entry, which means the default. "2 3" must not
  // be read as 2 or as 23.
  void failing_entry_changes_nothing_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("每行 of blanks") << "per_line"
                                    << "   ";
    QTest::newRow("每行 with a point") << "per_line"
                                       << "1.5";
    QTest::newRow("总容错 letter") << "global_min"
                                   << "a";
    QTest::newRow("总容错 upper") << "global_max"
                                  << "2 3";
  }

  void failing_entry_changes_nothing() {
    QFETCH(QString, entry);
    QFETCH(QString, text);
    AppFixture fx;
    fx.app()->set_mask({"123"}, QStringLiteral("大底"));
    set_entry(fx, "prize", QStringLiteral("123"));
    press_run(fx);
    // Taken after a good shrink with the mask 123, so the count is 1 and the verdict is the kept
    // one.
    const Shown before = shown(fx);
    const QByteArray session = read_bytes(session_path());
    QVERIFY(!session.isEmpty());

    set_entry(fx, qPrintable(entry), text);
    // The mask and the draw change along with the bad entry. If any part of the second shrink got
    // through, the count would go to 1000 or the verdict would name 999.
    fx.app()->clear_mask();
    set_entry(fx, "prize", QStringLiteral("999"));
    press_run(fx);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    // The message has to quote what was typed, blanks included.
    QVERIFY2(errors[0].contains(text), qPrintable(errors[0]));
    // The result stays; its count line says the conditions have changed since.
    Shown kept = before;
    kept.count += QStringLiteral("（条件已改动，按 F5 重新缩水）");
    QVERIFY(shown(fx) == kept);
    QCOMPARE(text_color(fx.find<QLabel>("verify_label")), kKeptColor);
    QCOMPARE(read_bytes(session_path()), session);
  }

  void failed_first_shrink_writes_no_session() {
    AppFixture fx;
    set_entry(fx, "per_line", QStringLiteral("   "));
    press_run(fx);
    QCOMPARE(Dialogs::take_errors().size(), 1);
    // The session is written by a shrink that succeeds, so a first one that fails must not create
    // the file.
    QVERIFY(!QFile::exists(session_path()));
    QCOMPARE(fx.find<QPlainTextEdit>("output")->toPlainText(), kHint);
    // The notes box stays open for typing until a shrink has filled it, so a failed one must not
    // lock it.
    QVERIFY(!fx.find<QPlainTextEdit>("notes")->isReadOnly());
  }

  void session_file_is_the_request_on_one_line() {
    AppFixture fx;
    // The draw is saved as typed apart from the outer blanks, even though 一二3 holds only one
    // digit; the full-width 2 below is saved as a number.
    set_entry(fx, "prize", QStringLiteral(" 一二3 "));
    set_entry(fx, "global_max", QStringLiteral("２"));
    fx.app()->set_mask({"001", "010"}, QStringLiteral("集合"));
    press_run(fx);

    const QByteArray bytes = read_bytes(session_path());
    const QByteArray head =
        QStringLiteral(
            "{\"shrink\": {\"mode\": \"direct\", \"per_line\": 20, \"classify\": false, "
            "\"show_notes\": true, \"global_min\": 0, \"global_max\": 2, \"prize\": "
            "\"一二3\", \"mask\": [\"001\", \"010\"], \"pages\": [{\"id\": ")
            .toUtf8();
    QVERIFY2(bytes.startsWith(head), bytes.left(240).constData());
    // The three brackets close the pages list, the request and the outer object, so nothing
    // follows the pages.
    QVERIFY(bytes.endsWith("]}}"));
    QVERIFY(!bytes.contains('\n'));
    // Besides the exact text at the start, the whole file must parse back to what the window
    // collects now.
    QCOMPARE(json::parse(bytes.toStdString()), json({{"shrink", fx.app()->collect_shrink()}}));
  }

  void notes_list_each_condition_or_are_emptied() {
    AppFixture fx;
    auto* notes = fx.find<QPlainTextEdit>("notes");
    // With notes switched off, the shrink must still clear the box; otherwise this text would look
    // like notes on the new result.
    notes->setPlainText(QStringLiteral("typed before the first shrink"));
    fx.find<QAbstractButton>("show_notes")->click();
    press_run(fx);
    QCOMPARE(notes->toPlainText(), QString());
    QVERIFY(notes->isReadOnly());
  }

  void copy_takes_the_output_only() {
    AppFixture fx;
    // Copying works before any shrink too and takes whatever the output box shows, here the hint.
    fx.find<QPushButton>("copy_result")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), kHint);
    QCOMPARE(fx.find<QLabel>("status")->text(), QStringLiteral("结果已复制。"));

    fx.app()->set_mask({"321", "123"}, QStringLiteral("大底"));
    press_run(fx);
    fx.find<QPushButton>("copy_result")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             fx.find<QPlainTextEdit>("output")->toPlainText().trimmed());
    // The mask was given as 321, 123, but the output and thus the clipboard are in ascending
    // order.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("123 321")));
  }

  void mask_label_counts_entries() {
    AppFixture fx;
    auto* label = fx.find<QLabel>("mask_label");
    std::vector<std::string> numbers(engine::all_numbers().begin(),
                                     engine::all_numbers().begin() + 120);
    fx.app()->set_mask(numbers, QStringLiteral("大底"));
    QCOMPARE(label->text(), QStringLiteral("大底 120 注已挂到缩水"));
    QCOMPARE(fx.app()->mask(), numbers);
    // The label counts entries, not different or valid numbers: "1" twice makes 2.
    fx.app()->set_mask({"1", "1"}, QStringLiteral("集合"));
    QCOMPARE(label->text(), QStringLiteral("集合 2 注已挂到缩水"));
    QTest::mouseClick(fx.find<QPushButton>("clear_mask"), Qt::LeftButton);
    QCOMPARE(label->text(), QString());
    QVERIFY(fx.app()->mask().empty());
    // An empty mask is the same as none, so the label stays blank instead of announcing 0.
    fx.app()->set_mask({}, QStringLiteral("大底"));
    QCOMPARE(label->text(), QString());
  }

  void apply_payload_puts_a_request_back_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("fields");  // min, max, per_line, prize, mask label
    QTest::addColumn<QList<bool>>("flags");   // group, classify, show_notes

    // Keys left out go back to their defaults rather than keeping the changed values: 0 and 0 for
    // the tolerance, 20 per line, no draw and no mask.
    QTest::newRow("only mode") << R"({"mode": "group"})" << QStringList{"0", "0", "20", "", ""}
                               << QList<bool>{true, false, true};
    // A request does not say where its mask came from, so the label reads 已载入 in place of a source
    // name.
    QTest::newRow("full")
        << R"({"mode": "direct", "per_line": 7, "classify": true, "show_notes": false,
                                 "global_min": -1, "global_max": 4, "prize": "908", "mask": ["001", "002"]})"
        << QStringList{"-1", "4", "7", "908", "已载入 2 注已挂到缩水"}
        << QList<bool>{false, true, false};
    // Texts are put back unchecked, so "x" is shown as it is and an empty minimum stays empty
    // instead of becoming 0. An empty mode selects direct.
    QTest::newRow("texts as typed")
        << R"({"per_line": "x", "global_min": "", "mode": ""})" << QStringList{"", "0", "x", "", ""}
        << QList<bool>{false, false, true};
  }

  void apply_payload_puts_a_request_back() {
    QFETCH(QString, payload);
    QFETCH(QStringList, fields);
    QFETCH(QList<bool>, flags);
    AppFixture fx;
    // Everything away from its default first.
    change_option_bar(fx, "123");

    fx.app()->apply_payload(json::parse(payload.toStdString()));
    QCOMPARE(fx.find<QLineEdit>("global_min")->text(), fields[0]);
    QCOMPARE(fx.find<QLineEdit>("global_max")->text(), fields[1]);
    QCOMPARE(fx.find<QLineEdit>("per_line")->text(), fields[2]);
    QCOMPARE(fx.find<QLineEdit>("prize")->text(), fields[3]);
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), fields[4]);
    QCOMPARE(fx.find<QRadioButton>("mode_group")->isChecked(), flags[0]);
    QCOMPARE(fx.find<QRadioButton>("mode_direct")->isChecked(), !flags[0]);
    QCOMPARE(fx.find<QAbstractButton>("classify")->isChecked(), flags[1]);
    QCOMPARE(fx.find<QAbstractButton>("show_notes")->isChecked(), flags[2]);
  }

  void apply_payload_matches_pages_by_id() {
    AppFixture fx;
    PageEditor* common = fx.app()->pages()[0];
    PageEditor* sums = fx.app()->pages()[1];
    sums->findChild<QPushButton*>("sum:none")->click();
    // An id that no page has is skipped, and of two entries for the same page the later one wins,
    // so dan ends as 5, not 4 or 9.
    fx.app()->apply_payload(json::parse(R"({"pages": [
        {"id": "common", "rules": [{"id": "dan", "text": "4"}]},
        {"id": "nowhere", "rules": [{"id": "dan", "text": "9"}]},
        {"id": "common", "rules": [{"id": "dan", "text": "5"}]}]})"));
    QCOMPARE(common->findChild<QLineEdit*>("dan")->text(), QStringLiteral("5"));
    // A page with nothing saved keeps what it shows.
    QVERIFY(!sums->findChild<QCheckBox*>("sum:10")->isChecked());
  }

  void apply_payload_of_nothing_changes_nothing() {
    AppFixture fx;
    set_entry(fx, "per_line", QStringLiteral("9"));
    fx.app()->set_mask({"123"}, QStringLiteral("大底"));
    // Null and an empty object are left out of the reset to defaults that a request with even a
    // single key brings about.
    for (const json& empty : {json(), json::object()}) {
      fx.app()->apply_payload(empty);
      QCOMPARE(fx.find<QLineEdit>("per_line")->text(), QStringLiteral("9"));
      QCOMPARE(fx.app()->mask(), std::vector<std::string>{"123"});
    }
  }

  void a_bad_value_put_back_fails_at_the_next_shrink() {
    AppFixture fx;
    fx.app()->apply_payload(json::parse(R"({"per_line": "abc"})"));
    press_run(fx);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains(QStringLiteral("abc")));
    // Putting the value back raises no error by itself; the shrink is what rejects it, and the
    // count still says that nothing has been calculated.
    QCOMPARE(fx.find<QLabel>("count_label")->text(), QStringLiteral("号码数：尚未计算"));
  }
};

QTEST_MAIN(TestShrink)
#include "test_shrink.moc"
