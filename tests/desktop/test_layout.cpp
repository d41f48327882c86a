/*
 * Checks widget placement against pixel positions worked out by hand, together with the widget
 * factories and the conversion of wheel turns into scroll steps. Blocks of known size are put into
 * a bar and the resulting rectangles compared. Where a parent layout or a changed size hint is
 * involved, the window is shown first and the comparison retried while the event loop runs.
 * Elsewhere the result is expected as soon as the call returns.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "widgets/factories.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

using namespace qingshu;

namespace {

// A widget whose natural size is fixed, so placements can be computed by hand.
class Block : public QWidget {
 public:
  // The parent owns the block, so the tests create blocks with new and do not delete them.
  Block(QWidget* parent, QSize natural) : QWidget(parent), natural_(natural) {}
  QSize sizeHint() const override { return natural_; }

 private:
  QSize natural_;
};

// Value and label are the same text, so a box can be looked up by the label the test wrote.
std::vector<engine::SchemaOption> options_of(const QStringList& labels) {
  std::vector<engine::SchemaOption> out;
  for (const QString& label : labels) out.push_back({label.toStdString(), label.toStdString()});
  return out;
}

// A WrapBar at the top of the window's column, the rest of the column left empty.
WrapBar* bar_on_top(QWidget& window) {
  auto* column = new QVBoxLayout(&window);
  // Without margins the bar is as wide as the window, so a window width can be used directly in
  // the placement sums.
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new WrapBar(&window);
  column->addWidget(bar);
  // The stretch takes the spare height; the bar can then be compared with the height it needs
  // rather than the height of the window.
  column->addStretch(1);
  return bar;
}

}  // namespace

using Sizes = QList<QSize>;
using Rects = QList<QRect>;

class TestLayout : public QObject {
  Q_OBJECT
 private slots:
  void wrap_bar_places_items_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Sizes>("naturals");
    QTest::addColumn<Rects>("expected");
    QTest::addColumn<int>("height");
    // 32 is the least height, kept even with nothing in the bar.
    QTest::newRow("empty bar") << 300 << Sizes{} << Rects{} << 32;
    // Each item starts 50 + 6 after the one before, giving 0, 56 and 112. The last ends at 162,
    // well inside the bar.
    QTest::newRow("one line, gap counts")
        << 200 << Sizes{{50, 20}, {50, 20}, {50, 20}}
        << Rects{{0, 0, 50, 20}, {56, 0, 50, 20}, {112, 0, 50, 20}} << 32;
    // usable 200: the third item would end at 252, so it starts line two 4 px below.
    QTest::newRow("wraps")
        << 208 << Sizes{{80, 30}, {80, 30}, {80, 30}, {80, 30}}
        << Rects{{0, 0, 80, 30}, {86, 0, 80, 30}, {0, 34, 80, 30}, {86, 34, 80, 30}} << 64;
    // 300 exceeds the usable 200, so the item gets a line but keeps its width. The lines start at
    // 0, 20 + 4 = 24 and 24 + 25 + 4 = 53; the last is 20 high, which makes 73.
    QTest::newRow("over-wide item alone on its line")
        << 208 << Sizes{{50, 20}, {300, 25}, {40, 20}}
        << Rects{{0, 0, 50, 20}, {0, 24, 300, 25}, {0, 53, 40, 20}} << 73;
    // No empty line is left above an item that is too wide when it comes first. The next line
    // starts at 40 + 4 and ends at 54.
    QTest::newRow("over-wide first item stays on line one")
        << 108 << Sizes{{300, 40}, {10, 10}} << Rects{{0, 0, 300, 40}, {0, 44, 10, 10}} << 54;
    // The usable width is 100 and the second item ends at 46 + 54 = 100. Reaching the limit is
    // allowed; only passing it wraps.
    QTest::newRow("item that exactly fits")
        << 108 << Sizes{{40, 10}, {54, 10}} << Rects{{0, 0, 40, 10}, {46, 0, 54, 10}} << 32;
    // The empty size becomes 1 by 1, so the next item starts at 1 + 6 = 7.
    QTest::newRow("natural size at least 1")
        << 100 << Sizes{{0, 0}, {5, 5}} << Rects{{0, 0, 1, 1}, {7, 0, 5, 5}} << 32;
    // With 20 usable, the second item would end at 16 + 10 = 26 and wraps to 10 + 4 = 14. The
    // content ends at 24, below the least height. One pixel less and nothing is placed, as
    // narrow_bar_positions_nothing shows.
    QTest::newRow("28 px is just wide enough")
        << 28 << Sizes{{10, 10}, {10, 10}} << Rects{{0, 0, 10, 10}, {0, 14, 10, 10}} << 32;
  }

  void wrap_bar_places_items() {
    QFETCH(int, width);
    QFETCH(Sizes, naturals);
    QFETCH(Rects, expected);
    QFETCH(int, height);
    WrapBar bar;
    // Width is set before the items are added, and the bar is not shown: adding alone must place
    // them.
    bar.resize(width, 32);
    for (const QSize& natural : naturals) bar.add(new Block(&bar, natural));
    for (qsizetype i = 0; i < expected.size(); ++i) {
      QCOMPARE(bar.items()[i].first->geometry(), expected[i]);
    }
    QCOMPARE(bar.height(), height);
    // A surrounding layout asks for this value, so it must agree with the height the bar gave
    // itself.
    QCOMPARE(bar.heightForWidth(width), height);
  }

  void wrap_bar_takes_fixed_widths() {
    WrapBar bar;
    bar.resize(400, 32);
    auto* first = action_button(&bar, "全不选", {});
    bar.add(first);
    auto* second = bar.add(action_button(&bar, "反选", {}));
    // 6 is the gap used when add is given none.
    QCOMPARE(second->x(), first->width() + 6);
  }

  void narrow_bar_positions_nothing() {
    WrapBar bar;
    bar.resize(27, 32);
    auto* item = new Block(&bar, {10, 10});
    // A position and size that no placement would produce, so finding them unchanged proves the
    // item was left alone.
    item->setGeometry(500, 500, 3, 3);
    bar.add(item);
    QCOMPARE(item->geometry(), QRect(500, 500, 3, 3));
    QCOMPARE(bar.height(), 32);
  }

  void wrap_bar_follows_its_width_in_a_layout() {
    QWidget window;
    WrapBar* bar = bar_on_top(window);
    // Four blocks need 4 × 80 + 3 × 6 = 338, which fits a 400 px window on one line. At 208 px
    // only two fit per line, as in the "wraps" row above.
    for (int i = 0; i < 4; ++i) bar->add(new Block(bar, {80, 30}));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(bar->height(), 32);
    window.resize(208, 300);
    QTRY_COMPARE(bar->height(), 64);
    QCOMPARE(bar->items()[2].first->pos(), QPoint(0, 34));
    window.resize(400, 300);
    QTRY_COMPARE(bar->height(), 32);
    // Back on one line, the fourth block stands at 3 × 86 = 258.
    QCOMPARE(bar->items()[3].first->pos(), QPoint(258, 0));
  }

  void wrap_bar_follows_an_item_that_changes_size() {
    QWidget window;
    WrapBar* bar = bar_on_top(window);
    auto* label = new QLabel(bar);
    bar->add(label, 8);
    auto* after = bar->add(new Block(bar, {80, 30}));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(after->x(), label->width() + 8);
    label->setText(QStringLiteral("大底 120 注已挂到缩水"));
    // The resize follows the new text through the event loop. Once the label has its width, the
    // neighbour must already have moved, hence the plain comparison after it.
    QTRY_COMPARE(label->width(), label->sizeHint().width());
    QCOMPARE(after->x(), label->width() + 8);
    // Too long for the line now: the next item moves down and the bar grows.
    label->setText(QString(40, QChar(u'挂')));
    QTRY_COMPARE(after->pos(), QPoint(0, label->height() + 4));
    QTRY_COMPARE(bar->height(), label->height() + 4 + 30);
  }

  void inline_widget_lines_up_from_the_left() {
    QWidget row;
    auto* first = inline_widget(&row, new Block(&row, {30, 10}));
    auto* second = inline_widget(&row, new Block(&row, {30, 10}), 2);
    row.resize(300, 20);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(first->x(), 4);
    // The second block starts at 40 in a plain row. In a WrapBar, below, the same argument is
    // stored as the item's gap instead.
    QCOMPARE(second->x(), 4 + 30 + 4 + 2);
    WrapBar bar;
    bar.resize(300, 32);
    inline_widget(&bar, new Block(&bar, {30, 10}), 9);
    QCOMPARE(bar.items().front().second, 9);
  }

  void action_button_width_and_command() {
    const struct {
      const char* caption;
      int chars;
    } cases[] = {{"全选", 6}, {"全不选", 8}, {"删除", 6}, {"添加一条", 10}};
    // The expected widths count two per Chinese character plus two: 全不选 gives 3 × 2 + 2 = 8.
    for (const auto& c : cases) {
      int runs = 0;
      QWidget parent;
      QPushButton* button =
          action_button(&parent, QString::fromUtf8(c.caption), [&runs] { ++runs; });
      QCOMPARE(button->width(), c.chars * char_width(button));
      QCOMPARE(button->accessibleName(), QString::fromUtf8(c.caption));
      QTest::mouseClick(button, Qt::LeftButton);
      QCOMPARE(runs, 1);
    }
    QWidget parent;
    QVERIFY(action_button(&parent, "开始缩水", {}, "primary")->font().bold());
    QVERIFY(!action_button(&parent, "清空", {})->font().bold());
  }

  void check_columns_by_longest_label_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("half");
    QTest::addColumn<int>("full");
    QStringList numbers;
    for (int i = 0; i <= 27; ++i) numbers << QString::number(i);
    QTest::newRow("no options") << QStringList{} << 4 << 8;
    QTest::newRow("0-27") << numbers << 4 << 8;
    QTest::newRow("ratios") << QStringList{"0:3", "1:2", "2:1", "3:0"} << 2 << 4;
    QTest::newRow("patterns") << QStringList{"大中小", "小小小"} << 2 << 4;
    // The parentheses append the label to the list first; without them it would be streamed as the
    // value of the next column.
    QTest::newRow("one long label") << (QStringList{"10", "11"} << "豹子号") << 2 << 4;
    QTest::newRow("empty labels") << QStringList{"", ""} << 4 << 8;
    // Length is counted in characters, not in drawn width: two Chinese characters still get the
    // wide arrangement, three do not.
    QTest::newRow("two Chinese characters") << QStringList{"豹子", "组三"} << 4 << 8;
  }

  void check_columns_by_longest_label() {
    QFETCH(QStringList, labels);
    QFETCH(int, half);
    QFETCH(int, full);
    QCOMPARE(check_columns(options_of(labels), true), half);
    QCOMPARE(check_columns(options_of(labels), false), full);
  }

  void check_grid_fills_rows_then_columns() {
    QWidget parent;
    const OptionBoxes vars =
        check_grid(&parent, options_of({"a", "b", "c", "d", "e"}), true, 2, "x:");
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCOMPARE(vars.size(), std::size_t{5});
    QCOMPARE(vars[4].first, QString("e"));
    // A box is named by the prefix followed by its value.
    QCOMPARE(parent.findChild<QCheckBox*>("x:c"), vars[2].second);
    for (const auto& [value, box] : vars) QVERIFY(box->isChecked());
    // Positions are mapped to the common parent, so they compare correctly even if the boxes sit
    // in nested widgets.
    const auto at = [&](int i) { return vars[i].second->mapTo(&parent, QPoint(0, 0)); };
    QCOMPARE(at(1).y(), at(0).y());
    QVERIFY(at(1).x() > at(0).x());
    QCOMPARE(at(2).x(), at(0).x());
    QVERIFY(at(2).y() > at(0).y());
    QCOMPARE(at(4).x(), at(0).x());
    QVERIFY(!check_grid(&parent, options_of({"z"}), false)[0].second->isChecked());
  }

  void tool_row_buttons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<QList<bool>>("after");
    QTest::newRow("all") << "all" << QList<bool>{true, false, false}
                         << QList<bool>{true, true, true};
    QTest::newRow("none") << "none" << QList<bool>{true, false, true}
                          << QList<bool>{false, false, false};
    QTest::newRow("invert") << "invert" << QList<bool>{true, false, true}
                            << QList<bool>{false, true, false};
  }

  void tool_row_buttons() {
    QFETCH(QString, button);
    QFETCH(QList<bool>, before);
    QFETCH(QList<bool>, after);
    QWidget parent;
    const OptionBoxes vars = check_grid(&parent, options_of({"1", "2", "3"}), false);
    tool_row(&parent, vars, "b:");
    // A box of the same parent that is not in vars. The buttons must act on the list they were
    // given, not on whatever check boxes the parent holds.
    auto* soft = new QCheckBox("容错", &parent);
    soft->setChecked(true);
    for (int i = 0; i < 3; ++i) vars[i].second->setChecked(before[i]);
    QTest::mouseClick(parent.findChild<QPushButton*>("b:" + button), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) QCOMPARE(vars[i].second->isChecked(), after[i]);
    QVERIFY(soft->isChecked());
  }

  void wheel_units_data() {
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("units");
    QTest::newRow("one notch towards the user") << -120 << 1;
    QTest::newRow("two notches away") << 240 << -2;
    QTest::newRow("half notch away") << 60 << 0;
    QTest::newRow("half notch towards") << -60 << 0;
    QTest::newRow("just under a notch") << -119 << 0;
    // 180 / 120 is 1.5 and is cut towards zero. The same cut makes half a notch 0 in both
    // directions.
    QTest::newRow("one and a half notches") << -180 << 1;
    QTest::newRow("none") << 0 << 0;
  }

  void wheel_units() {
    QFETCH(int, delta);
    QFETCH(int, units);
    // Qualified because the test slot of the same name hides the function.
    QCOMPARE(qingshu::wheel_units(delta), units);
  }

  void wheel_over_content_scrolls_by_units() {
    QWidget window;
    QWidget* content = scrollable(&window);
    for (int i = 0; i < 80; ++i) stack(content, new QCheckBox(QString::number(i)));
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<QScrollArea*>();
    QScrollBar* bar = area->verticalScrollBar();
    // The scroll range is known only after layout, and without it the turns below could not move
    // the bar.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(content->width(), area->viewport()->width());
    const int unit = qingshu::wheel_unit_pixels(area->viewport()->height());
    // Qt passes unhandled wheel events from the widgets inside up to the viewport.
    QWidget* target = area->viewport();
    const auto turn = [&](int delta) {
      QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                        QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &event);
    };
    // The bar moves down one unit, then two more to 3; the half notch changes nothing, and two
    // notches back leave it at 1.
    turn(-120);
    QCOMPARE(bar->value(), unit);
    turn(-240);
    QCOMPARE(bar->value(), 3 * unit);
    turn(60);
    QCOMPARE(bar->value(), 3 * unit);
    turn(240);
    QCOMPARE(bar->value(), unit);
  }
};

// Creates the application object that the widgets need.
QTEST_MAIN(TestLayout)
#include "test_layout.moc"
