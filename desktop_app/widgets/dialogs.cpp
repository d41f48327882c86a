#include "widgets/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "window/app_info.h"

namespace qingshu {
namespace {

struct AnswerState {
  bool on = false;
  QStringList file_names;
  QStringList errors;
  QList<bool> answers;
  QList<Dialogs::Reply> replies;
  QStringList questions;
};

AnswerState& answers() {
  static AnswerState state;
  return state;
}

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
                           const QString& filter, const QString& default_suffix) {
  if (answers().on) return next_file_name();
  QFileDialog dialog(parent, title, proposed, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString Dialogs::open_file(QWidget* parent, const QString& title, const QString& filter) {
  if (answers().on) return next_file_name();
  return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

bool Dialogs::confirm(QWidget* parent, const QString& text) {
  auto& state = answers();
  if (state.on) {
    state.questions.append(text);
    return !state.answers.isEmpty() && state.answers.takeFirst();
  }
  return QMessageBox::question(parent, APP_NAME, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Reply Dialogs::ask(QWidget* parent, const QString& text) {
  auto& state = answers();
  if (state.on) {
    state.questions.append(text);
    return state.replies.isEmpty() ? Reply::cancel : state.replies.takeFirst();
  }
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
