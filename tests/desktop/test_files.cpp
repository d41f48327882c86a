/*
 * Runs the whole application window against real files to check saving and loading of conditions
 * and the session restored at start. A test makes an AppFixture with its own folder, queues the
 * file name the next dialog will return, presses a button, then compares the collected request,
 * the status text and the recorded errors. A failed load must leave the window as it was, and a
 * failed save must leave the files on disk as they were. The session tests create the fixture
 * unstarted, put a file in place and only then start the window, because the session is read at
 * start.
 */
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <engine/numbers.h>

#include "app_fixture.h"
#include "base/app_info.h"
#include "base/data_paths.h"
#include "editors/page_editor.h"
#include "files/conditions_file.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using engine::json;
using qingshu::test::AppFixture;
using qingshu::test::max_request;
using qingshu::test::read_bytes;
using qingshu::test::set_entry;
using qingshu::test::write_bytes;

namespace {

// The files in the install folder besides the portable marker.
QStringList files_beside(const AppFixture& fx) {
  // Lists plain files only, so the data folder does not show up. What remains tells whether a save
  // left something behind.
  QStringList files = QDir(fx.dir()).entryList(QDir::Files);
  files.removeAll(kPortableMarker);
  return files;
}

// The status before any save or load has succeeded. Finding it unchanged afterwards shows that a
// failed or cancelled attempt did not report success.
const QString kInitialStatus = QStringLiteral("福彩 3D / 排列 3 缩水。条件在本机计算。");

// The file name has to be queued before the press, because the dialog is answered while the
// button's handler runs. An empty path acts as a cancelled dialog.
void save_to(const AppFixture& fx, const QString& path) {
  Dialogs::set_next_file_name(path);
  fx.press("save_conditions");
}

void load_from(const AppFixture& fx, const QString& path) {
  Dialogs::set_next_file_name(path);
  fx.press("load_conditions");
}

QString status(const AppFixture& fx) { return fx.find<QLabel>("status")->text(); }

}  // namespace

// Each slot makes its own AppFixture, so windows and folders are not shared. The recorded dialog
// errors are static, which is why tests call take_errors even where they expect none.
class TestFiles : public QObject {
  Q_OBJECT

 private slots:
  // The full round trip: fill in all that can differ, save, disturb the window, load, and demand
  // the same request back. It runs once in the same window and once after a restart, since loading
  // into fresh widgets could behave differently.
  void save_change_load_brings_everything_back() {
    AppFixture fx;
    // Collected before anything is applied, so that the loop below can prove each page really was
    // changed. A page still at its defaults would pass the round trip without testing it.
    const json defaults = fx.app()->collect_shrink();
    fx.app()->apply_payload(max_request());
    // Mixes a Chinese numeral, a plain digit and a full-width digit with spaces around them, to
    // see that such an entry survives the file.
    set_entry(fx, "prize", QStringLiteral(" 一2３ "));
    fx.find<QAbstractButton>("break:enabled")->click();
    fx.find<QAbstractButton>("pair:join_global")->click();
    set_entry(fx, "shape:tol_max", QStringLiteral("2"));
    const json saved = fx.app()->collect_shrink();
    // These three guard the setup: they confirm that the clicks and the entry reached the request
    // at the page index expected.
    QCOMPARE(saved["pages"][4]["enabled"], json(false));
    QCOMPARE(saved["pages"][3]["join_global"], json(false));
    QCOMPARE(saved["pages"][2]["tol_max"], json(2));
    // Every page of the request holds conditions of its own, so every editor takes part; the
    // request predates 关系设定, which stays as it is shown.
    for (std::size_t i = 0; i < saved["pages"].size(); ++i) {
      if (saved["pages"][i]["id"] == "relation") {
        QCOMPARE(saved["pages"][i], defaults["pages"][i]);
        continue;
      }
      QVERIFY2(saved["pages"][i] != defaults["pages"][i], saved["pages"][i]["id"].dump().c_str());
    }

    const QString path = fx.path(QStringLiteral("条件.json"));
    save_to(fx, path);
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(status(fx), QStringLiteral("条件已保存。"));
    // Compares bytes rather than parsed JSON, so line endings and layout count too. kPlatformCrLf
    // picks the line ending.
    QCOMPARE(read_bytes(path),
             QByteArray::fromStdString(conditions_file_text(saved, kPlatformCrLf)));

    // Changed in place, then in a freshly started window (which comes back with the
    // conditions it was closed with).
    for (int round = 0; round < 2; ++round) {
      if (round == 1) QCOMPARE(fx.app()->collect_shrink(), saved);
      // Without this change the load would have nothing to bring back and the comparison after it
      // would prove nothing.
      change_option_bar(fx, "321");
      QVERIFY(fx.app()->collect_shrink() != saved);
      load_from(fx, path);
      QCOMPARE(Dialogs::take_errors().join("|"), QString());
      QCOMPARE(fx.app()->collect_shrink(), saved);
      QCOMPARE(status(fx), QStringLiteral("条件已载入。"));
      QCOMPARE(fx.find<QLabel>("mask_label")->text(),
               QStringLiteral("已载入 %1 注已挂到缩水").arg(saved["mask"].size()));
      // Restarting at the end of the first round closes a window that holds the loaded conditions,
      // which is what the check at the top of the second round expects to find again.
      if (round == 0) fx.start();
    }
  }

