#include <algorithm>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <engine/numbers.h>
#include <engine/tickets.h>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "files/bets_file.h"
#include "tabs/base_tab.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"
#include "window/result_pane.h"
#include "window/ticket_dialog.h"

using namespace qingshu;
using engine::json;
using qingshu::test::AppFixture;
using qingshu::test::read_bytes;

namespace {

// `count` draws from `first` on, numbered so that none is 000.
QString draws_text(int first, int count, const QString& number = {}) {
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const QString drawn = number.isEmpty() || i > 0
                              ? QString::fromStdString(engine::number_text((i * 337 + 41) % 1000))
                              : number;
    lines << QStringLiteral("%1 %2").arg(first + i).arg(drawn);
  }
  return lines.join(QLatin1Char('\n'));
}

// Runs the shrink of the test conditions in `mode` and opens the ticket dialog on its result.
TicketDialog* open_tickets(const AppFixture& fx, const std::string& mode) {
  json request = test::max_request();
  request["mode"] = mode;
  fx.app()->apply_payload(request);
  fx.press(QStringLiteral("run_shrink"));
  auto* make = fx.find<QPushButton>(QStringLiteral("make_tickets"));
  if (!make->isEnabled() || !make->isVisible()) return nullptr;
  fx.press(QStringLiteral("make_tickets"));
  // A dialog closed before is deleted later: the one shown is the new one.
  for (TicketDialog* dialog : fx.window()->findChildren<TicketDialog*>()) {
    if (dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// The records kept in data/bets.json.
json kept_records() { return read_bets(bets_path()).records; }

// The shown rows of the record page, cells parted by "|".
QStringList table_rows(const AppFixture& fx) {
  auto* table = fx.find<QTableWidget>(QStringLiteral("bets_table"));
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
      cells << table->item(row, column)->text();
    }
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

bool shown_whole(const QLabel* label) {
  return label->isVisible() && !label->text().isEmpty() &&
         label->width() >= label->minimumSizeHint().width() &&
         label->height() >= label->heightForWidth(label->width());
}

}  // namespace

class TestTickets : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(Dialogs::take_errors(), QStringList{}); }

  // The 每注一行 text, header and all, put into a base pool reads back as the numbers
  // bought: the result itself, or for 组选 (and 直选 of group forms) every ordering of its
  // forms, which is what a pool with 组选 ticked gives.
  void per_bet_text_reads_back_in_a_base_pool_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("play");
    // clang-format off
    QTest::newRow("direct result, 直选") << "direct" << 0;
    QTest::newRow("direct result, 组选") << "direct" << 1;
    QTest::newRow("group result, 组选")  << "group"  << 1;
    QTest::newRow("group result, 直选")  << "group"  << 0;
    // clang-format on
  }
  void per_bet_text_reads_back_in_a_base_pool() {
    QFETCH(QString, mode);
    QFETCH(int, play);
    AppFixture fx;
    test::import_draws(fx, draws_text(2026001, 2));
    TicketDialog* dialog = open_tickets(fx, mode.toStdString());
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    dialog->findChild<QComboBox*>(QStringLiteral("ticket_play"))->setCurrentIndex(play);
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ticket_text"));
    QVERIFY(text->isReadOnly());
    const QString ticket_text = text->toPlainText();
    QVERIFY2(ticket_text.startsWith(QStringLiteral("【投注单】第 2026003 期 ")),
             qPrintable(ticket_text));

    const auto* pane = fx.find<ResultPane>(QStringLiteral("result_pane"));
    engine::NumberSet bought = pane->numbers().to_set();
    if (play == 1 || pane->group_forms())
      bought = engine::with_orderings(engine::group_forms(bought));
    const std::vector<std::string> expected = engine::NumberList(bought);

    auto* base = fx.find<BaseTab>(QStringLiteral("base_tab"));
    QVERIFY(base->add_base_pool(ticket_text, QStringLiteral("投注单"), play == 1) != nullptr);
    QVERIFY(base->run_base());
    std::vector<std::string> read_back = base->base_numbers();
    std::sort(read_back.begin(), read_back.end());
    QCOMPARE(read_back.size(), expected.size());
    QVERIFY(read_back == expected);
  }

  // 导出 PDF writes an A4 PDF of as many pages as the lines need; 保存为文本 the text itself.
  // Both go through the dialogs of their own kinds.
  void saved_as_pdf_and_text() {
    AppFixture fx;
    test::import_draws(fx, draws_text(2026001, 2));
    TicketDialog* dialog = open_tickets(fx, "direct");
    QVERIFY(dialog != nullptr);
    const QString text = dialog->ticket_text();
    const qsizetype lines = text.count(QLatin1Char('\n'));

    const QString pdf = fx.path(QStringLiteral("投注单.pdf"));
    Dialogs::set_next_file_name(pdf);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ticket_pdf")),
                      Qt::LeftButton);
    const QByteArray bytes = read_bytes(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    const qsizetype pages =
        QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")));
    QVERIFY2(pages >= 1, qPrintable(QString::number(pages)));
    // An A4 page takes some forty lines of 11 points.
    if (lines > 100) QVERIFY2(pages > 1, qPrintable(QStringLiteral("%1 lines").arg(lines)));
    // The dialog says where it went.
    auto* said = dialog->findChild<QLabel*>(QStringLiteral("ticket_said"));
    QVERIFY2(said->text().startsWith(QStringLiteral("投注单已导出到 ")), qPrintable(said->text()));
    QTRY_VERIFY(shown_whole(said));

    const QString saved = fx.path(QStringLiteral("投注单.txt"));
    Dialogs::set_next_file_name(saved);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ticket_save")),
                      Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(read_bytes(saved)).remove(QLatin1Char('\r')), text);

    // A long text runs over pages, a short one stays on one.
    QString error;
    const QString long_pdf = fx.path(QStringLiteral("long.pdf"));
    QVERIFY(TicketDialog::write_pdf(long_pdf, QStringLiteral("123\n").repeated(200), &error));
    const QString long_bytes = QString::fromLatin1(read_bytes(long_pdf));
    QVERIFY(long_bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))) >= 4);
  }

  // 记为投注 appends a record each time, and never writes over a file that does not read.
  void record_appends_and_keeps_a_bad_file() {
    AppFixture fx;
    test::import_draws(fx, draws_text(2026001, 2));
    TicketDialog* dialog = open_tickets(fx, "group");
    QVERIFY(dialog != nullptr);
    dialog->findChild<QSpinBox*>(QStringLiteral("ticket_multiple"))->setValue(3);
    auto* record = dialog->findChild<QPushButton*>(QStringLiteral("ticket_record"));
    QTest::mouseClick(record, Qt::LeftButton);
    json records = kept_records();
    QCOMPARE(records.size(), std::size_t{1});
    const json first = records[0];
    QCOMPARE(first["game"], json("3d"));
    QCOMPARE(first["period"], json("2026003"));
    QCOMPARE(first["plan"], json(""));
    QCOMPARE(first["play"], json("group"));
    QCOMPARE(first["multiple"], json(3));
    QCOMPARE(first["cost"].get<long long>(), 2 * 3 * first["bets"].get<long long>());
    QCOMPARE(engine::total_bets(engine::tickets_from_json(first["tickets"])),
             first["bets"].get<long long>());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                .match(QString::fromStdString(first["made"].get<std::string>()))
                .hasMatch());

    // The same tickets are not kept twice by a second click.
    QVERIFY(!record->isEnabled());
    QTest::mouseClick(record, Qt::LeftButton);
    QCOMPARE(kept_records().size(), std::size_t{1});

    dialog->findChild<QComboBox*>(QStringLiteral("ticket_play"))->setCurrentIndex(0);
    QVERIFY(record->isEnabled());
    QTest::mouseClick(record, Qt::LeftButton);
    records = kept_records();
    QCOMPARE(records.size(), std::size_t{2});
    QCOMPARE(records[0], first);
    QCOMPARE(records[1]["play"], json("direct"));

    // Another copy of the program writing: nothing is written, and it says why.
    dialog->findChild<QSpinBox*>(QStringLiteral("ticket_multiple"))->setValue(4);
    {
      const QByteArray kept = read_bytes(bets_path());
      QLockFile other(bets_path() + QStringLiteral(".lock"));
      QVERIFY(other.lock());
      QTest::mouseClick(record, Qt::LeftButton);
      QCOMPARE(
          Dialogs::take_errors(),
          QStringList{QStringLiteral("没有记为投注：另一个青枢号匣正在写投注记录，请稍后再试。")});
      QCOMPARE(read_bytes(bets_path()), kept);
    }

    const QByteArray bad = "{\"records\": [ not json";
    QVERIFY(test::write_bytes(bets_path(), bad));
    QTest::mouseClick(record, Qt::LeftButton);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("没有记为投注：")), qPrintable(errors[0]));
    QCOMPARE(read_bytes(bets_path()), bad);
    dialog->close();

    // The page says so too, and shows nothing it could not read.
    test::show_analysis(fx, QStringLiteral("bets_view"));
    auto* problem = fx.find<QLabel>(QStringLiteral("bets_problem"));
    QTRY_VERIFY(shown_whole(problem));
    QCOMPARE(table_rows(fx), QStringList{});
    QCOMPARE(read_bytes(bets_path()), bad);
  }

  // A record is checked once its period is drawn (after an import), at the back-test's prizes
  // and the record's 倍数; the totals over a span count only its records, a loss as a loss.
  void records_checked_after_an_import_with_totals() {
    AppFixture fx;
    test::import_draws(fx, draws_text(2025001, 40));
    TicketDialog* dialog = open_tickets(fx, "direct");
    QVERIFY(dialog != nullptr);
    dialog->findChild<QSpinBox*>(QStringLiteral("ticket_multiple"))->setValue(2);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ticket_record")),
                      Qt::LeftButton);
    const json first = kept_records().at(0);
    const long long cost = first["cost"].get<long long>();
    const QString bets = QString::number(first["bets"].get<long long>());
    const auto* pane = fx.find<ResultPane>(QStringLiteral("result_pane"));
    const QString winner = QString::fromStdString(pane->numbers()[0]);
    dialog->close();

    fx.set_text(QStringLiteral("prize_direct"), QStringLiteral("1000"));
    test::show_analysis(fx, QStringLiteral("bets_view"));
    QTRY_COMPARE(
        table_rows(fx),
        QStringList{QStringLiteral("2025041||直选|2|%1|%2 元|未开奖|").arg(bets).arg(cost)});

    // The draw comes in with an import, and thirty more after it.
    test::import_draws(fx, draws_text(2025041, 31, winner));
    test::show_analysis(fx, QStringLiteral("bets_view"));
    QTRY_COMPARE(
        table_rows(fx),
        QStringList{
            QStringLiteral("2025041||直选|2|%1|%2 元|%3|2000 元").arg(bets).arg(cost).arg(winner)});
    auto* totals = fx.find<QLabel>(QStringLiteral("bets_totals"));
    QCOMPARE(totals->text(),
             QStringLiteral("1 条记录：花费 %1 元，中奖 2000 元，盈亏 +%2 元。\n"
                            "直选：已开奖 1 期，中奖 1 期；组选：已开奖 0 期，中奖 0 期。")
                 .arg(cost)
                 .arg(2000 - cost));
    QVERIFY(shown_whole(totals));

    // A second record, for the period after the newest, lost nothing yet but its cost.
    dialog = open_tickets(fx, "direct");
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ticket_record")),
                      Qt::LeftButton);
    dialog->close();
    test::show_analysis(fx, QStringLiteral("bets_view"));
    QTRY_COMPARE(table_rows(fx).size(), 2);
    QVERIFY(table_rows(fx)[0].startsWith(QStringLiteral("2025072|")));
    QCOMPARE(totals->text(),
             QStringLiteral("2 条记录：花费 %1 元，中奖 2000 元，盈亏 +%2 元。\n"
                            "直选：已开奖 1 期，中奖 1 期；组选：已开奖 0 期，中奖 0 期。")
                 .arg(cost + cost / 2)
                 .arg(2000 - cost - cost / 2));
    // The newest thirty draws begin after the first record's period.
    fx.find<QComboBox>(QStringLiteral("bets_span"))->setCurrentIndex(1);
    QTRY_COMPARE(table_rows(fx).size(), 1);
    QCOMPARE(totals->text(),
             QStringLiteral("1 条记录：花费 %1 元，中奖 0 元，盈亏 -%1 元（亏损 %1 元）。\n"
                            "直选：已开奖 0 期，中奖 0 期；组选：已开奖 0 期，中奖 0 期。")
                 .arg(cost / 2));
    QVERIFY(shown_whole(totals));
  }

  // A record kept by mistake goes at the player's word, and only that record: one another
  // copy kept meanwhile stays, and a record that is no longer there is not "deleted".
  void a_record_is_removed_at_the_players_word() {
    AppFixture fx;
    test::import_draws(fx, draws_text(2026001, 2));
    TicketDialog* dialog = open_tickets(fx, "direct");
    QVERIFY(dialog != nullptr);
    auto* record = dialog->findChild<QPushButton*>(QStringLiteral("ticket_record"));
    QTest::mouseClick(record, Qt::LeftButton);
    dialog->findChild<QSpinBox*>(QStringLiteral("ticket_multiple"))->setValue(2);
    QTest::mouseClick(record, Qt::LeftButton);
    dialog->close();
    const json kept = kept_records();
    QCOMPARE(kept.size(), std::size_t{2});

    test::show_analysis(fx, QStringLiteral("bets_view"));
    QTRY_COMPARE(table_rows(fx).size(), 2);
    auto* remove = fx.find<QPushButton>(QStringLiteral("bets_remove"));
    QVERIFY(remove->isVisible() && !remove->isEnabled());
    auto* table = fx.find<QTableWidget>(QStringLiteral("bets_table"));
    const int row = table->item(0, 3)->text() == QStringLiteral("2") ? 0 : 1;
    table->selectRow(row);
    QVERIFY(remove->isEnabled());

    // Another copy keeps a third record after the page read the file.
    json other = kept[0];
    other["made"] = "2026-01-01T08:00:00";
    QString error;
    QVERIFY2(append_bet(bets_path(), other, &error), qPrintable(error));

    const QByteArray before = read_bytes(bets_path());
    QTest::mouseClick(remove, Qt::LeftButton);  // answered no
    QCOMPARE(Dialogs::take_questions().size(), 1);
    QCOMPARE(read_bytes(bets_path()), before);

    Dialogs::set_next_answer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    const QStringList asked = Dialogs::take_questions();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith(QStringLiteral("删除这条投注记录：第 2026003 期")),
             qPrintable(asked[0]));
    QCOMPARE(kept_records(), (json{kept[0], other}));
    QTRY_COMPARE(table_rows(fx).size(), 2);
    QVERIFY(fx.find<QLabel>(QStringLiteral("status"))
                ->text()
                .startsWith(QStringLiteral("已删除投注记录：第 2026003 期")));

    // The record shown was taken out behind the page's back: nothing is written.
    table->selectRow(0);
    QVERIFY(test::write_bytes(bets_path(), "{\"records\": []}\n"));
    Dialogs::set_next_answer(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(Dialogs::take_questions().size(), 1);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("没有删除投注记录：")), qPrintable(errors[0]));
    QCOMPARE(read_bytes(bets_path()), QByteArray("{\"records\": []}\n"));
    QTRY_COMPARE(table_rows(fx), QStringList{});
  }

  // A data folder that cannot be written (a read-only share, a locked-down PC): recording and
  // removing are refused with the reason, and the records already kept stay as they were.
  void a_folder_that_cannot_be_written_keeps_the_records() {
    AppFixture fx;
    test::import_draws(fx, draws_text(2026001, 2));
    TicketDialog* dialog = open_tickets(fx, "direct");
    QVERIFY(dialog != nullptr);
    auto* record = dialog->findChild<QPushButton*>(QStringLiteral("ticket_record"));
    QTest::mouseClick(record, Qt::LeftButton);
    const QByteArray kept = read_bytes(bets_path());
    QVERIFY(!kept.isEmpty());

    const test::LockedFolder folder(data_dir());
    if (!folder.locked()) QSKIP("cannot make a folder read-only here");
    dialog->findChild<QSpinBox*>(QStringLiteral("ticket_multiple"))->setValue(2);
    QTest::mouseClick(record, Qt::LeftButton);
    const QStringList record_errors = Dialogs::take_errors();
    QCOMPARE(record_errors.size(), 1);
    QVERIFY2(record_errors[0].startsWith(QStringLiteral("没有记为投注：")) &&
                 !record_errors[0].contains(QStringLiteral("另一个青枢号匣")),
             qPrintable(record_errors[0]));
    QVERIFY(record->isEnabled());
    const QString said = dialog->findChild<QLabel*>(QStringLiteral("ticket_said"))->text();
    QVERIFY2(!said.startsWith(QStringLiteral("已记为投注")), qPrintable(said));
    dialog->close();

    test::show_analysis(fx, QStringLiteral("bets_view"));
    QTRY_COMPARE(table_rows(fx).size(), 1);
    fx.find<QTableWidget>(QStringLiteral("bets_table"))->selectRow(0);
    Dialogs::set_next_answer(true);
    QTest::mouseClick(fx.find<QPushButton>(QStringLiteral("bets_remove")), Qt::LeftButton);
    QCOMPARE(Dialogs::take_questions().size(), 1);
    const QStringList remove_errors = Dialogs::take_errors();
    QCOMPARE(remove_errors.size(), 1);
    QVERIFY2(remove_errors[0].startsWith(QStringLiteral("没有删除投注记录：")) &&
                 !remove_errors[0].contains(QStringLiteral("另一个青枢号匣")),
             qPrintable(remove_errors[0]));
    QCOMPARE(read_bytes(bets_path()), kept);
    QCOMPARE(table_rows(fx).size(), 1);
  }
};

QTEST_MAIN(TestTickets)
#include "test_tickets.moc"
