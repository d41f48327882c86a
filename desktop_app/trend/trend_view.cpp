/*
 * Builds one tab per trend page and keeps each chart's model in step with the draws, doing the
 * work late. New draws or a changed row choice mark pages stale; refresh rebuilds a stale page
 * only if it is the current tab, and the tab-change signal calls it again when another page comes
 * into view. rebuild hands a fresh immutable TrendModel to the chart and decides whether the
 * chart, the hint or the note is seen. state and restore carry the user's choices as JSON under
 * the page keys, and save_picture paints the current model into a PNG.
 */
#include "trend/trend_view.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "files/file_io.h"
#include "trend/trend_chart.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// The count is stored as each combo item's data; 0 stands for all draws, which is also how
// TrendModel reads its `last`.
constexpr std::array<int, 5> kRowChoices = {30, 50, 100, 200, 0};

QString title_of(TrendPage page) {
  // A string_view need not end in a NUL, so its length is passed along with the pointer.
  const std::string_view title = trend_page_title(page);
  return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

QString key_of(TrendPage page) {
  const std::string_view key = trend_page_key(page);
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// The object name of a page's control: the 基本走势 page keeps the plain names.
QString name_on(TrendPage page, const char* name) {
  const QString plain = QString::fromLatin1(name);
  // "trend_rows" stays as it is on the basic page and becomes "trend_rows_sum" on the sum page.
  return page == TrendPage::basic ? plain : plain + QLatin1Char('_') + key_of(page);
}

}  // namespace

TrendView::TrendView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("trend_view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("trend_pages"));
  tabs_->setAccessibleName(QStringLiteral("走势图"));
  // Tabs are added in enum order, so a tab's index equals its TrendPage value; show_page,
  // current_page and the tab-change handler cast between the two.
  for (int p = 0; p < kTrendPages; ++p) {
    const auto page = static_cast<TrendPage>(p);
    tabs_->addTab(make_page(page), title_of(page));
  }
  column->addWidget(tabs_);
  // Connected after the loop: adding the first tab already changes the current index, which would
  // call refresh while the other pages are still unmade.
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int index) { refresh(static_cast<TrendPage>(index)); });
}

QWidget* TrendView::make_page(TrendPage page) {
  Page& parts = page_of(page);
  const QString title = title_of(page);
  auto* widget = new QWidget(tabs_);
  widget->setObjectName(QStringLiteral("trend_page_") + key_of(page));
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(6);

  auto* bar = new WrapBar(widget);
  parts.rows = tab_combo(widget, name_on(page, "trend_rows"), title + QStringLiteral("：期数"), 7);
  for (const int rows : kRowChoices) {
    parts.rows->addItem(rows > 0 ? QStringLiteral("近 %1 期").arg(rows) : QStringLiteral("全部"),
                        rows);
  }
  fit_to_items(parts.rows);
  bar->add(parts.rows, 8);
  parts.miss = make_check(widget, QStringLiteral("显示遗漏"), name_on(page, "trend_miss"), true);
  parts.miss->setAccessibleName(title + QStringLiteral("：显示遗漏"));
  bar->add(parts.miss, 8);
  // 形态走势 marks several options a row: there is no single line to draw through them.
  if (page != TrendPage::shape) {
    // Stays null on the shape page, so later uses of `lines` test for it.
    parts.lines = make_check(widget, QStringLiteral("折线"), name_on(page, "trend_lines"), true);
    parts.lines->setAccessibleName(title + QStringLiteral("：折线"));
    bar->add(parts.lines, 8);
  }
  parts.save =
      action_button(widget, QStringLiteral("保存图片…"), [this, page] { save_picture(page); });
  parts.save->setObjectName(name_on(page, "trend_save"));
  parts.save->setAccessibleName(title + QStringLiteral("：保存图片"));
  bar->add(parts.save, 8);
  parts.window =
      action_button(widget, QStringLiteral("在新窗口打开"), [this] { emit open_in_window(); });
  parts.window->setObjectName(name_on(page, "trend_open_window"));
  parts.window->setAccessibleName(title + QStringLiteral("：在新窗口打开"));
  bar->add(parts.window, 12);
  parts.title = caption_label(widget, QString());
  parts.title->setObjectName(name_on(page, "trend_title"));
  bar->add(parts.title);
  column->addWidget(bar);

  parts.empty = caption_label(
      widget, QStringLiteral("还没有开奖历史。先在“开奖分析”里导入开奖号或在线更新。"));
  parts.empty->setObjectName(name_on(page, "trend_empty"));
  parts.empty->setAlignment(Qt::AlignCenter);
  parts.empty->setWordWrap(true);
  column->addWidget(parts.empty, 1);
  // Only the trial page has a note; elsewhere the pointer stays null and rebuild skips it.
  if (page == TrendPage::trial) {
    parts.note = caption_label(widget, QString());
    parts.note->setObjectName(QStringLiteral("trend_no_trial"));
    parts.note->setAlignment(Qt::AlignCenter);
    parts.note->setWordWrap(true);
    parts.note->hide();
    column->addWidget(parts.note, 1);
  }
  parts.chart = new TrendChart(widget);
  parts.chart->setObjectName(name_on(page, "trend_chart"));
  parts.chart->setAccessibleName(title + QStringLiteral("图"));
  // The columns are there before the draws, so that the page can be measured.
  parts.chart->set_model(std::make_shared<const TrendModel>(page, std::vector<engine::Draw>{}, 0));
  column->addWidget(parts.chart, 1);

  TrendChart* chart = parts.chart;
  // Connected once the combo is filled and the chart exists. The first item added changes the
  // index, and a rebuild at that moment would find no chart.
  connect(parts.rows, &QComboBox::currentIndexChanged, this, [this, page] {
    page_of(page).stale = true;
    refresh(page);
  });
  connect(parts.miss, &QCheckBox::toggled, chart, &TrendChart::set_show_miss);
  if (parts.lines != nullptr)
    connect(parts.lines, &QCheckBox::toggled, chart, &TrendChart::set_show_lines);
  connect(chart, &TrendChart::number_activated, this, &TrendView::number_activated);
  return widget;
}

