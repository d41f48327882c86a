/*
 * Checks the help text, the help window, the About box and the licence window against a real main
 * window. A temporary folder stands in for the install folder, so a test decides which manual or
 * licence files exist by writing them there. init() builds a new main window before each test or
 * data row, and cleanup() deletes it with the windows it owns. Error messages are read back with
 * Dialogs::take_errors(). initTestCase() must call help_file() before WithoutCompiledManual first
 * takes the compiled-in manual away.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "files/manual_file.h"
#include "help/about_dialog.h"
#include "help/fill_help.h"
#include "help/help.h"
#include "help/help_window.h"
#include "widgets/dialogs.h"

using namespace qingshu;

namespace {

// The same name serves for the copy in the install folder and for the source under docs, which the
// compiled-in copy is compared with.
const QString kManual = QStringLiteral("使用说明.md");

// A failed check in here records the failure and returns from this helper alone, so the calling
// test runs on. Truncate lets a test replace an earlier version of the same file.
void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// One digit per line: its heading level, 0 for an ordinary line.
QString heading_levels(const QTextDocument* document) {
  QString levels;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // The last block is left out because the text ends with a line break, which opens one more
    // empty block. "a\nb\n" makes three blocks and gives "00"; an empty document has a single
    // block and gives an empty string.
    if (block.next().isValid()) levels += QString::number(block.blockFormat().headingLevel());
  }
  return levels;
}

}  // namespace

// Removes the compiled-in manual for one scope, so only the install folder counts.
struct WithoutCompiledManual {
  // Both macros declare a global function named after the resource file, so they do not work
  // inside a namespace. This struct therefore has to stay below the anonymous one.
  WithoutCompiledManual() { Q_CLEANUP_RESOURCE(resources); }
  // Runs on early returns too, so a failed check does not take the manual away from the tests that
  // follow.
  ~WithoutCompiledManual() { Q_INIT_RESOURCE(resources); }
};

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the rows for the slot of the same name without that ending.
class TestHelp : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void fill_help_lines_data();
  void fill_help_lines();
  void fill_help_styles();
  void help_file_prefers_install_folder();
  void one_help_window_at_a_time();
  void unreadable_manual_data();
  void unreadable_manual();
  void about_dialog();
  void license_shows_both_files();

 private:
  // Lives as long as the test object, so files stay from one test to the next. init() removes just
  // the manual; a test that writes other files has to remove them itself.
  QTemporaryDir dir_;
  QMainWindow* main_ = nullptr;
  // open_help() gets this pointer and the tests watch it. It turns null by itself when the window
  // is destroyed, which is how the tests see that a close really deletes the window.
  QPointer<HelpWindow> help_;
  QTextEdit shared_area_;
};

void TestHelp::initTestCase() {
  QVERIFY(dir_.isValid());
  Dialogs::set_answer_mode(true);
  help_file();  // registers the compiled-in manual before any test removes it
}

void TestHelp::init() {
  override_install_dir(dir_.path());
  // Takes away what an earlier test or row wrote. The result is ignored, since there is often no
  // such file.
  QFile::remove(dir_.filePath(kManual));
  main_ = new QMainWindow;
  main_->setCentralWidget(new QWidget);
  main_->setGeometry(100, 80, 1100, 700);
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_));
  // Empties the list of errors, so a test counts just its own.
  Dialogs::take_errors();
}

void TestHelp::cleanup() {
  // The help window and the About box are children of the main window and go with it.
  delete main_;
  main_ = nullptr;
  // Holds even when a test leaves its help window open, because the window is a child of main_. A
  // window opened without that parent would outlive it and fail here.
  QVERIFY(help_.isNull());
  override_install_dir({});
}

// Each row gives the manual's text, the plain text the area must show and one level digit per
// shown line. A shown line ends with a break, the last one too, so "a\nb" in the text becomes
// "a\nb\n".
void TestHelp::fill_help_lines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("levels");

  QTest::newRow("empty file") << ""
                              << ""
                              << "";
  // The break that ends the last line does not start another one, so this is one line and one
  // digit.
  QTest::newRow("final break adds no line") << "一\n"
                                            << "一\n"
                                            << "0";
  // Three breaks between a and b make four lines, two of them empty, hence four digits.
  QTest::newRow("empty lines kept") << "a\n\n\nb"
                                    << "a\n\n\nb\n"
                                    << "0000";
  QTest::newRow("crlf") << "a\r\nb\r\n\r\n"
                        << "a\nb\n\n"
                        << "000";
  // CR LF counts as one break, but the reverse order counts as two and leaves an empty line
  // between a and b.
  QTest::newRow("lf cr is two breaks") << "a\n\rb"
                                       << "a\n\nb\n"
                                       << "000";
  // Each of these characters must end a line when it stands alone.
  const char16_t breaks[] = {u'\r', u'\v', u'\f', 0x1C, 0x1D, 0x1E, 0x85, 0x2028, 0x2029};
  for (char16_t c : breaks) {
    // Four hexadecimal digits padded with zeros, so the row for \r is called "break U+000d".
    const QString name = QStringLiteral("break U+%1").arg(int(c), 4, 16, QChar(u'0'));
    QTest::newRow(name.toUtf8()) << QStringLiteral("a") + QChar(c) + QStringLiteral("b") << "a\nb\n"
                                 << "00";
  }
  QTest::newRow("h1 h2 h3") << "# 一\n## 二\n### 三"
                            << "一\n二\n三\n"
                            << "123";
  QTest::newRow("four signs") << "#### word"
                              << "#### word\n"
                              << "0";
  QTest::newRow("no blank after signs") << "##word"
                                        << "##word\n"
                                        << "0";
  QTest::newRow("indented heading") << " ## word"
                                    << " ## word\n"
                                    << "0";
  // Without a blank after them the signs are plain text. The next row adds the blank and gets an
  // empty line of level 1.
  QTest::newRow("signs only") << "#\n##"
                              << "#\n##\n"
                              << "00";
  QTest::newRow("empty heading") << "# "
                                 << "\n"
                                 << "1";
  // Just one blank belongs to the heading mark; the second one stays in front of the text.
  QTest::newRow("heading keeps further blanks") << "##  两格"
                                                << " 两格\n"
                                                << "2";
  // The row of dashes and colons is dropped together with its line, so three rows give two digits.
  // The other cells lose the blanks around them and are joined by four blanks.
  QTest::newRow("table") << "| 条件 | 说明 |\n|---|:---:|\n| 和值 | 10-15 |"
                         << "条件    说明\n和值    10-15\n"
                         << "00";
  QTest::newRow("alignment row without outer bars") << "|:--|--:\n|a|b"
                                                    << "a    b\n"
                                                    << "0";
  // The empty middle cell still counts: four blanks before it and four after it make the eight
  // between a and c.
  QTest::newRow("empty cell kept") << "| a |  | c |"
                                   << "a        c\n"
                                   << "0";
  // The blank between the last two bars makes a second, empty cell, so this is no alignment row
  // and it is shown, with the four joining blanks at its end.
  QTest::newRow("row of dashes with an empty cell") << "|---| |"
                                                    << "---    \n"
                                                    << "0";
  // Here nothing stands between the two end bars, so the row counts as an alignment row and leaves
  // no line at all.
  QTest::newRow("doubled end bar") << "|---||"
                                   << ""
                                   << "";
  // Unlike an alignment row, this one keeps its place as an empty line.
  QTest::newRow("bars only") << "||"
                             << "\n"
                             << "0";
  QTest::newRow("indented bar is not a table") << " | a | b |"
                                               << " | a | b |\n"
                                               << "0";
  QTest::newRow("trailing blanks around a row") << "| a | b |   "
                                                << "a    b\n"
                                                << "0";
  QTest::newRow("backticks") << "用 `总容错` 设置"
                             << "用 总容错 设置\n"
                             << "0";
  QTest::newRow("backticks in heading") << "## `h2` 标题"
                                        << "h2 标题\n"
                                        << "2";
  // Backticks are removed before the kind of line is decided. What remains starts with a bar, so
  // it is laid out as a table row.
  QTest::newRow("backticks before a bar") << "`| a | b |`"
                                          << "a    b\n"
                                          << "0";
  // The same order of steps: without the backtick this reads "## word" and becomes a heading.
  QTest::newRow("backtick before heading blank") << "##` word"
                                                 << "word\n"
                                                 << "2";
  // A fence has no meaning of its own. Its backticks vanish like others, which leaves "cpp", x and
  // an empty line.
  QTest::newRow("code fence") << "```cpp\nx\n```"
                              << "cpp\nx\n\n"
                              << "000";
  QTest::newRow("nothing else interpreted") << "**粗** _斜_ [链接](u) > 引用\n1. 一\n- 项\n---"
                                            << "**粗** _斜_ [链接](u) > 引用\n1. 一\n- 项\n---\n"
                                            << "0000";
}

void TestHelp::fill_help_lines() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  QFETCH(QString, levels);
  // One area for every row: what a previous text left behind must not show.
  fill_help(&shared_area_, text);
  QCOMPARE(shared_area_.toPlainText(), shown);
  QCOMPARE(heading_levels(shared_area_.document()), levels);
  QVERIFY(shared_area_.isReadOnly());
}

void TestHelp::fill_help_styles() {
  struct Style {
    int level, point_size, above, below;
  };
  // Indexed by heading level, with entry 0 for ordinary lines. The point size of an ordinary line
  // is compared with app_font() instead of this table.
  const Style styles[] = {{0, 10, 0, 0}, {1, 16, 0, 8}, {2, 13, 12, 4}, {3, 11, 8, 2}};
  QTextEdit area;
  area.setFont(app_font());
  QString text;
  // 200 rounds of four lines are far taller than the 300 pixel area, so the scroll position
  // checked at the end could differ from 0.
  for (int i = 0; i < 200; ++i) text += QStringLiteral("# 标题\n## 小节\n### 细节\n正文\n");
  fill_help(&area, text);
  area.resize(400, 300);
  area.show();

  int seen = 0;
  for (QTextBlock block = area.document()->begin(); block.next().isValid();
       block = block.next(), ++seen) {
    const Style& style = styles[(seen + 1) % 4];
    QCOMPARE(block.blockFormat().headingLevel(), style.level);
    QCOMPARE(block.blockFormat().topMargin(), qreal(style.above));
    QCOMPARE(block.blockFormat().bottomMargin(), qreal(style.below));
    const QFont font = block.begin().fragment().charFormat().font();
    QCOMPARE(font.bold(), style.level != 0);
    QCOMPARE(font.pointSize(), style.level != 0 ? style.point_size : app_font().pointSize());
  }
  // Without this count a document cut short would pass, since the loop would just check fewer
  // lines.
  QCOMPARE(seen, 800);
  // Filling the area must leave both the view and the cursor at the start of the text.
  QCOMPARE(area.verticalScrollBar()->value(), 0);
  QCOMPARE(area.textCursor().position(), 0);
}

// Goes through three states: no file in the install folder, a file there, and neither copy. The
// first state relies on init() having removed the file.
void TestHelp::help_file_prefers_install_folder() {
  const QString compiled_in = help_file();
  // Paths of Qt resources start with a colon.
  QVERIFY(compiled_in.startsWith(u':'));
  QFile resource(compiled_in);
  QVERIFY(resource.open(QIODevice::ReadOnly));
  QFile source(QStringLiteral(QINGSHU_SOURCE_DIR "/docs/") + kManual);
  QVERIFY(source.open(QIODevice::ReadOnly));
  QCOMPARE(resource.readAll(), source.readAll());

  const QString beside = dir_.filePath(kManual);
  write_file(beside, "# 旁边\n");
  QCOMPARE(help_file(), beside);

  QFile::remove(beside);
  WithoutCompiledManual gone;
  // With no copy anywhere the answer is still the path in the install folder, so the error message
  // has a file to name.
  QCOMPARE(help_file(), beside);
}

void TestHelp::one_help_window_at_a_time() {
  const QString path = dir_.filePath(kManual);
  write_file(path, "# 第一版\r\n正文");
  open_help(main_, help_);
  QVERIFY(help_);
  QVERIFY(help_->isVisible());
  QCOMPARE(help_->parentWidget(), main_);
  QVERIFY(help_->isWindow());
  QCOMPARE(help_->windowTitle(), QStringLiteral("青枢号匣 - 使用说明"));
  QCOMPARE(help_->size(), QSize(760, 640));
  QCOMPARE(help_->minimumSize(), QSize(560, 420));
  // The offset counts from the corner of the main window's contents, not from its frame.
  QCOMPARE(help_->pos(), main_->mapToGlobal(QPoint(0, 0)) + QPoint(48, 36));
  auto* text = help_->findChild<QTextEdit*>(QStringLiteral("help_text"));
  QVERIFY(text);
  QCOMPARE(text->toPlainText(), QStringLiteral("第一版\n正文\n"));
  QVERIFY(text->isReadOnly());
  auto* notice = help_->findChild<QLabel*>(QStringLiteral("help_notice"));
  QVERIFY(notice);
  QCOMPARE(notice->text(), maker_notice().join(u'\n'));
  QCOMPARE(notice->palette().color(QPalette::WindowText), kHintColor);

  // The file changes while the window is open. The second open_help() must bring the same window
  // forward with its old text; the new text shows after a close and a new open.
  write_file(path, "# 第二版");
  HelpWindow* first = help_;
  // Puts the main window in front first, so the check below proves that open_help() activates the
  // help window.
  main_->activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), main_);
  open_help(main_, help_);
  QCOMPARE(help_.data(), first);
  QTRY_COMPARE(QApplication::activeWindow(), first);
  QTRY_VERIFY(text->hasFocus());
  QCOMPARE(main_->findChildren<HelpWindow*>().size(), 1);
  QCOMPARE(text->toPlainText(), QStringLiteral("第一版\n正文\n"));

  auto* close = help_->findChild<QPushButton*>(QStringLiteral("help_close"));
  QVERIFY(close);
  QTest::mouseClick(close, Qt::LeftButton);
  // The deletion may wait for the event loop, so this polls. A null pointer is what makes the next
  // open_help() build a new window.
  QTRY_VERIFY(help_.isNull());

  open_help(main_, help_);
  QVERIFY(help_);
  QCOMPARE(help_->findChild<QTextEdit*>(QStringLiteral("help_text"))->toPlainText(),
           QStringLiteral("第二版\n"));
  // Esc closes it, like the About box.
  help_->activateWindow();
  // The window must be active before the key is sent, since focusWidget() is null when no window
  // of the program has the focus.
  QTRY_COMPARE(QApplication::activeWindow(), help_.data());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTRY_VERIFY(help_.isNull());
  QVERIFY(Dialogs::take_errors().isEmpty());
}

void TestHelp::unreadable_manual_data() {
  QTest::addColumn<QByteArray>("content");  // "<dir>" puts a folder in the file's place
  QTest::addColumn<QString>("reason");      // empty: the window opens

  // A null byte array means that no file is written, while the non-null empty one further down
  // writes a file of zero bytes.
  QTest::newRow("missing everywhere") << QByteArray() << QStringLiteral("找不到文件 ");
  QTest::newRow("folder in its place") << QByteArray("<dir>") << QStringLiteral("是文件夹");
  // 0xE9 opens a three-byte sequence in UTF-8, and the t after it cannot continue one.
  QTest::newRow("latin-1 bytes") << QByteArray("# \xe9t\xe9\n")
                                 << QStringLiteral("不是有效的 UTF-8 文本");
  QTest::newRow("truncated sequence")
      << QByteArray("# \xe4\xbd") << QStringLiteral("不是有效的 UTF-8 文本");
  QTest::newRow("empty file") << QByteArray("") << QString();
  // The mark must be dropped before the line is looked at, or the # would not stand first and the
  // heading would be lost.
  QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf# 标题") << QString();
}

void TestHelp::unreadable_manual() {
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);
  const QString path = dir_.filePath(kManual);
  WithoutCompiledManual gone;
  if (content == "<dir>") {
    QVERIFY(QDir(dir_.path()).mkdir(kManual));
  } else if (!content.isNull()) {
    write_file(path, content);
  }
  open_help(main_, help_);
  // Comes before the checks, because a failed check returns at once and QFile::remove() in init()
  // cannot remove a folder. For a regular file or a missing one rmdir() just fails.
  QDir(dir_.path()).rmdir(kManual);

  const QStringList errors = Dialogs::take_errors();
  if (reason.isEmpty()) {
    QVERIFY(errors.isEmpty());
    QVERIFY(help_);
    const QString shown = help_->findChild<QTextEdit*>(QStringLiteral("help_text"))->toPlainText();
    QCOMPARE(shown, content.isEmpty() ? QString() : QStringLiteral("标题\n"));
    return;
  }
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].startsWith(QStringLiteral("打不开使用说明：")), qPrintable(errors[0]));
  QVERIFY2(errors[0].contains(reason), qPrintable(errors[0]));
  QVERIFY(help_.isNull());
  // Also catches a window that was built and kept hidden without being stored in help_.
  QVERIFY(main_->findChildren<HelpWindow*>().isEmpty());
}

void TestHelp::about_dialog() {
  show_about(main_);
  auto* dialog = main_->findChild<AboutDialog*>();
  QVERIFY(dialog);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->windowTitle(), QStringLiteral("青枢号匣 - 关于"));
  QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
  QCOMPARE(dialog->width(), 520);
  QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
  QCOMPARE(dialog->pos(), main_->mapToGlobal(QPoint(0, 0)) + QPoint(90, 90));

  const QStringList notice = maker_notice();
  // Listed from top to bottom, as the loop below relies on that order. The last line of the notice
  // has a label of its own, which carries the hint colour.
  const QList<std::pair<const char*, QString>> texts = {
      {"about_name", QStringLiteral("青枢号匣")},
      {"about_product", QStringLiteral("福彩 3D / 排列 3 缩水桌面版")},
      {"about_local", QStringLiteral("本软件在本机计算，只在在线更新时联网取回开奖号。")},
      {"about_notice", notice.mid(0, notice.size() - 1).join(u'\n')},
      {"about_notice_last", notice.last()},
  };
  int bottom = 0;
  for (const auto& [name, text] : texts) {
    auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    QVERIFY2(label, name);
    QCOMPARE(label->text(), text);
    // Fitted height: every line shows in full, top to bottom, inside the dialog.
    QVERIFY2(label->y() >= bottom, name);
    // A label lower than its wrapped text needs at this width would cut off lines.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
    bottom = label->geometry().bottom();
    // With a width of 520 the last pixel column of a label may be at most 502.
    QVERIFY2(label->geometry().right() < dialog->width() - 18 + 1, name);
  }
  QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("about_notice_last"))
               ->palette()
               .color(QPalette::WindowText),
           kHintColor);
  auto* close = dialog->findChild<QPushButton*>(QStringLiteral("about_close"));
  QVERIFY(close);
  // bottom() is the last pixel row inside the button, hence the extra 1; 18 rows stay free below
  // it.
  QCOMPARE(close->geometry().bottom(), dialog->height() - 18 - 1);
  QVERIFY(close->y() >= bottom + 16);

  // Turns null when the box is deleted, which shows that closing does more than hide it.
  QPointer<AboutDialog> watched = dialog;
  QTest::mouseClick(close, Qt::LeftButton);
  QTRY_VERIFY(watched.isNull());
}

void TestHelp::license_shows_both_files() {
  write_file(dir_.filePath("LICENSE"), "MIT License\n\nCopyright (c) 2026 青枢号匣 contributors\n");
  write_file(dir_.filePath("THIRD-PARTY-NOTICES.txt"), "1. Qt 6\n");
  show_about(main_);
  auto* dialog = main_->findChild<AboutDialog*>();
  QVERIFY(dialog);
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("about_license")),
                    Qt::LeftButton);
  auto* window = dialog->findChild<QWidget*>(QStringLiteral("license_window"));
  QVERIFY(window);
  QTRY_VERIFY(window->isVisible());
  QCOMPARE(window->windowTitle(), QStringLiteral("青枢号匣 - 许可"));
  auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("license_text"));
  QVERIFY(text->isReadOnly());
  QVERIFY(text->toPlainText().startsWith(QStringLiteral("MIT License")));
  QVERIFY(text->toPlainText().contains(QStringLiteral("青枢号匣 contributors")));
  QVERIFY(text->toPlainText().endsWith(QStringLiteral("1. Qt 6\n")));
  // Esc closes it, and the About box stays.
  QPointer<QWidget> watched = window;
  QTest::keyClick(text, Qt::Key_Escape);
  // The window has to be gone, not just hidden, for the findChild() after the second click to
  // prove that no new one was opened.
  QTRY_VERIFY(watched.isNull());
  QVERIFY(dialog->isVisible());

  // Without its notices nothing opens, and the box says why.
  QFile::remove(dir_.filePath("THIRD-PARTY-NOTICES.txt"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("about_license")),
                    Qt::LeftButton);
  const QStringList errors = Dialogs::take_errors();
  QCOMPARE(errors.size(), 1);
  QVERIFY2(errors[0].startsWith(QStringLiteral("打不开许可：")), qPrintable(errors[0]));
  QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("license_window")) == nullptr);
  // The folder is shared by the whole run, so this test clears away its own files.
  QFile::remove(dir_.filePath("LICENSE"));
  dialog->close();
}

// Creates the QApplication before the test object, which shared_area_ needs because it is a
// widget. The moc include after it is required since the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
