// The folders of desktop_app/ stand in layers, and a file includes only from its own
// folder or a lower layer: base ← widgets ← files, editors ← trend, update ← tabs, help ←
// window. Only update/, the online update, includes Qt Network.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <QObject>
#include <QStringList>
#include <QTest>

namespace {

namespace fs = std::filesystem;

// Folders of one layer do not include each other either.
const std::map<std::string, int> kLayers{
    {"base", 0},   {"widgets", 1}, {"files", 2}, {"editors", 2}, {"trend", 3},
    {"update", 3}, {"tabs", 4},    {"help", 4},  {"window", 5},
};

// The one folder that reaches the network.
const std::string kNetworkFolder = "update";

// An unknown folder gives an empty optional rather than a number, because 0 is a real layer
// (base). Callers must therefore test whether a value is present, not whether it is non-zero.
std::optional<int> layer_of(const std::string& folder) {
  const auto it = kLayers.find(folder);
  if (it == kLayers.end()) return std::nullopt;
  return it->second;
}

// Whether a file in `from` may include a header in `to`.
bool may_include(const std::string& from, const std::string& to) {
  // Asked before the table is consulted, so a folder may include its own headers even when it has
  // no layer.
  if (from == to) return true;
  const std::optional<int> low = layer_of(to);
  const std::optional<int> high = layer_of(from);
  // The bare names test presence, so base counts although its layer is 0. The comparison is
  // strict: widgets on base is 0 < 1 and passes, while editors on files is 2 < 2 and fails. A
  // folder missing from the table on either side is refused.
  return low && high && *low < *high;
}

// The folder a quoted include names ("widgets" of "widgets/layout.h"); empty for a name
// without one.
std::string folder_of(const std::string& include) {
  // Cuts at the first slash, so a deeper path still yields its top folder. A path that starts with
  // "../" yields "..", which has no layer and is refused by may_include.
  const std::size_t slash = include.find('/');
  return slash == std::string::npos ? std::string() : include.substr(0, slash);
}

// Whether an include line names a header of Qt Network: <QNetworkReply>, <QSslError>,
// <QtNetwork/…>, also in quotes.
bool is_network_include(const std::string& line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  // The first visible character must be the hash. This rules out blank lines and commented
  // includes, whose first visible character is a slash.
  if (hash == std::string::npos || line[hash] != '#') return false;
  const std::size_t word = line.find_first_not_of(" \t", hash + 1);
  // Blanks are allowed between the hash and the word. If fewer than seven characters remain,
  // compare sees a shorter text and reports a difference.
  if (word == std::string::npos || line.compare(word, 7, "include") != 0) return false;
  const std::size_t open = line.find_first_of("<\"", word + 7);
  if (open == std::string::npos) return false;
  // Runs to the end of the line, closing bracket included, which does no harm because only the
  // start of the name is compared.
  const std::string name = line.substr(open + 1);
  for (const char* prefix : {"QNetwork", "QSsl", "QtNetwork/", "QHttp", "QDnsLookup", "QHostInfo",
                             "QTcp", "QUdp", "QLocalSocket", "QAbstractSocket"}) {
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test. QSslError matches QSsl, but a path such as update/draw_update.h matches nothing.
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// QINGSHU_SOURCE_DIR has to be supplied by the build as a path. Both tree walks and the folder
// check start from here.
fs::path app_dir() { return fs::path(QINGSHU_SOURCE_DIR) / "desktop_app"; }

}  // namespace

// The two rule functions are first tried on fixed rows, then applied to the real source tree. A
// slot ending in _data fills the table for the slot of the same name without that ending.
class TestIncludeOrder : public QObject {
  Q_OBJECT

 private slots:
  void layers_data();
  void layers();
  void every_folder_has_a_layer();
  void includes_go_down();
  void network_includes_data();
  void network_includes();
  void only_update_reaches_the_network();
};

void TestIncludeOrder::layers_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<bool>("allowed");
  // clang-format off
  QTest::newRow("own folder")       << "tabs"    << "tabs"    << true;
  QTest::newRow("widgets on base")  << "widgets" << "base"    << true;
  QTest::newRow("base on widgets")  << "base"    << "widgets" << false;
  QTest::newRow("files on widgets") << "files"   << "widgets" << true;
  QTest::newRow("editors on files") << "editors" << "files"   << false;
  QTest::newRow("tabs on trend")    << "tabs"    << "trend"   << true;
  QTest::newRow("trend on tabs")    << "trend"   << "tabs"    << false;
  QTest::newRow("help on tabs")     << "help"    << "tabs"    << false;
  QTest::newRow("window on help")   << "window"  << "help"    << true;
  QTest::newRow("tabs on window")   << "tabs"    << "window"  << false;
  QTest::newRow("tabs on update")   << "tabs"    << "update"  << true;
  QTest::newRow("update on files")  << "update"  << "files"   << true;
  QTest::newRow("update on trend")  << "update"  << "trend"   << false;
  QTest::newRow("trend on update")  << "trend"   << "update"  << false;
  QTest::newRow("files on update")  << "files"   << "update"  << false;
  // An unlisted folder is refused even from a high layer.
  QTest::newRow("unknown folder")   << "tabs"    << "extras"  << false;
  // clang-format on
}

void TestIncludeOrder::layers() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(bool, allowed);
  QCOMPARE(may_include(from.toStdString(), to.toStdString()), allowed);
}

