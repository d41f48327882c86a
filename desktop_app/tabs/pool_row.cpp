/*
 * Builds one row of controls for a pool and reads it back as a record. The check boxes themselves
 * hold the switches' state, so payload() and the getters report what is ticked at that moment,
 * while the name and text stay as given at construction. The row does not remove itself: it only
 * emits a request carrying its own pointer.
 */
#include "tabs/pool_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/app_info.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {
PoolRow::PoolRow(QWidget* parent, int serial, const QString& name, std::string text, bool as_group)
    : QWidget(parent), name_(name), text_(std::move(text)) {
  const QString id = QStringLiteral("pool-%1").arg(serial);
  setObjectName(id);
  setAccessibleName(name_);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 1, 0, 1);
  row->setSpacing(8);

  name_label_ = caption_label(this, QString());
  name_label_->setObjectName(id + QStringLiteral(":name"));
  // A fixed width lines up the controls of rows in the same font, whatever the length of their
  // names.
  const int width = char_width(name_label_) * 16;
  name_label_->setFixedWidth(width);
  // A long name is cut with an ellipsis; the tooltip keeps it whole.
  name_label_->setText(name_label_->fontMetrics().elidedText(name_, Qt::ElideRight, width));
  name_label_->setToolTip(name_);
  name_label_->setAccessibleName(name_);
  row->addWidget(name_label_);

  warning_ = caption_label(this, QString());
  warning_->setObjectName(id + QStringLiteral(":warning"));
  set_text_color(warning_, kRejectedColor);
  warning_->setAccessibleDescription(name_);
  warning_->hide();
  row->addWidget(warning_);

  // Each call also appends its box to the layout, so the order of the calls below is the order on
  // screen.
  auto check = [&](const char* key, const QString& caption, bool on) {
    QCheckBox* box = make_check(this, caption, id + QLatin1Char(':') + QLatin1String(key), on);
    box->setAccessibleDescription(name_);
    row->addWidget(box);
    return box;
  };
  selected_ = check("selected", QStringLiteral("选用"), true);
  kill_ = check("kill", QStringLiteral("过滤"), false);
  soft_ = check("soft", QStringLiteral("容错"), false);
  as_group_ = check("as_group", QStringLiteral("组选"), as_group);
  row->addStretch(1);

  // A directly connected slot runs inside the button's click, so the row should be destroyed
  // later, for example with deleteLater(), and not within the slot.
  delete_ = action_button(this, QStringLiteral("删除"), [this] { emit delete_requested(this); });
  delete_->setObjectName(id + QStringLiteral(":delete"));
  delete_->setAccessibleDescription(name_);
  row->addWidget(delete_);
}

engine::json PoolRow::payload() const {
  engine::json pool = engine::json::object();
  pool["name"] = name_.toStdString();
  pool["text"] = text_;
  pool["as_group"] = as_group();
  pool["selected"] = selected();
  pool["kill"] = kill();
  pool["soft"] = soft();
  return pool;
}

bool PoolRow::selected() const { return selected_->isChecked(); }
bool PoolRow::kill() const { return kill_->isChecked(); }
bool PoolRow::soft() const { return soft_->isChecked(); }
bool PoolRow::as_group() const { return as_group_->isChecked(); }

void PoolRow::set_warning(const QString& text) {
  warning_->setText(text);
  // Visibility follows the text alone, so warning() gives the right answer even while the row
  // itself is not on screen.
  warning_->setVisible(!text.isEmpty());
}

QString PoolRow::warning() const { return warning_->text(); }

}  // namespace qingshu