void TrendView::set_draws(const std::vector<engine::Draw>& draws, const QString& game,
                          bool has_trial) {
  // A copy is kept because pages not shown now are rebuilt from it later, when their tab is
  // opened.
  draws_ = draws;
  game_ = game;
  has_trial_ = has_trial;
  for (Page& page : pages_) page.stale = true;
  refresh(current_page());
}

void TrendView::refresh(TrendPage page) {
  // A page that is not current keeps its stale flag, so nothing is lost: the next switch to its
  // tab comes back here.
  if (page == current_page() && page_of(page).stale) rebuild(page);
}

void TrendView::rebuild(TrendPage page) {
  Page& parts = page_of(page);
  parts.stale = false;
  // The item data is the row count itself; "全部" gives 0.
  const long long last = parts.rows->currentData().toLongLong();
  auto model = std::make_shared<const TrendModel>(page, draws_, last);
  // Both figures are read before the model is moved into the chart, after which the local pointer
  // is empty. With 300 draws and "近 100 期" chosen, `shown` is 100.
  const auto shown = static_cast<long long>(model->rows().size());
  const long long counted = model->counted();
  parts.chart->set_model(std::move(model));
  // Takes precedence over an empty history: a game without trial numbers gets the note even when
  // it has no draws.
  const bool no_trial = page == TrendPage::trial && !has_trial_;
  if (parts.note != nullptr) {
    parts.note->setText(QStringLiteral("%1 没有试机号：试机号走势只用于福彩3D。").arg(game_));
    parts.note->setVisible(no_trial);
  }
  // Together with the note, exactly one of the three is visible after a rebuild, so it gets all
  // the stretch space below the bar.
  parts.empty->setVisible(draws_.empty() && !no_trial);
  parts.chart->setVisible(!draws_.empty() && !no_trial);
  // The button for the separate window is left out and stays usable even where the page has
  // nothing to show.
  for (QWidget* control : {static_cast<QWidget*>(parts.rows), static_cast<QWidget*>(parts.miss),
                           static_cast<QWidget*>(parts.lines), static_cast<QWidget*>(parts.save)}) {
    if (control != nullptr) control->setEnabled(!no_trial);
  }
  QString title = draws_.empty() ? QStringLiteral("走势图（%1）").arg(game_)
                                 : QStringLiteral("走势图（%1）：%2 期").arg(game_).arg(shown);
  // `counted` can be lower than the number of rows: 100 rows of which 80 have a trial number are
  // titled with both figures.
  if (page == TrendPage::trial && !draws_.empty() && !no_trial)
    title += QStringLiteral("，其中 %1 期有试机号").arg(counted);
  parts.title->setText(title);
}

void TrendView::show_page(TrendPage page) { tabs_->setCurrentIndex(static_cast<int>(page)); }

TrendPage TrendView::current_page() const {
  // currentIndex is −1 while there are no tabs; the page then counts as the first one instead of
  // indexing outside pages_.
  return static_cast<TrendPage>(std::max(0, tabs_->currentIndex()));
}

TrendChart* TrendView::chart(TrendPage page) const { return page_of(page).chart; }

void TrendView::scroll_to_newest() { page_of(current_page()).chart->scroll_to_newest(); }

void TrendView::set_window_buttons_visible(bool on) {
  for (Page& page : pages_) page.window->setVisible(on);
}

