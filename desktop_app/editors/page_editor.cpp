#include "page_editor.h"

namespace qingshu {

PageEditor::PageEditor(QWidget* parent, const engine::SchemaPage& page)
    : QWidget(parent), page_(page) {
  setObjectName(QString::fromStdString("page-" + page.id));
}

engine::json PageEditor::collect() const {
  engine::json out;
  out["id"] = page_.id;
  out["title"] = page_.title;
  out["enabled"] = true;
  out["join_global"] = true;
  out["tol_min"] = 0;
  out["tol_max"] = 0;
  out["rules"] = engine::json::array();
  return out;
}

void PageEditor::apply(const engine::json&) {}

}  // namespace qingshu
