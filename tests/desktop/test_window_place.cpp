// The main window comes back where it was closed, fitted to the screen it is opened on.
// The tests run on an offscreen screen of 1366×768 and, to its right, a 1366×768 screen at
// 150 % (about 910×512 in Qt's units), both set up before the application starts.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QtTest>

#include "app_fixture.h"
#include "files/window_place.h"
#include "help/help.h"
#include "help/help_window.h"
#include "window/startup.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::write_bytes;

namespace {

// The primary screen as main configures it. Expected positions in the tests are worked out from
// these numbers, so the two must change together.
const QRect kScreen(0, 0, 1366, 768);
// The smallest window size where the screen has room for it, and the size that the expected values
// below are measured against.
const QSize kMinimum(1100, 700);

// Finds the second screen by the name main gives it; a null result means the screen configuration
// did not take effect.
QScreen* scaled_screen() {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QStringLiteral("zoomed")) return screen;
  }
  return nullptr;
}

// The window, frame and all, lies on the screen's available area.
bool lies_on(const QWidget* window, const QRect& area) {
  return area.contains(window->frameGeometry());
}

// The tests that write this file before the application starts have to create the data directory
// first.
QString place_file(const AppFixture& fx) { return QDir(fx.data_dir()).filePath("window.json"); }

// The record leaves out the divider, so these tests also cover a record that says nothing about
// it.
QByteArray place_record(const QRect& rect) {
  return QStringLiteral(R"({"x": %1, "y": %2, "width": %3, "height": %4, "maximized": false})")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .toUtf8();
}

}  // namespace

// AppFixture starts the application at once, while AppFixture(false) waits for start(). The tests
// of a saved place need the second form, because the record must lie in the data directory before
// the window is created.
class TestWindowPlace : public QObject {
  Q_OBJECT

