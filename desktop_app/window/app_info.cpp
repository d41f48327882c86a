#include "window/app_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>

#ifndef QINGSHU_VERSION
#error "the build passes the project's version as QINGSHU_VERSION"
#endif

// The resources live in a static library: without this reference the linker drops
// them. Q_INIT_RESOURCE must be used outside any namespace.
static bool register_resources() {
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

QFont number_font(int point_size) {
  QFont font(QStringLiteral("Consolas"), point_size);
  if (!QFontDatabase::hasFamily(QStringLiteral("Consolas"))) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(point_size);
    // The system's fixed font may be missing as well (Courier New under Wine), and what
    // stands in for it is then a proportional serif face: take a fixed one that is there.
    if (!QFontInfo(font).fixedPitch()) {
      for (const char* family :
           {"Courier New", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}) {
        const QString name = QString::fromLatin1(family);
        if (QFontDatabase::hasFamily(name) && QFontDatabase::isFixedPitch(name)) {
          font.setFamily(name);
          break;
        }
      }
    }
  }
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

namespace {
QString& install_dir_override() {
  static QString dir;
  return dir;
}
}  // namespace

void override_install_dir(const QString& dir) { install_dir_override() = dir; }

QString install_dir() {
  if (!install_dir_override().isEmpty()) return install_dir_override();
  const QString exe = QCoreApplication::applicationFilePath();
  const QString resolved = QFileInfo(exe).canonicalFilePath();
  return QFileInfo(resolved.isEmpty() ? exe : resolved).absolutePath();
}

QString data_dir() { return QDir(install_dir()).filePath(QStringLiteral("data")); }

QString session_path() { return QDir(data_dir()).filePath(QStringLiteral("session.json")); }

QStringList maker_notice() {
  return {QStringLiteral("青枢号匣只做号码筛选计算，不预测开奖，也不保证中奖。"),
          QStringLiteral("彩票有风险，请理性购彩，量力而行；未满 18 周岁不得购彩。")};
}

QString app_version() { return QStringLiteral(QINGSHU_VERSION); }

QIcon app_icon() {
  static const bool registered = register_resources();
  (void)registered;
  return QIcon(QStringLiteral(":/icons/qingshu.png"));
}

QString window_title(const QString& name) { return APP_NAME + QStringLiteral(" - ") + name; }

}  // namespace qingshu
