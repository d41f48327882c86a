/*
 * Looks up widgets of the application window by object name and works them with simulated keys,
 * clicks and direct setter calls, so a test reads as a few steps. A lookup that finds nothing
 * aborts the run, so callers use the returned pointer unchecked. The folder lock ties its changes
 * to an object's lifetime: the constructor applies and probes them, the destructor lifts them.
 */
#include "test_support_fixture.h"

#include <utility>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "app_fixture.h"

namespace nlohmann {
// The copy is allocated with new[], as Qt Test expects, since it frees the string with delete[].
char* toString(const ordered_json& value) { return qstrdup(value.dump().c_str()); }
}  // namespace nlohmann

namespace qingshu::test {

engine::json max_request() {
  return engine::json::parse(
      read_bytes(QStringLiteral(QINGSHU_FIXTURES "/max_request.json")).toStdString());
}

QWidget* find_widget_or_fail(const QWidget* root, const QString& name) {
  // A null root counts as not found; find_or_fail passes one just to reach the fatal message.
  QWidget* found = root != nullptr ? root->findChild<QWidget*>(name) : nullptr;
  if (found == nullptr) qFatal("no widget named %s", qPrintable(name));
  return found;
}

void set_entry(QLineEdit* entry, const QString& text) {
  entry->clear();
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(entry, ch.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, entry, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

void set_entry(const AppFixture& fx, const QString& name, const QString& text) {
  set_entry(find_or_fail<QLineEdit>(fx.window(), name), text);
}

void import_draws(const AppFixture& fx, const QString& text) {
  find_or_fail<QPlainTextEdit>(fx.window(), QStringLiteral("history_text"))->setPlainText(text);
  fx.press(QStringLiteral("import_history"));
}

void show_analysis(const AppFixture& fx, const QString& page) {
  QTest::mouseClick(find_or_fail<QPushButton>(fx.window(), QStringLiteral("area_analysis")),
                    Qt::LeftButton);
  // With no page named, the tab already current stays in front.
  if (page.isEmpty()) return;
  find_or_fail<QTabWidget>(fx.window(), QStringLiteral("analysis_tabs"))
      ->setCurrentWidget(find_or_fail<QWidget>(fx.window(), page));
}

void change_option_bar(const AppFixture& fx, const std::string& mask) {
  set_entry(fx, "global_min", QStringLiteral("5"));
  set_entry(fx, "global_max", QStringLiteral("6"));
  set_entry(fx, "per_line", QStringLiteral("9"));
  set_entry(fx, "prize", QStringLiteral("777"));
  find_or_fail<QAbstractButton>(fx.window(), "classify")->click();
  find_or_fail<QAbstractButton>(fx.window(), "show_notes")->click();
  QTest::mouseClick(find_or_fail<QRadioButton>(fx.window(), "mode_group"), Qt::LeftButton);
  fx.app()->set_mask({mask}, QStringLiteral("大底"));
}

QStringList shown_rows(const QAbstractItemModel* model) {
  QStringList out;
  for (int row = 0; row < model->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
      cells << model->index(row, column).data().toString();
    // Empty cells keep their place: "1", "" and "3" give "1||3".
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

LockedFolder::LockedFolder(QString dir) : dir_(std::move(dir)) {
  QFile::setPermissions(dir_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Creating a real file is the test, because permission bits alone say nothing about root.
  const auto writable = [&] {
    QFile probe(QDir(dir_).filePath(QStringLiteral("probe")));
    const bool ok = probe.open(QIODevice::WriteOnly);
    if (ok) probe.remove();
    return ok;
  };
  // chattr runs only if the first probe still could write, and its exit code 0 must be confirmed
  // by a second probe.
  locked_ = !writable() ||
            (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir_}) == 0 &&
             !writable());
}

LockedFolder::~LockedFolder() {
  // The immutable attribute has to go first, as permissions cannot be changed while it is set.
  QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir_});
  QFile::setPermissions(dir_,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace qingshu::test