 private slots:
  // If the platform ignored the configuration, the positions expected elsewhere would fail in
  // confusing ways; this test names the cause.
  void the_test_screen_is_set_up() {
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), kScreen);
  }

  // Each side is the smaller of the usual minimum and the area less the frame. For 1280×693 the
  // frame takes 16 and 39, leaving 1264×654: the width keeps 1100 and the height yields to 654.
  // For 910×485 both yield, to 894×446.
  void minimum_yields_only_to_a_smaller_screen_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("minimum");
    // clang-format off
    QTest::newRow("1366×768 keeps it") << kScreen << QMargins(8, 31, 8, 8) << kMinimum;
    QTest::newRow("1920×1080 at 150 %")
        << QRect(0, 0, 1280, 693) << QMargins(8, 31, 8, 8) << QSize(1100, 654);
    QTest::newRow("1366×768 at 150 %")
        << QRect(0, 0, 910, 485) << QMargins(8, 31, 8, 8) << QSize(894, 446);
    QTest::newRow("1366×768 at 125 %")
        << QRect(0, 0, 1092, 582) << QMargins(8, 31, 8, 8) << QSize(1076, 543);
    // clang-format on
  }

  void minimum_yields_only_to_a_smaller_screen() {
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    QFETCH(QSize, minimum);
    QCOMPARE(minimum_within(kMinimum, area, frame), minimum);
  }

  void the_usual_place_is_unchanged_where_the_minimum_fits() {
    AppFixture fx;
    QCOMPARE(fx.window()->frameGeometry().topLeft(), QPoint(20, 16));
    QCOMPARE(fx.window()->size(), QSize(1326, 700));
    QCOMPARE(fx.window()->minimumSize(), kMinimum);
    QVERIFY(!fx.find<QScrollArea>("central_scroll")->verticalScrollBar()->isVisible());
  }

  void a_scaled_screen_shows_the_whole_window() {
    QScreen* scaled = scaled_screen();
    QVERIFY(scaled != nullptr);
    const QRect area = scaled->availableGeometry();
    // The screen has to be too small in both directions, or the two checks on the minimum below
    // could not hold.
    QVERIFY(area.width() < kMinimum.width() && area.height() < kMinimum.height());
    QMainWindow window;
    // The screen is set first, since place_window has to fit the window to the screen it is on.
    window.setScreen(scaled);
    place_window(&window);
    QVERIFY(lies_on(&window, area));
    QVERIFY(window.minimumWidth() < kMinimum.width());
    QVERIFY(window.minimumHeight() < kMinimum.height());
  }

  void a_place_on_a_scaled_screen_is_fitted_and_its_content_scrolls() {
    AppFixture fx(false);
    QVERIFY(QDir(fx.dir()).mkdir("data"));
    // x 1400 lies beyond the first screen's width of 1366, so the record belongs to the scaled
    // screen, and 1651×928 is larger than that screen in both directions.
    QVERIFY(write_bytes(place_file(fx), place_record(QRect(1400, 40, 1651, 928))));
    QVERIFY(fx.start() != nullptr);
    QTRY_VERIFY(lies_on(fx.window(), scaled_screen()->availableGeometry()));
    QVERIFY(fx.window()->minimumHeight() < kMinimum.height());
    // Nothing is squeezed below its minimum: what does not fit is reached by scrolling
    // inside the window.
    auto* scroller = fx.find<QScrollArea>("central_scroll");
    auto* central = fx.find<QWidget>("central");
    // The content may be larger than the window, but it must not be smaller than its own minimum
    // size hint, or its widgets would be squashed together.
    QTRY_VERIFY(central->height() >= central->minimumSizeHint().height());
    QTRY_VERIFY(central->width() >= central->minimumSizeHint().width());
    // A scroll bar is demanded only when the settled content is taller than the viewport, as fonts
    // and styles decide whether it is.
    if (central->height() > scroller->viewport()->height()) {
      QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    }
  }

  void the_help_window_fits_a_scaled_screen() {
    AppFixture fx(false);
    QVERIFY(QDir(fx.dir()).mkdir("data"));
    QVERIFY(write_bytes(place_file(fx), place_record(QRect(1400, 40, 1651, 928))));
    QVERIFY(fx.start() != nullptr);
    const QRect area = scaled_screen()->availableGeometry();
    QTRY_VERIFY(lies_on(fx.window(), area));
    // A QPointer becomes null when its window is deleted, so the check after open_help shows that
    // the help window exists and is still alive.
    QPointer<HelpWindow> help;
    open_help(fx.window(), help);
    QVERIFY(help);
    QVERIFY(lies_on(help, area));
    auto* close = fx.find<QPushButton>("help_close");
    // The button's corner is mapped to screen coordinates, so that the whole button, not just the
    // window around it, is known to be within reach.
    QVERIFY(area.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));
  }

  // A place that fits keeps its size and moves just far enough. In the partly-off row, x becomes
  // 1366 - 1180 = 186 and y becomes 768 - 720 = 48.
  void fit_into_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    // clang-format off
    QTest::newRow("inside stays") << QRect(40, 30, 1180, 720) << kScreen << QRect(40, 30, 1180, 720);
    QTest::newRow("larger is fitted")
        << QRect(0, 0, 1920, 1080) << kScreen << QRect(0, 0, 1366, 768);
    QTest::newRow("partly off is moved on")
        << QRect(600, 200, 1180, 720) << kScreen << QRect(186, 48, 1180, 720);
    QTest::newRow("above and left is moved on")
        << QRect(-300, -50, 1180, 720) << kScreen << QRect(0, 0, 1180, 720);
    // An area smaller than the minimum does not shrink the window any further: it gets 1100×700 at
    // the area's corner and reaches past its right and lower edges.
    QTest::newRow("never below the minimum")
        << QRect(100, 100, 1920, 1080) << QRect(0, 0, 1024, 600) << QRect(0, 0, 1100, 700);
    QTest::newRow("a second screen to the right")
        << QRect(2000, 40, 2000, 1200) << QRect(1920, 0, 1920, 1040)
        << QRect(1920, 0, 1920, 1040);
    // clang-format on
  }

  void fit_into() {
    QFETCH(QRect, saved);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    // The qualified name is needed because this slot has the same name and would otherwise be
    // found first.
    QCOMPARE(qingshu::fit_into(saved, area, kMinimum), fitted);
  }

  void window_returns_where_it_was_closed() {
    AppFixture fx;
    fx.window()->setGeometry(40, 30, 1180, 720);
    auto* pane = fx.find<QSplitter>("pane");
    // The splitter is 20 px narrower than the window. Setting the divider before the layout
    // reaches this width would let the later resize move it.
    QTRY_COMPARE(pane->width(), 1160);
    // The two sizes and the handle add up to the full width, so the splitter has nothing to
    // redistribute and the left side stays at exactly 700.
    pane->setSizes({700, 1160 - 700 - pane->handleWidth()});
    // Stopping the application writes the record that is read next.
    fx.stop();
    const auto saved = read_window_place(place_file(fx));
    QVERIFY(saved.has_value());
    QCOMPARE(saved->geometry, QRect(40, 30, 1180, 720));
    QCOMPARE(saved->divider, 700);

    fx.start();
    QCOMPARE(fx.window()->geometry(), QRect(40, 30, 1180, 720));
    // The first window's splitter went with that window, so the pointer has to be fetched again
    // from the new one.
    pane = fx.find<QSplitter>("pane");
    QTRY_COMPARE(pane->sizes().value(0), 700);
  }

  // The saved size is without the frame, the expected one with it. 1200×760 becomes 1204×764, and
  // the frame's corner moves to 1366 - 1204 = 162 and 768 - 764 = 4.
  void a_place_saved_on_a_larger_screen_is_fitted_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("shown");  // with its frame, 2 pixels wide on this platform
    // clang-format off
    QTest::newRow("saved at 1920×1080") << QRect(0, 0, 1920, 1050) << QRect(0, 0, 1366, 768);
    QTest::newRow("partly off screen") << QRect(900, 400, 1200, 760) << QRect(162, 4, 1204, 764);
    // clang-format on
  }

  void a_place_saved_on_a_larger_screen_is_fitted() {
    QFETCH(QRect, saved);
    QFETCH(QRect, shown);
    AppFixture fx(false);
    QVERIFY(QDir(fx.dir()).mkdir("data"));
    QVERIFY(write_bytes(place_file(fx), place_record(saved)));
    QVERIFY(fx.start() != nullptr);
    QCOMPARE(fx.window()->frameGeometry(), shown);
  }

  // These records fail in different ways: a place no screen covers, text that breaks off, a string
  // where a number belongs, sizes out of range, and a file that is too long. All must lead to the
  // same result as having no record.
  void window_falls_back_to_the_usual_place_data() {
    QTest::addColumn<QByteArray>("record");
    // clang-format off
    QTest::newRow("off every screen") << QByteArray(
        // clang-format on
        R"({"x": 9000, "y": 9000, "width": 1200, "height": 800, "maximized": false, "divider": 700})");
    // clang-format off
    QTest::newRow("damaged") << QByteArray(R"({"x": 40, "y": 30, "width": 1)");
    QTest::newRow("not numbers") << QByteArray(
        // clang-format on
        R"({"x": "40", "y": 30, "width": 1200, "height": 800})");
    // clang-format off
    QTest::newRow("absurd size") << QByteArray(R"({"x": 0, "y": 0, "width": 0, "height": 1e12})");
    // JSON allows leading blanks and the record after them is valid, so its length is the one
    // reason to refuse it.
    QTest::newRow("too large") << QByteArray(70000, ' ').append(
                                          // clang-format on
                                          R"({"x": 40, "y": 30, "width": 1200, "height": 800})");
  }

  void window_falls_back_to_the_usual_place() {
    QFETCH(QByteArray, record);
    // A first start without a record supplies the expected place, so the test does not repeat its
    // numbers.
    AppFixture usual;
    const QRect placed = usual.window()->geometry();
    usual.stop();

    AppFixture fx(false);
    QVERIFY(QDir(fx.dir()).mkdir("data"));
    QVERIFY(write_bytes(place_file(fx), record));
    QVERIFY(fx.start() != nullptr);
    QCOMPARE(fx.window()->geometry(), placed);
    QVERIFY(!fx.window()->isMaximized());
  }
};

