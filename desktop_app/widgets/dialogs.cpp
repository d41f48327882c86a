/*
 * Shows modal message boxes, file dialogs and small forms, or answers them from queues when answer
 * mode is on. Each call that asks something checks the mode first; in answer mode it records what
 * was asked and takes the oldest queued answer, falling back to a refusal, a cancel or the
 * caller's fallback. File dialogs also pass through a folder memory supplied from outside, in both
 * modes. Queues, records and memory are process-wide statics without locking, so the calls belong
 * on the interface thread.
 */
#include "widgets/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "base/app_info.h"

namespace qingshu {
namespace {

// The queues are separate per kind of question, so an answer queued for confirm is never used up
// by ask or choose. Questions of all kinds share one record, in the order asked.
struct AnswerState {
  bool on = false;
  QStringList file_names;
  QStringList errors;
  QList<bool> answers;
  QList<Dialogs::Reply> replies;
  QList<int> choices;
  QList<QStringList> fields;
  QStringList questions;
  QStringList offered_folders;
};

// Either function may be unset; callers test for that, since calling an empty std::function
// throws.
struct FolderMemory {
  std::function<QString(const QString&)> recall;
  std::function<void(const QString&, const QString&)> remember;
};

FolderMemory& folder_memory() {
  static FolderMemory memory;
  return memory;
}

// The folder a dialog of `kind` opens in; empty when none is known or it is gone.
QString start_folder(const QString& kind) {
  const FolderMemory& memory = folder_memory();
  if (kind.isEmpty() || !memory.recall) return {};
  const QString folder = memory.recall(kind);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// Stores the directory of the chosen path, so "/a/b/x.txt" remembers "/a/b", and hands the path
// back unchanged. A cancelled dialog has an empty path and leaves the remembered folder as it was.
QString remember_folder_of(const QString& kind, const QString& path) {
  const FolderMemory& memory = folder_memory();
  if (!kind.isEmpty() && !path.isEmpty() && memory.remember) {
    memory.remember(kind, QFileInfo(path).absolutePath());
  }
  return path;
}

AnswerState& answers() {
  static AnswerState state;
  return state;
}

// An exhausted queue gives an empty name, which callers see as a cancelled dialog.
QString next_file_name() {
  auto& state = answers();
  return state.file_names.isEmpty() ? QString() : state.file_names.takeFirst();
}

}  // namespace

void Dialogs::error(QWidget* parent, const QString& text) {
  if (answers().on) {
    answers().errors.append(text);
    return;
  }
  QMessageBox::critical(parent, APP_NAME, text);
}

QString Dialogs::save_file(QWidget* parent, const QString& title, const QString& proposed,
                           const QString& filter, const QString& default_suffix,
                           const QString& kind) {
  // Looked up before the mode is checked, so that answer mode records the folder a real dialog
  // would have opened in.
  const QString folder = start_folder(kind);
  if (answers().on) {
    answers().offered_folders.append(folder);
    return remember_folder_of(kind, next_file_name());
  }
  // Without a remembered folder the proposal is used as it stands; with "/a" and the proposal
  // "x.txt" the dialog starts at "/a/x.txt".
  const QString start = folder.isEmpty() ? proposed : QDir(folder).filePath(proposed);
  QFileDialog dialog(parent, title, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return remember_folder_of(kind, dialog.selectedFiles().first());
}

QString Dialogs::open_file(QWidget* parent, const QString& title, const QString& filter,
                           const QString& kind) {
  const QString folder = start_folder(kind);
  if (answers().on) {
    answers().offered_folders.append(folder);
    return remember_folder_of(kind, next_file_name());
  }
  return remember_folder_of(kind, QFileDialog::getOpenFileName(parent, title, folder, filter));
}

// Replaces both functions at once. They stay in a static until the next call, so whatever they
// capture must live that long; passing empty functions turns the memory off.
void Dialogs::set_folder_memory(
    std::function<QString(const QString& kind)> recall,
    std::function<void(const QString& kind, const QString& folder)> remember) {
  folder_memory() = FolderMemory{std::move(recall), std::move(remember)};
}

// Swapping with an empty list hands over the record and clears it in one step, so each call
// returns only what came after the previous one.
QStringList Dialogs::take_offered_folders() {
  QStringList folders;
  folders.swap(answers().offered_folders);
  return folders;
}

bool Dialogs::confirm(QWidget* parent, const QString& text) {
  auto& state = answers();
  if (state.on) {
    state.questions.append(text);
    // The emptiness test must come first, because takeFirst needs a non-empty list.
    return !state.answers.isEmpty() && state.answers.takeFirst();
  }
  // No is the default button, so pressing Enter does not confirm by accident; any result but Yes
  // counts as no.
  return QMessageBox::question(parent, APP_NAME, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Reply Dialogs::ask(QWidget* parent, const QString& text) {
  auto& state = answers();
  if (state.on) {
    state.questions.append(text);
    return state.replies.isEmpty() ? Reply::cancel : state.replies.takeFirst();
  }
  // Here Yes is the default, unlike in confirm. Closing the box lands in the default branch and
  // counts as cancel.
  switch (QMessageBox::question(parent, APP_NAME, text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return Reply::yes;
    case QMessageBox::No:
      return Reply::no;
    default:
      return Reply::cancel;
  }
}

int Dialogs::choose(QWidget* parent, const QString& text, const QStringList& captions,
                    int fallback) {
  auto& state = answers();
  if (state.on) {
    state.questions.append(text);
    // The queued index is returned as it is, without being compared with the number of captions.
    return state.choices.isEmpty() ? fallback : state.choices.takeFirst();
  }
  QMessageBox box(QMessageBox::Question, APP_NAME, text, QMessageBox::NoButton, parent);
  // Kept in the order of the captions, so that a button's position here is the index to return.
  QList<QAbstractButton*> buttons;
  for (const QString& caption : captions) {
    buttons << box.addButton(caption,
                             buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
  }
  if (!buttons.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
  // Esc then acts as the fallback button. A fallback outside the list, such as -1, names no button
  // and is only returned as a value.
  if (fallback >= 0 && fallback < buttons.size()) box.setEscapeButton(buttons[fallback]);
  box.exec();
  // Gives -1 when the box ended without one of these buttons, which becomes the fallback.
  const qsizetype chosen = buttons.indexOf(box.clickedButton());
  return chosen < 0 ? fallback : static_cast<int>(chosen);
}

std::optional<QStringList> Dialogs::edit_fields(QWidget* parent, const QString& title,
                                                const QString& text, const QStringList& labels,
                                                const QStringList& values) {
  auto& state = answers();
  if (state.on) {
    state.questions.append(text);
    // No value means cancelled, which stays distinct from a form confirmed with empty texts.
    if (state.fields.isEmpty()) return std::nullopt;
    return state.fields.takeFirst();
  }
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* form = new QFormLayout(&dialog);
  auto* said = new QLabel(text, &dialog);
  said->setWordWrap(true);
  form->addRow(said);
  QList<QLineEdit*> entries;
  for (qsizetype i = 0; i < labels.size(); ++i) {
    // With three labels and two values the third entry starts empty; surplus values are ignored.
    auto* entry = new QLineEdit(i < values.size() ? values[i] : QString(), &dialog);
    entry->setAccessibleName(labels[i]);
    form->addRow(labels[i], entry);
    entries << entry;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Follows the order of the labels, so text i belongs to label i. The entries are children of the
  // dialog and go with it on return, hence the copies.
  QStringList out;
  for (const QLineEdit* entry : entries) out << entry->text();
  return out;
}

void Dialogs::set_next_choice(int index) { answers().choices.append(index); }

void Dialogs::set_next_fields(const QStringList& values) { answers().fields.append(values); }

// Resets everything in both directions, including recorded questions and folders, so answers must
// be queued after this call. The folder memory is left alone.
void Dialogs::set_answer_mode(bool on) {
  answers() = AnswerState{};
  answers().on = on;
}

bool Dialogs::answer_mode() { return answers().on; }

void Dialogs::set_next_file_name(const QString& name) { answers().file_names.append(name); }

void Dialogs::set_next_answer(bool yes) { answers().answers.append(yes); }

void Dialogs::set_next_reply(Reply reply) { answers().replies.append(reply); }

QStringList Dialogs::take_questions() {
  QStringList questions;
  questions.swap(answers().questions);
  return questions;
}

QStringList Dialogs::take_errors() {
  QStringList errors;
  errors.swap(answers().errors);
  return errors;
}

}  // namespace qingshu
