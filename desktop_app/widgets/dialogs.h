#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qingshu {

/// Message boxes and file dialogs. Tests switch the seam to answer mode, in
/// which nothing is shown: errors and questions are recorded, file names and
/// answers come from queues.
class Dialogs {
 public:
  /// An error box titled "青枢号匣".
  static void error(QWidget* parent, const QString& text);
  /// The save dialog; an empty result means the user cancelled.
  static QString save_file(QWidget* parent, const QString& title, const QString& proposed,
                           const QString& filter, const QString& default_suffix);
  /// The open dialog; an empty result means the user cancelled.
  static QString open_file(QWidget* parent, const QString& title, const QString& filter);
  /// A question titled "青枢号匣" with the buttons yes and no; true when the user says yes.
  static bool confirm(QWidget* parent, const QString& text);
  /// The answers of a question that can also be called off.
  enum class Reply { yes, no, cancel };
  /// A question titled "青枢号匣" with the buttons yes, no and cancel (also Esc).
  static Reply ask(QWidget* parent, const QString& text);

  /// Switches answer mode on or off and forgets queued answers and recorded errors.
  static void set_answer_mode(bool on);
  static bool answer_mode();
  /// Queues the answer of the next file dialog; an empty name answers "cancel".
  static void set_next_file_name(const QString& name);
  /// Queues the answer of the next question; without one a question is answered no.
  static void set_next_answer(bool yes);
  /// Queues the reply to the next ask; without one it is answered cancel.
  static void set_next_reply(Reply reply);
  /// The questions asked since the last call, oldest first.
  static QStringList take_questions();
  /// The error texts shown since the last call, oldest first.
  static QStringList take_errors();
};

}  // namespace qingshu
