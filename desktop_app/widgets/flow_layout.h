#pragma once

#include <vector>

#include <QLayout>

namespace qingshu {

/// Lays its items out left to right and wraps them onto further lines when the width runs out.
///
/// Every item keeps its natural size and a gap after it. The usable width is the given
/// width less an 8 px right margin; below 20 px nothing is positioned. The gap after an
/// item counts in the fit test of the next; lines are 4 px apart; an item wider than the
/// usable width stands alone at x = 0. The height is that of the lines, at least 32 px.
/// Controls sit centred on their line, so captions stay level with the entries; plain
/// containers keep to the line's top.
class FlowLayout : public QLayout {
  Q_OBJECT
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;

  /// Appends `widget` with `gap` pixels of space after it.
  void add_widget(QWidget* widget, int gap);
  /// The gap after the item at `index`.
  int gap_at(int index) const;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Entry {
    QLayoutItem* item;
    int gap;
  };

  /// Runs the wrapping for `rect`; places the items only when `apply`. Returns the height.
  int flow(const QRect& rect, bool apply) const;

  std::vector<Entry> entries_;
};

}  // namespace qingshu