// The offscreen platform's screen is 800×600 unless a configuration file says otherwise;
// a later "-platform" wins over the one the test runner passes.
int main(int argc, char** argv) {
  // A relative name: the platform's options are split at colons, which a drive letter has.
  const std::string config = "qingshu-test-screen-1366x768.json";
  // The platform adds screens in the order of their names; the first is the primary one.
  std::ofstream(config)
      << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1366,)"
      << R"( "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
      << R"( {"name": "zoomed", "x": 1366, "y": 0, "width": 1366,)"
      << R"( "height": 768, "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1.5}]})";
  const std::string platform = "offscreen:configfile=" + config;
  // This screen replaces whatever platform the caller named.
  std::vector<char*> args;
  // Drops -platform together with the value after it, so that the option added below is the only
  // one. A -platform at the very end has no value and is passed on.
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-platform" && i + 1 < argc) {
      ++i;
      continue;
    }
    args.push_back(argv[i]);
  }
  std::string flag = "-platform";
  // The array holds bare pointers into flag and platform, so both strings must live, unchanged, as
  // long as the application does.
  args.push_back(flag.data());
  args.push_back(const_cast<char*>(platform.c_str()));
  // Counted before the null pointer is added: argv has to end with one, but argc does not include
  // it.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  // QApplication keeps a reference to count and removes the options it understands, so qExec below
  // receives what is left for the test runner.
  QApplication app(count, args.data());
  TestWindowPlace test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, count, args.data());
}

#include "test_window_place.moc"