engine::json TrendView::state() const {
  engine::json rows = engine::json::object();
  engine::json miss = engine::json::object();
  engine::json lines = engine::json::object();
  for (int p = 0; p < kTrendPages; ++p) {
    const auto page = static_cast<TrendPage>(p);
    const std::string key(trend_page_key(page));
    const Page& parts = page_of(page);
    rows[key] = parts.rows->currentData().toInt();
    miss[key] = parts.miss->isChecked();
    // The shape page has no such box, so its key is absent from "lines"; restore accepts a missing
    // key.
    if (parts.lines != nullptr) lines[key] = parts.lines->isChecked();
  }
  engine::json out = engine::json::object();
  out["page"] = std::string(trend_page_key(current_page()));
  out["rows"] = std::move(rows);
  out["miss"] = std::move(miss);
  out["lines"] = std::move(lines);
  return out;
}

void TrendView::restore(const engine::json& state) {
  if (!state.is_object()) return;
  // Gives null when the group is missing, is no object or lacks the page's key. The pointer leads
  // into `state` and is good only as long as that is.
  const auto field = [&state](const char* name, TrendPage page) -> const engine::json* {
    const auto group = state.find(name);
    if (group == state.end() || !group->is_object()) return nullptr;
    const auto value = group->find(std::string(trend_page_key(page)));
    return value == group->end() ? nullptr : &*value;
  };
  for (int p = 0; p < kTrendPages; ++p) {
    const auto page = static_cast<TrendPage>(p);
    Page& parts = page_of(page);
    if (const engine::json* rows = field("rows", page);
        rows != nullptr && rows->is_number_integer()) {
      // Only counts on offer are taken: 50 selects the second item, while 75 gives −1 and leaves
      // the choice as it was.
      const int index = parts.rows->findData(rows->get<int>());
      if (index >= 0) parts.rows->setCurrentIndex(index);
    }
    if (const engine::json* miss = field("miss", page); miss != nullptr && miss->is_boolean())
      parts.miss->setChecked(miss->get<bool>());
    if (const engine::json* lines = field("lines", page);
        lines != nullptr && lines->is_boolean() && parts.lines != nullptr)
      parts.lines->setChecked(lines->get<bool>());
  }
  // The page is switched last, so the one switched to is built with its restored row count.
  const auto page = state.find("page");
  if (page != state.end() && page->is_string()) {
    if (const std::optional<TrendPage> shown = trend_page_of_key(page->get<std::string>()))
      show_page(*shown);
  }
}

void TrendView::save_picture(TrendPage page) {
  // If this is the current page and it is stale, its model is rebuilt first, so the picture
  // matches the row choice.
  refresh(page);
  TrendChart* chart = page_of(page).chart;
  const TrendModel* model = chart->model();
  if (model == nullptr || model->rows().empty()) {
    Dialogs::error(this, QStringLiteral("还没有开奖历史，没有走势图可以保存。"));
    return;
  }
  const auto rows = static_cast<int>(model->rows().size());
  // 1000 rows still pass and 1001 are refused; "全部" on a long history is the choice that can
  // exceed it.
  if (rows > kMaxPictureRows) {
    Dialogs::error(this, QStringLiteral("走势图有 %1 期，超过 %2 期的图片太大，不便打开。"
                                        "请在“期数”里选少一些的期数再保存。")
                             .arg(rows)
                             .arg(kMaxPictureRows));
    return;
  }
  const QString path = Dialogs::save_file(
      this, QStringLiteral("保存走势图"),
      page == TrendPage::basic ? QStringLiteral("走势图.png")
                               : title_of(page) + QStringLiteral("图.png"),
      QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("png"), QStringLiteral("trend"));
  if (path.isEmpty()) return;
  // A new QImage has uninitialised pixels, so the chart's paint has to cover the whole rectangle.
  QImage image(chart->picture_size(), QImage::Format_RGB32);
  {
    // The inner block destroys the painter before the image is encoded; painting must have ended
    // by then.
    QPainter painter(&image);
    // A painter on an image does not start with the widget's font, so the chart's own is set.
    painter.setFont(chart->font());
    chart->paint(painter, image.rect());
  }
  QByteArray bytes;
  // The PNG is encoded in memory first, so a failed encoding leaves the chosen file untouched.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QString error;
  // If encoding fails, the write is skipped and `error` stays empty, which selects the general
  // message below.
  if (!image.save(&buffer, "PNG") || !write_file_atomic(path, bytes.toStdString(), &error)) {
    Dialogs::error(this, QStringLiteral("无法保存走势图：") +
                             (error.isEmpty() ? QStringLiteral("图片无法生成。") : error));
    return;
  }
  emit status_said(QStringLiteral("走势图已保存到 %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace qingshu
