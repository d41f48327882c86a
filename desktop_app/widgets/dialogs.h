#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qingshu {

/// Message boxes and file dialogs. Tests switch the seam to answer mode, in
/// which nothing is shown: errors are recorded and file names come from a queue.
class Dialogs {
 public:
  /// An error box titled "青枢号匣".
  static void error(QWidget* parent, const QString& text);
  /// The save dialog; an empty result means the user cancelled.
  static QString save_file(QWidget* parent, const QString& title, const QString& proposed,
                           const QString& filter, const QString& default_suffix);
  /// The open dialog; an empty result means the user cancelled.
  static QString open_file(QWidget* parent, const QString& title, const QString& filter);

  /// Switches answer mode on or off and forgets queued answers and recorded errors.
  static void set_answer_mode(bool on);
  static bool answer_mode();
  /// Queues the answer of the next file dialog; an empty name answers "cancel".
  static void set_next_file_name(const QString& name);
  /// The error texts shown since the last call, oldest first.
  static QStringList take_errors();
};

}  // namespace qingshu
