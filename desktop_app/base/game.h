#pragma once

#include <QString>

namespace qingshu {

/// The two games; each keeps a history of its own.
enum class Game { fc3d, pl3 };
/// "福彩3D" or "排列3".
QString game_name(Game game);
/// "3d" or "pl3", as data/backtest.json keeps the choice and the history files are named.
QString game_key(Game game);
/// The game of a key; 福彩3D for any other text.
Game game_of_key(const QString& key);
/// The other game.
inline Game other_game(Game game) { return game == Game::fc3d ? Game::pl3 : Game::fc3d; }

}  // namespace qingshu
