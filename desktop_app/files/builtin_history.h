#pragma once

#include <vector>

#include <QString>

#include <engine/history.h>

#include "base/game.h"

namespace qingshu {

// The draw histories the program ships: every draw of both games up to the day it was
// built, compiled in from app/history (made by scripts/make-builtin-history.sh). They
// seed a game that has no history file yet; a player's own file always comes first.

/// The built-in draws of a game, oldest first.
engine::DrawHistory builtin_history(Game game);

/// What seeding gave one game.
struct SeededHistory {
  Game game = Game::fc3d;
  long long count = 0;
  QString first;
  QString last;
  /// The date of the newest draw, "YYYY-MM-DD".
  QString last_date;
};

/// Stores each game's built-in draws as its history when the game has no history file yet;
/// an empty file (清空历史 leaves one) is the player's and stays. Returns the games seeded
/// and sets `*error` when a game's file could not be written.
std::vector<SeededHistory> seed_builtin_histories(QString* error);

/// The status line's sentence naming what was seeded; empty when nothing was.
QString seeded_text(const std::vector<SeededHistory>& seeded);

/// Where the built-in histories are read from: ":/history" unless a test points elsewhere;
/// an empty folder turns seeding off (the tests' default, so that a fresh window starts
/// with an empty history).
void set_builtin_history_dir(const QString& dir);

}  // namespace qingshu
