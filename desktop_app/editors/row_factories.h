#pragma once

#include "editors/row_state.h"

class QWidget;

namespace qingshu {

/// 断组 rows: three digit groups and how many of them a number uses.
RowState break_factory(WrapBar* frame);
/// 胆码匹配 rows: banker digits and how many of a number's digits fall among them.
RowState dan_factory(WrapBar* frame);
/// 复式匹配 rows (kill false) or 杀垃圾复式 rows (kill true).
RowFactory fushi_factory(bool kill);

/// Names a row widget by its field; the list prefixes the row's id when it numbers the rows.
void set_field(QWidget* widget, const QString& field, const QString& spoken = {});

}  // namespace qingshu
