#include "shot_dialogs.h"

#include <QCoreApplication>
#include <algorithm>
#include <iostream>

namespace vorlane::shots {
namespace {

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '|');
  std::replace(text.begin(), text.end(), '\n', '|');
  return text;
}

}  // namespace

void ShotDialogs::Message(const std::string& text, const std::string& title) {
  std::cerr << "  message [" << title << "]: " << OneLine(text) << '\n';
}

ui::Answer ShotDialogs::Ask(const std::string& text, const std::string& title, ui::Buttons,
                            ui::Answer byDefault) {
  std::cerr << "  question [" << title << "]: " << OneLine(text) << '\n';
  return byDefault;
}

std::optional<std::string> ShotDialogs::Input(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) {
  std::cerr << "  input [" << title << "]: " << OneLine(prompt) << " -> " << defaultText << '\n';
  return defaultText;
}

std::optional<std::string> ShotDialogs::ChooseFile(const ui::FileDialogSpec& request) {
  if (files_.empty()) {
    std::cerr << "  file dialog [" << request.title << "]: nothing queued, cancelled\n";
    return std::nullopt;
  }
  std::string path = files_.front();
  files_.pop_front();
  std::cerr << "  file dialog [" << request.title << "]: " << path << '\n';
  return path;
}

void ShotDialogs::LetEventsRun() {
  QCoreApplication::processEvents();
}

}  // namespace vorlane::shots