// Looks only at the direct children of desktop_app/, since a nested folder takes the layer of its
// top folder. A new top folder must be entered in kLayers before this passes.
void TestIncludeOrder::every_folder_has_a_layer() {
  QStringList unknown;
  for (const fs::directory_entry& entry : fs::directory_iterator(app_dir())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && !layer_of(name)) unknown << QString::fromStdString(name);
  }
  QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("folders without a layer: ") +
                                         unknown.join(QStringLiteral(", "))));
}

void TestIncludeOrder::includes_go_down() {
  QStringList upward;
  // Counted so that a wrong path or an empty tree cannot pass as a tree without upward includes.
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(app_dir())) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    const fs::path relative = fs::relative(entry.path(), app_dir());
    // The first path component decides the layer: widgets/layout.h gives widgets.
    const std::string from = relative.begin()->string();
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string directive = "#include \"";
      // Only quoted includes are judged; those in angle brackets are passed over.
      if (line.rfind(directive, 0) != 0) continue;
      // For #include "widgets/layout.h" the directive takes 10 characters and the closing quote is
      // at 26, so the 16 characters between are taken. Without a closing quote, substr stops at
      // the end of the line.
      const std::size_t end = line.find('"', directive.size());
      const std::string include = line.substr(directive.size(), end - directive.size());
      const std::string to = folder_of(include);
      if (to.empty() || may_include(from, to)) continue;
      // Violations are gathered instead of failing at the first, so one run lists them together
      // with path and line number.
      upward << QStringLiteral("%1:%2 includes \"%3\"")
                    .arg(QString::fromStdString(relative.generic_string()))
                    .arg(number)
                    .arg(QString::fromStdString(include));
    }
  }
  QVERIFY2(files > 0, "no sources found under desktop_app/");
  QVERIFY2(upward.isEmpty(), qPrintable(QStringLiteral("includes against the folder order:\n") +
                                        upward.join(QLatin1Char('\n'))));
}

void TestIncludeOrder::network_includes_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("network");
  // clang-format off
  QTest::newRow("class header")     << "#include <QNetworkReply>"            << true;
  QTest::newRow("ssl")              << "#include <QSslError>"                << true;
  QTest::newRow("module path")      << "#include <QtNetwork/QNetworkProxy>"  << true;
  QTest::newRow("spaced, quoted")   << "#  include \"QNetworkAccessManager\"" << true;
  QTest::newRow("socket")           << "#include <QTcpSocket>"               << true;
  QTest::newRow("core header")      << "#include <QUrl>"                     << false;
  QTest::newRow("project header")   << "#include \"update/draw_update.h\""   << false;
  QTest::newRow("comment")          << "// #include <QNetworkReply>"         << false;
  // clang-format on
}

void TestIncludeOrder::network_includes() {
  QFETCH(QString, line);
  QFETCH(bool, network);
  QCOMPARE(is_network_include(line.toStdString()), network);
}

void TestIncludeOrder::only_update_reaches_the_network() {
  QStringList outside;
  // Set when update/ itself yields a match. If is_network_include stopped recognising anything,
  // the list of outsiders would be empty too, and this flag is what exposes that.
  bool inside = false;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(app_dir())) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const fs::path relative = fs::relative(entry.path(), app_dir());
    const bool in_update = relative.begin()->string() == kNetworkFolder;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (!is_network_include(line)) continue;
      if (in_update) {
        inside = true;
        continue;
      }
      outside << QStringLiteral("%1:%2 %3")
                     .arg(QString::fromStdString(relative.generic_string()))
                     .arg(number)
                     .arg(QString::fromStdString(line));
    }
  }
  // The check looks for something that is there.
  QVERIFY2(inside, "update/ includes no Qt Network header");
  QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("Qt Network outside update/:\n") +
                                         outside.join(QLatin1Char('\n'))));
}

// No application object is created; these checks use only strings and files.
QTEST_APPLESS_MAIN(TestIncludeOrder)
#include "test_include_order.moc"