  // Different layouts of a file that all carry the same three values, so one expected result
  // serves each row: mode group, per_line 7 and prize 908.
  void accepted_shapes_data() {
    QTest::addColumn<QByteArray>("content");

    const std::string request = conditions_file_text(
        json::parse(R"({"mode": "group", "per_line": 7, "prize": "908"})"), false);
    QTest::newRow("lf") << QByteArray::fromStdString(request);
    QTest::newRow("crlf") << QByteArray::fromStdString(request).replace("\n", "\r\n");
    QTest::newRow("session") << QByteArray(
        R"({"shrink": {"mode": "group", "per_line": 7, "prize": "908"}})");
    // With "pages" at the top level the file is read as a request itself and its "shrink" part is
    // passed over: per_line ends as 7, not 3.
    QTest::newRow("pages beats shrink") << QByteArray(
        R"({"shrink": {"per_line": 3}, "pages": [], "mode": "group", "per_line": 7, "prize": "908"})");
    QTest::newRow("unknown keys ignored")
        << QByteArray(R"({"mode": "group", "per_line": 7, "prize": "908", "foo": {"bar": 1}})");
  }

  void accepted_shapes() {
    QFETCH(QByteArray, content);
    AppFixture fx;
    // Fills the window with values that are not defaults first; otherwise a key that was ignored
    // could not be told from one that was reset to its default.
    fx.app()->apply_payload(max_request());
    change_option_bar(fx, "321");
    const json before = fx.app()->collect_shrink();
    QVERIFY(write_bytes(fx.path("c.json"), content));
    load_from(fx, fx.path("c.json"));

    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(status(fx), QStringLiteral("条件已载入。"));
    json after = fx.app()->collect_shrink();
    // Missing keys take their defaults; the pages the file leaves out keep their state.
    QCOMPARE(after["pages"], before["pages"]);
    // The pages were compared above, so they are taken out and the rest can be checked against one
    // complete literal. The mask is among the reset keys, which also empties its label.
    after.erase("pages");
    QCOMPARE(after, json::parse(R"({"mode": "group", "per_line": 7, "classify": false,
        "show_notes": true, "global_min": 0, "global_max": 0, "prize": "908", "mask": []})"));
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QString());
  }

  // Pairs broken or foreign content with the start of the message the user gets. The reason
  // differs by how far reading came: encoding, then JSON syntax, then the shape of the record.
  void unreadable_files_change_nothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("corrupt") << QByteArray("{\"mode\": \"group\",") << "JSON 格式不正确";
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF{\"mode\": \"group\"}")
                         << "文件以字节顺序标记（BOM）开头，不是本软件的条件文件格式。";
    // The byte B5 can only continue a UTF-8 character, not begin one, so the text is rejected for
    // its encoding although its JSON structure is complete.
    QTest::newRow("not utf-8") << QByteArray("{\"prize\": \"\xB5\xA8\"}")
                               << "文件不是有效的 UTF-8 文本。";
    // Only values with content get this message. Their empty counterparts further down, such as []
    // or 0 against a filled list or 7, are reported as not being a conditions file.
    QTest::newRow("list") << QByteArray("[{\"mode\": \"group\"}]") << "文件的最上层不是条件记录。";
    QTest::newRow("number") << QByteArray("7") << "文件的最上层不是条件记录。";
    QTest::newRow("text") << QByteArray("\"group\"") << "文件的最上层不是条件记录。";
    QTest::newRow("true") << QByteArray("true") << "文件的最上层不是条件记录。";
    QTest::newRow("shrink list") << QByteArray("{\"shrink\": [1]}") << "“shrink”下面不是条件记录。";
    // Records with none of the request's keys, and empty values, would load nothing.
    for (const char* foreign :
         {"{\"foo\": 1}", "{}", "[]", "null", "false", "0", "\"\"", "{\"shrink\": {}}",
          "{\"shrink\": null}", "{\"shrink\": {\"foo\": 1}}", "\r\n{ }\r\n"}) {
      QTest::newRow(foreign) << QByteArray(foreign) << "不是青枢号匣的条件文件。";
    }
  }

  // Gives the window a mask of its own first, so the checks can show that it is still there after
  // the load is refused.
  void unreadable_files_change_nothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    AppFixture fx;
    change_option_bar(fx, "321");
    const json before = fx.app()->collect_shrink();
    QVERIFY(write_bytes(fx.path("c.json"), content));
    load_from(fx, fx.path("c.json"));

    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    // Only the beginning is compared, which leaves room for detail after the reason, such as where
    // the JSON broke off.
    QVERIFY2(errors[0].startsWith(QStringLiteral("无法读取条件：") + reason),
             qPrintable(errors[0]));
    QCOMPARE(fx.app()->collect_shrink(), before);
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QStringLiteral("大底 1 注已挂到缩水"));
    QCOMPARE(status(fx), kInitialStatus);
  }

  // A path that does not exist and a path that is a folder are both reported with the path in the
  // platform's notation. Finding one error in the second pass as well shows that take_errors
  // empties the list.
  void missing_file_or_folder_is_reported() {
    AppFixture fx;
    for (const QString& path : {fx.path("none.json"), fx.dir()}) {
      load_from(fx, path);
      const QStringList errors = Dialogs::take_errors();
      QCOMPARE(errors.size(), 1);
      QVERIFY(errors[0].startsWith(QStringLiteral("无法读取条件：")));
      QVERIFY(errors[0].contains(QDir::toNativeSeparators(path)));
    }
    QCOMPARE(status(fx), kInitialStatus);
  }

  // An empty file name must end both actions quietly: no error, no new status and no file in the
  // folder.
  void cancelled_dialogs_do_nothing() {
    AppFixture fx;
    change_option_bar(fx, "321");
    const json before = fx.app()->collect_shrink();
    save_to(fx, QString());
    load_from(fx, QString());
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(fx.app()->collect_shrink(), before);
    QCOMPARE(status(fx), kInitialStatus);
    QCOMPARE(files_beside(fx), QStringList{});
  }

  // Two rows fail before writing, because an entry cannot be read as a number, and two fail while
  // writing, because the target's folder is missing or the target is itself a folder. The reason
  // column is a part of the message, not all of it.
  void failed_save_keeps_file_and_status_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("bad entry") << "per_line"
                               << "   "
                               << "old.json"
                               << "每行";
    QTest::newRow("bad page band") << "sum:tol_min"
                                   << "x"
                                   << "old.json"
                                   << "x";
    QTest::newRow("missing folder") << "per_line"
                                    << "20"
                                    << "missing/c.json"
                                    << "写不进文件";
    QTest::newRow("folder") << "per_line"
                            << "20"
                            << "data"
                            << "写不进文件";
  }

  // The order matters to the user's data: a save that fails must not have emptied or replaced the
  // file it was aimed at.
  void failed_save_keeps_file_and_status() {
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    AppFixture fx;
    QVERIFY(write_bytes(fx.path("old.json"), "old"));
    // The byte array is a temporary that lives until the end of the call, so the pointer stays
    // valid for as long as set_entry runs.
    set_entry(fx, entry.toUtf8().constData(), text);
    save_to(fx, fx.path(target));

    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("无法保存条件：")) && errors[0].contains(reason),
             qPrintable(errors[0]));
    QCOMPARE(read_bytes(fx.path("old.json")), QByteArray("old"));
    // Rules out a leftover temporary or half-written file as well as a folder made on the way.
    QCOMPARE(files_beside(fx), QStringList{"old.json"});
    QCOMPARE(status(fx), kInitialStatus);
    // The window stays usable: the next save goes through.
    set_entry(fx, entry.toUtf8().constData(), QStringLiteral("0"));
    // All rows now save to old.json with "0" in the entry, a value both kinds of entry accept, so
    // no trace of the earlier failure may block the save.
    save_to(fx, fx.path("old.json"));
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(status(fx), QStringLiteral("条件已保存。"));
  }

  // Start is stricter than the load button: the request has to sit under "shrink". The bare
  // request, which the button would accept, is therefore not restored.
  void start_restores_a_good_session_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("restored");
    const QByteArray good = QByteArray::fromStdString(session_file_text(max_request()));
    QTest::newRow("session") << good << true;
    // The conditions text with its CRLF line ends is set inside the session object. Line ends
    // between tokens are plain JSON whitespace, so it restores like the compact form.
    QTest::newRow("crlf conditions inside")
        << QByteArray::fromStdString(
               "{\r\n\"shrink\": " + conditions_file_text(max_request(), true) + "\r\n}")
        << true;
    QTest::newRow("corrupt") << good.left(good.size() / 2) << false;
    QTest::newRow("bom") << "\xEF\xBB\xBF" + good << false;
    QTest::newRow("not utf-8") << QByteArray("{\"shrink\": {\"prize\": \"\xFF\"}}") << false;
    QTest::newRow("bare request") << QByteArray::fromStdString(max_request().dump()) << false;
    QTest::newRow("list") << QByteArray("[{\"shrink\": {\"mode\": \"group\"}}]") << false;
    QTest::newRow("empty shrink") << QByteArray("{\"shrink\": {}}") << false;
    QTest::newRow("shrink list") << QByteArray("{\"shrink\": [\"mode\"]}") << false;
    QTest::newRow("shrink text") << QByteArray("{\"shrink\": \"group\"}") << false;
    QTest::newRow("empty file") << QByteArray() << false;
  }

  // A session that cannot be used is passed over without an error message, since the user did not
  // ask for it to be loaded; the window then starts with its defaults.
  void start_restores_a_good_session() {
    QFETCH(QByteArray, content);
    QFETCH(bool, restored);
    json defaults;
    {
      // Scoped so that this window is closed before the one under test is set up.
      AppFixture fresh;
      defaults = fresh.app()->collect_shrink();
    }
    // Passing false holds back the start, which leaves time to create the data folder and write
    // the session file into it.
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(session_path(), content));
    QVERIFY(fx.start() != nullptr);

    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(status(fx), kInitialStatus);
    if (!restored) {
      QCOMPARE(fx.app()->collect_shrink(), defaults);
      // Starting must not overwrite a file it could not use; its content is still there byte for
      // byte.
      QCOMPARE(read_bytes(session_path()), content);
      return;
    }
    // What a fresh window makes of the saved request, going through the same path.
    AppFixture direct;
    // Compares with a window that was given the request directly, not with the request itself,
    // because the editors may write it back in another form.
    direct.app()->apply_payload(max_request());
    QCOMPARE(fx.app()->collect_shrink(), direct.app()->collect_shrink());
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QStringLiteral("已载入 500 注已挂到缩水"));
  }

  void session_folder_in_place_of_the_file_is_ignored() {
    AppFixture fx(false);
    // Creates a folder under the name of the session file, so opening it as a file fails. The
    // window must still start, silently and with an empty mask.
    QVERIFY(QDir().mkpath(session_path()));
    QVERIFY(fx.start() != nullptr);
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QVERIFY(fx.app()->mask().empty());
  }

  // The scan that cuts a long mask before the JSON reader sees it: the request read from
  // its text is the one read from the text as given, and a text it cannot cut safely (an
  // escape or a nested value in a mask, text that is no JSON) is left to the reader.
  void cutting_a_mask_reads_the_same_request_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    // clang-format off
    QTest::newRow("top mask")      << "{\"mode\": \"direct\", \"mask\": [\"123\", \"123\", 456, \"45\", null, true, \"999\", 456]}" << true;
    // Masks one level down are cut as well, under "shrink" and under an unknown key alike, as long
    // as what is read from them stays the same.
    QTest::newRow("under shrink")  << "{\"shrink\": {\"mask\": [\"001\",\"001\",\"002\"], \"per_line\": 5}, \"x\": {\"mask\": [\"003\", \"003\"]}}" << true;
    QTest::newRow("blanks")        << "{ \"mask\" :\n[ \"010\" ,\t\"010\" ] , \"pages\": [] }" << true;
    QTest::newRow("empty mask")    << "{\"mask\": []}" << true;
    // With a repeated key, which mask counts is up to the reader, so both stay in the text and
    // each is cut on its own.
    QTest::newRow("two masks")     << "{\"mask\": [\"100\", \"100\"], \"mask\": [\"200\", \"200\"]}" << true;
    // The word mask inside a string value has escaped quotes around it and must not be taken for a
    // key; the real one after it is still cut.
    QTest::newRow("key in string") << "{\"note\": \"\\\"mask\\\": [1]\", \"mask\": [\"777\", \"777\"]}" << true;
    // From here on the expected result is no text at all: a mask nested too deep, an escape, a
    // list among the entries, a missing end, and text that is not JSON.
    QTest::newRow("nested mask")   << "{\"pages\": [{\"mask\": [\"123\", \"123\"]}]}" << false;
    QTest::newRow("escape")        << "{\"mask\": [\"\\u0031\\u0032\\u0033\", \"123\"]}" << false;
    QTest::newRow("array entry")   << "{\"mask\": [[\"001\"], \"001\"]}" << false;
    QTest::newRow("not closed")    << "{\"mask\": [\"123\", \"456\"" << false;
    QTest::newRow("no JSON")       << "mask" << false;
    // clang-format on
  }
  void cutting_a_mask_reads_the_same_request() {
    QFETCH(QString, text);
    QFETCH(bool, cut);
    const std::string given = text.toStdString();
    const std::optional<std::string> cut_text = cut_masks(given);
    QCOMPARE(cut_text.has_value(), cut);
    if (!cut_text) return;
    // Turns a refusal into text as well, so the cut and the given version must agree on the error
    // message when they are refused, not just on the request when they are read.
    const auto read = [](const std::string& bytes) {
      try {
        return conditions_from_bytes(QByteArray::fromStdString(bytes)).dump();
      } catch (const std::exception& failure) {
        return std::string("refused: ") + failure.what();
      }
    };
    QCOMPARE(read(*cut_text), read(given));
    // A cut may leave the length as it is, as with an empty mask, but must not add to it.
    QVERIFY(cut_text->size() <= given.size());
  }

  // A mask holds at most the 1000 numbers: a session whose mask repeats them, with entries
  // that are no number among them, loads each number once, and is written back as small as
  // any other. The same holds for a conditions file.
  void a_mask_holds_each_number_once() {
    std::string entries;
    for (int round = 0; round < 50; ++round) {
      // Counting down makes the order visible: the mask must keep the order of first appearance,
      // 999 down to 000, and a sorted one would fail.
      for (int n = 999; n >= 0; --n) entries += "\"" + engine::number_text(n) + "\", ";
      entries += R"("12", 123, "abcd", ["001"], {"n": "002"}, null, )";
    }
    // Ends the list without a comma, since each entry before it brings one along and JSON allows
    // none before the closing bracket.
    entries += R"("999")";
    const std::string session = R"({"shrink": {"mode": "direct", "mask": [)" + entries + "]}}";
    std::vector<std::string> all;
    for (int n = 999; n >= 0; --n) all.push_back(engine::number_text(n));

    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(session_path(), QByteArray::fromStdString(session)));
    QVERIFY(fx.start() != nullptr);
    QCOMPARE(fx.app()->mask(), all);
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QStringLiteral("已载入 1000 注已挂到缩水"));

    // Empties the mask so that the second check depends on the file being loaded and cannot pass
    // on what the session left behind.
    fx.app()->clear_mask();
    QVERIFY(write_bytes(fx.path("many.json"),
                        QByteArray::fromStdString(R"({"mask": [)" + entries + "]}")));
    load_from(fx, fx.path("many.json"));
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(fx.app()->mask(), all);

    // Collected while the window is still open. Stopping writes the session, which must then hold
    // each number once instead of the long list it was started from.
    const json shrink = fx.app()->collect_shrink();
    fx.stop();
    QCOMPARE(read_bytes(session_path()), QByteArray::fromStdString(session_file_text(shrink)));
  }

  // A session file can also be opened with the load button, because its request sits under
  // "shrink". The request is taken after running the shrink, so the state that a run leaves behind
  // has to survive both ways of loading.
  void saved_session_loads_as_conditions() {
    AppFixture fx;
    fx.app()->apply_payload(max_request());
    fx.press("run_shrink");
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    const json shrunk = fx.app()->collect_shrink();
    fx.start();
    QCOMPARE(fx.app()->collect_shrink(), shrunk);  // restored at start

    // Changes the open window only; the session on disk still holds the state from the restart,
    // and loading it must bring that back.
    change_option_bar(fx, "321");
    load_from(fx, session_path());
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(fx.app()->collect_shrink(), shrunk);
    QCOMPARE(status(fx), QStringLiteral("条件已载入。"));
  }
};

// Supplies main with an application object; the moc output for the class above is compiled in
// through the include below.
QTEST_MAIN(TestFiles)
#include "test_files.moc"
