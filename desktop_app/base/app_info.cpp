#include "base/app_info.h"

#include <QFontDatabase>
#include <QFontInfo>

#ifndef QINGSHU_VERSION
#error "the build passes the project's version as QINGSHU_VERSION"
#endif

// Q_INIT_RESOURCE must be used outside any namespace.
static bool init_resources() {
  Q_INIT_RESOURCE(resources);
  return true;
}

namespace qingshu {

QFont ui_font(int point_size, bool bold) {
  QFont font(QStringLiteral("微软雅黑"), point_size);
  // Where the Windows font is missing, prefer a CJK sans face over Qt's guess.
  font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setStyleHint(QFont::SansSerif);
  font.setBold(bold);
  return font;
}

QFont app_font() { return ui_font(10); }

QFont app_font_bold() { return ui_font(10, true); }

namespace {

// Where the fixed-pitch face of number lists comes from, found once: the installed fonts
// do not change while the program runs, and each look-up asks fontconfig anew.
struct FixedFace {
  bool consolas = false;
  // Replaces the system's fixed font when that is not fixed-pitch; empty when it is.
  QString replacement;
};

FixedFace find_fixed_face() {
  FixedFace face;
  face.consolas = QFontDatabase::hasFamily(QStringLiteral("Consolas"));
  if (face.consolas) return face;
  // The system's fixed font may be missing as well (Courier New under Wine), and what
  // stands in for it is then a proportional serif face: take a fixed one that is there.
  if (!QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch()) {
    for (const char* family :
         {"Courier New", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}) {
      const QString name = QString::fromLatin1(family);
      if (QFontDatabase::hasFamily(name) && QFontDatabase::isFixedPitch(name)) {
        face.replacement = name;
        break;
      }
    }
  }
  return face;
}

}  // namespace

QFont number_font(int point_size) {
  static const FixedFace face = find_fixed_face();
  QFont font(QStringLiteral("Consolas"), point_size);
  if (!face.consolas) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(point_size);
    if (!face.replacement.isEmpty()) font.setFamily(face.replacement);
  }
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

QStringList maker_notice() {
  return {QStringLiteral("青枢号匣只做号码筛选计算，不预测开奖，也不保证中奖。"),
          QStringLiteral("彩票有风险，请理性购彩，量力而行；未满 18 周岁不得购彩。")};
}

QString app_version() { return QStringLiteral(QINGSHU_VERSION); }

void register_resources() {
  static const bool registered = init_resources();
  (void)registered;
}

QIcon app_icon() {
  register_resources();
  return QIcon(QStringLiteral(":/icons/qingshu.png"));
}

QString window_title(const QString& name) { return APP_NAME + QStringLiteral(" - ") + name; }

}  // namespace qingshu
