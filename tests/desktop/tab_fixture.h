#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "tabs/conditions_host.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"

namespace qingshu::test {

/// One tab in a plain window, with what it asks of the main window answered
/// here and what it reports kept.
template <class Tab>
struct TabHarness : ConditionsHost {
  QString per_line;
  bool classify_on = false;
  std::vector<std::pair<QStringList, QString>> masks;
  QString status;
  QWidget window;
  Tab* tab;

  TabHarness() {
    tab = new Tab(&window, *this);
    if constexpr (requires { &Tab::mask_chosen; }) {
      QObject::connect(tab, &Tab::mask_chosen, tab,
                       [this](const std::vector<std::string>& numbers, const QString& word) {
                         QStringList list;
                         for (const auto& number : numbers) list << QString::fromStdString(number);
                         masks.emplace_back(list, word);
                       });
    }
    if constexpr (requires { &Tab::status_said; }) {
      QObject::connect(tab, &Tab::status_said, tab, [this](const QString& text) { status = text; });
    }
    if constexpr (requires { tab->open_stored(); }) tab->open_stored();
    window.resize(1000, 800);
    window.show();
  }

  QString per_line_text() const override { return per_line; }
  bool classify() const override { return classify_on; }
  engine::json collect_shrink() override { return engine::json::object(); }
  QString choose_condition(const std::string&, const std::vector<std::string>&, bool) override {
    return {};
  }

  template <class T>
  T* get(const QString& name) const {
    return find_or_fail<T>(&window, name);
  }
  QString text(const QString& name) const {
    if (auto* edit = window.findChild<QLineEdit*>(name)) return edit->text();
    if (auto* label = window.findChild<QLabel*>(name)) return label->text();
    return get<QPlainTextEdit>(name)->toPlainText();
  }
  void set(const QString& name, const QString& value) {
    if (auto* edit = window.findChild<QLineEdit*>(name)) {
      edit->setText(value);
    } else {
      get<QPlainTextEdit>(name)->setPlainText(value);
    }
  }
  /// After "把结果挂到缩水": one error containing `error` (none when empty), and the mask
  /// handed over (none when `mask` is empty) under `word`.
  void expect_attached(const QStringList& mask, const QString& word, const QString& error) {
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) QVERIFY2(errors.front().contains(error), qPrintable(errors.front()));
    QCOMPARE(masks.size(), std::size_t{mask.isEmpty() ? 0U : 1U});
    if (!mask.isEmpty()) {
      QCOMPARE(masks.front().first, mask);
      QCOMPARE(masks.front().second, word);
    }
  }
  void click(const QString& name) {
    // Rows added a moment ago are shown and laid out by queued events.
    QCoreApplication::processEvents();
    QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton);
  }
};

}  // namespace qingshu::test
