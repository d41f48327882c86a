#pragma once

#include <functional>
#include <optional>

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
  /// The save dialog; an empty result means the user cancelled. A dialog of a `kind`
  /// ("conditions", "export" …) opens in the folder that kind used last.
  static QString save_file(QWidget* parent, const QString& title, const QString& proposed,
                           const QString& filter, const QString& default_suffix,
                           const QString& kind = QString());
  /// The open dialog; an empty result means the user cancelled.
  static QString open_file(QWidget* parent, const QString& title, const QString& filter,
                           const QString& kind = QString());
  /// Where the folders of the dialog kinds are kept: `recall` gives a kind's last
  /// folder (empty: none), `remember` keeps a new one.
  static void set_folder_memory(
      std::function<QString(const QString& kind)> recall,
      std::function<void(const QString& kind, const QString& folder)> remember);
  /// A question titled "青枢号匣" with the buttons yes and no; true when the user says yes.
  static bool confirm(QWidget* parent, const QString& text);
  /// The answers of a question that can also be called off.
  enum class Reply { yes, no, cancel };
  /// A question titled "青枢号匣" with the buttons yes, no and cancel (also Esc).
  static Reply ask(QWidget* parent, const QString& text);

  /// A message titled "青枢号匣" with a button for each caption; the index of the one
  /// chosen, or `fallback` when the box is closed (Esc). The first caption is the default.
  static int choose(QWidget* parent, const QString& text, const QStringList& captions,
                    int fallback);
  /// A small form titled `title`: a line of `text`, then one entry per label, filled with
  /// `values`; the entries' texts on OK, nothing on cancel. A question in answer mode.
  static std::optional<QStringList> edit_fields(QWidget* parent, const QString& title,
                                                const QString& text, const QStringList& labels,
                                                const QStringList& values);
  /// Switches answer mode on or off and forgets queued answers and recorded errors.
  static void set_answer_mode(bool on);
  static bool answer_mode();
  /// Queues the answer of the next file dialog; an empty name answers "cancel".
  static void set_next_file_name(const QString& name);
  /// Queues the answer of the next question; without one a question is answered no.
  static void set_next_answer(bool yes);
  /// Queues the reply to the next ask; without one it is answered cancel.
  static void set_next_reply(Reply reply);
  /// Queues the answer of the next choose: the index of the button.
  static void set_next_choice(int index);
  /// Queues the texts the next edit_fields answers with; without them it is cancelled.
  static void set_next_fields(const QStringList& values);
  /// The questions asked since the last call, oldest first.
  static QStringList take_questions();
  /// The error texts shown since the last call, oldest first.
  static QStringList take_errors();
  /// The folders the file dialogs since the last call opened in (empty: the usual one).
  static QStringList take_offered_folders();
};

}  // namespace qingshu
