#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vorlane::testing {

ScriptedDialogs::ScriptedDialogs()
    : onUnexpected(
          [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; }) {}

std::vector<std::string> ScriptedDialogs::Messages() const {
  std::vector<std::string> texts;
  for (const Shown& s : shown) {
    if (s.kind == Shown::Kind::Message) texts.push_back(s.text);
  }
  return texts;
}

void ScriptedDialogs::Message(const std::string& text, const std::string& title) {
  shown.push_back({Shown::Kind::Message, text, title, {}, {}, busy});
}

ui::Answer ScriptedDialogs::Ask(const std::string& text, const std::string& title,
                                ui::Buttons /*buttons*/, ui::Answer byDefault) {
  shown.push_back({Shown::Kind::Ask, text, title, {}, {}, busy});
  if (answers_.empty()) {
    onUnexpected("question \"" + text + "\"");
    return byDefault;
  }
  const ui::Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

std::optional<std::string> ScriptedDialogs::Input(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::string& defaultText) {
  shown.push_back({Shown::Kind::Input, prompt, title, {}, defaultText, busy});
  if (inputs_.empty()) {
    onUnexpected("input box \"" + prompt + "\"");
    return std::nullopt;
  }
  std::optional<std::string> a = inputs_.front();
  inputs_.pop_front();
  return a;
}

std::optional<std::string> ScriptedDialogs::ChooseFile(const ui::FileDialogSpec& request) {
  shown.push_back({Shown::Kind::FileDialog, request.title, request.title, request, {}, busy});
  if (files_.empty()) {
    onUnexpected("file dialog \"" + request.title + "\"");
    return std::nullopt;
  }
  std::optional<std::string> a = files_.front();
  files_.pop_front();
  return a;
}

std::vector<std::string> ScriptedDialogs::ChooseFiles(const ui::FileDialogSpec& request) {
  shown.push_back({Shown::Kind::FileDialog, request.title, request.title, request, {}, busy});
  if (fileLists_.empty()) {
    onUnexpected("file dialog \"" + request.title + "\" (several files)");
    return {};
  }
  std::vector<std::string> a = fileLists_.front();
  fileLists_.pop_front();
  return a;
}

void ScriptedDialogs::Beep() {
  shown.push_back({Shown::Kind::Beep, {}, {}, {}, {}, busy});
}

void ScriptedDialogs::SetBusy(bool b) {
  busy = b;
  ++busyChanges;
}

void ScriptedDialogs::LetEventsRun() {
  ++eventsRun;
  if (onEventsRun) onEventsRun();
  QCoreApplication::processEvents();
}

}  // namespace vorlane::testing
