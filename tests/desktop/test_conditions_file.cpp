/*
 * Checks how condition and session files are written and read: the exact bytes of both text forms,
 * the atomic write, and the message that each kind of unreadable file gives. A sample payload is
 * turned into text, which is compared as bytes or written to a temporary folder and read back
 * through read_json_file. The helpers put raw bytes on disk and turn a thrown EngineError into a
 * string, so failures can be compared like any other value. The last test also overrides the
 * install folder, which is shared state, and resets it at its end.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "engine/error.h"
#include "engine/json_io.h"
#include "files/conditions_file.h"
#include "test_support_fixture.h"

using engine::json;
using namespace qingshu;

namespace {

QByteArray bytes_of(const std::string& text) { return QByteArray::fromStdString(text); }

// QVERIFY and QCOMPARE return from this helper only: a failed write marks the test as failed, but
// the caller runs on.
void put_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray file_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

// Empty when the read succeeds. Other exception types are not caught, so only an EngineError
// counts as a reported failure.
QString read_error(const QString& path) {
  try {
    read_json_file(path);
  } catch (const engine::EngineError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

// Holds what a formatter could lose: keys out of alphabetical order, an empty array and an empty
// object, Chinese text, and an escaped quote (the prize is 12"3).
json sample_payload() {
  return json::parse(
      "{\"mode\": \"group\", \"per_line\": 20, \"classify\": false, \"mask\": [],"
      " \"pages\": [{\"id\": \"dan\", \"title\": \"胆码\", \"rules\": [{\"x\": {}}]}],"
      " \"prize\": \"12\\\"3\"}");
}

}  // namespace

class TestConditionsFile : public QObject {
  Q_OBJECT

 private slots:
  void conditions_text_data() {
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<QByteArray>("expected");
    // Two spaces a level, empty containers kept on one line, Chinese unescaped, and no line end
    // after the last brace.
    const QByteArray lf =
        "{\n"
        "  \"mode\": \"group\",\n"
        "  \"per_line\": 20,\n"
        "  \"classify\": false,\n"
        "  \"mask\": [],\n"
        "  \"pages\": [\n"
        "    {\n"
        "      \"id\": \"dan\",\n"
        "      \"title\": \"胆码\",\n"
        "      \"rules\": [\n"
        "        {\n"
        "          \"x\": {}\n"
        "        }\n"
        "      ]\n"
        "    }\n"
        "  ],\n"
        "  \"prize\": \"12\\\"3\"\n"
        "}";
    QTest::newRow("lf") << false << lf;
    // replace() changes the array in place, hence the copy. No value holds a line break, so each
    // \n replaced is a line end.
    QTest::newRow("crlf") << true << QByteArray(lf).replace("\n", "\r\n");
  }

  void conditions_text() {
    QFETCH(bool, crlf);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes_of(conditions_file_text(sample_payload(), crlf)), expected);
  }

  void session_text() {
    QCOMPARE(bytes_of(session_file_text(sample_payload())),
             QByteArray("{\"shrink\": {\"mode\": \"group\", \"per_line\": 20, \"classify\": false, "
                        "\"mask\": [], \"pages\": [{\"id\": \"dan\", \"title\": \"胆码\", "
                        "\"rules\": [{\"x\": {}}]}], \"prize\": \"12\\\"3\"}}"));
    QCOMPARE(bytes_of(session_file_text(json::object())), QByteArray("{\"shrink\": {}}"));
    QCOMPARE(bytes_of(session_file_text(json::parse(R"({"m": ["001", "002"], "n": -3})"))),
             QByteArray(R"({"shrink": {"m": ["001", "002"], "n": -3}})"));
  }

  void written_texts_read_back_in_order() {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.json");
    for (const std::string& text :
         {conditions_file_text(sample_payload(), false),
          conditions_file_text(sample_payload(), true), session_file_text(sample_payload())}) {
      // The three rounds share one path, so the second and third also replace an existing file.
      QVERIFY(write_file_atomic(path, text, nullptr));
      QCOMPARE(file_bytes(path), bytes_of(text));
      const json read = read_json_file(path);
      // A session keeps the payload under "shrink", a conditions file at the top level. Both
      // branches refer into `read`, so no copy is made.
      const json& payload = read.contains("shrink") ? read["shrink"] : read;
      QCOMPARE(payload.dump(), sample_payload().dump());
    }
  }

  void write_failure_reports_and_keeps_old_file_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "missing/c.json";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("folder under a file") << "old.json/c.json";
  }

  void write_failure_reports_and_keeps_old_file() {
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    put_file(dir.filePath("old.json"), "old");
    QString error;
    QVERIFY(!write_file_atomic(dir.filePath(target), "new", &error));
    QVERIFY2(error.startsWith("写不进文件 ") &&
                 error.contains(QDir::toNativeSeparators(dir.filePath(target))),
             qPrintable(error));
    QCOMPARE(file_bytes(dir.filePath("old.json")), QByteArray("old"));
    // A partial file left beside the old one would show up as a second name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.json"});
  }

  void write_into_locked_folder_keeps_old_file() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    const QString path = QDir(folder).filePath("c.json");
    put_file(path, "old");
    // The old file has to be in place before the lock. `locked` is declared after `dir`, so it is
    // destroyed before the temporary folder is removed.
    const test::LockedFolder locked(folder);
    if (!locked.locked()) QSKIP("cannot make a folder read-only here");
    QString error;
    const bool written = write_file_atomic(path, "new", &error);
    const QStringList left = QDir(folder).entryList(QDir::Files);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(file_bytes(path), QByteArray("old"));
    QCOMPARE(left, QStringList{"c.json"});
  }

  void read_failures_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // The reason is only a prefix: its parenthesis opens a detail that the test leaves free.
    QTest::newRow("corrupt") << QByteArray("{\"mode\": \"direct\",\n  \"pages\": [}")
                             << "JSON 格式不正确（";
    QTest::newRow("truncated") << QByteArray("{\"mode\": \"dir") << "JSON 格式不正确（";
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF{}")
                         << "文件以字节顺序标记（BOM）开头，不是本软件的条件文件格式";
    QTest::newRow("latin-1") << QByteArray("{\"prize\": \"\xE9\"}") << "文件不是有效的 UTF-8 文本";
    // E8 83 starts a three-byte UTF-8 character, cut before its last byte.
    QTest::newRow("cut utf-8") << QByteArray("{\"a\": \"\xE8\x83") << "文件不是有效的 UTF-8 文本";
    QTest::newRow("empty") << QByteArray() << "文件是空的，不是有效的 JSON";
    QTest::newRow("blank") << QByteArray(" \r\n") << "文件是空的，不是有效的 JSON";
    QTest::newRow("deep") << QByteArray(100000, '[') + QByteArray(100000, ']')
                          << "JSON 嵌套超过 512 层";
    QTest::newRow("trailing text") << QByteArray("{} x") << "JSON 格式不正确（";
  }

  void read_failures() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("c.json");
    put_file(path, content);
    const QString error = read_error(path);
    QVERIFY2(error.startsWith(reason), qPrintable(error));
  }

  void read_failures_of_the_file_itself() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.json");
    QCOMPARE(read_error(missing),
             QStringLiteral("找不到文件 %1。").arg(QDir::toNativeSeparators(missing)));
    QCOMPARE(read_error(dir.path()),
             QStringLiteral("%1 是文件夹，不是文件。").arg(QDir::toNativeSeparators(dir.path())));
    QFile big(dir.filePath("big.json"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte over the limit and not JSON either, so the size has to be judged before the
    // content.
    QVERIFY(big.resize(kMaxJsonFileBytes + 1));
    big.close();
    QVERIFY(read_error(big.fileName()).contains("超过 64 MB"));
  }

  void read_accepts_crlf_and_allowed_depth() {
    QTemporaryDir dir;
    const QString lf = dir.filePath("lf.json");
    const QString crlf = dir.filePath("crlf.json");
    put_file(lf, bytes_of(conditions_file_text(sample_payload(), false)));
    put_file(crlf, bytes_of(conditions_file_text(sample_payload(), true)));
    QCOMPARE(read_json_file(crlf).dump(), read_json_file(lf).dump());

    const QString deep = dir.filePath("deep.json");
    // As many brackets as the limit allows: the limit itself is still accepted.
    put_file(deep, QByteArray(static_cast<int>(engine::kMaxJsonDepth), '[') +
                       QByteArray(static_cast<int>(engine::kMaxJsonDepth), ']'));
    QVERIFY(read_json_file(deep).is_array());
    // Brackets inside texts are no nesting.
    put_file(deep, "{\"t\": \"" + QByteArray(1000, '[') + "\\\"{\"}");
    // 1000 brackets, the unescaped quote and the brace make 1002 characters.
    QCOMPARE(read_json_file(deep)["t"].get<std::string>().size(), size_t{1002});
  }

  void session_written_beside_program_or_silently_skipped() {
    QTemporaryDir dir;
    override_install_dir(dir.path());
    put_file(dir.filePath(kPortableMarker), "portable\n");
    write_session(sample_payload());
    // Without a data folder the write leaves no file and raises nothing. It must not create the
    // folder itself either, or the mkdir below would fail.
    QVERIFY(!QFile::exists(session_path()));
    QVERIFY(QDir(dir.path()).mkdir("data"));
    write_session(sample_payload());
    QCOMPARE(file_bytes(session_path()), bytes_of(session_file_text(sample_payload())));
    override_install_dir({});
  }
};

QTEST_MAIN(TestConditionsFile)
#include "test_conditions_file.moc"
