/*
 * Converts a game to its display name or storage key and turns a key back into a game.
 */
#include "base/game.h"

namespace qingshu {

QString game_name(Game game) {
  return game == Game::pl3 ? QStringLiteral("排列3") : QStringLiteral("福彩3D");
}

QString game_key(Game game) {
  return game == Game::pl3 ? QStringLiteral("pl3") : QStringLiteral("3d");
}

Game game_of_key(const QString& key) {
  return key == QStringLiteral("pl3") ? Game::pl3 : Game::fc3d;
}

}  // namespace qingshu
