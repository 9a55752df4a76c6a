#pragma once

// The program's two modal boxes and the title that captions them.
//
//   ProgramTitle("/usr/bin/velmora")      -> "Velmora"
//   ProgramTitle("C:\\Tools\\CONVERT.EXE") -> "Convert"
//   ProgramTitle("tool.old.exe")          -> "tool"
//   ShowCommandError("Stream write error") shows "Stream write error."

#include <exception>
#include <functional>
#include <string>

#include <QString>

class QMessageBox;

namespace velmora {

// How a box is shown and answered. Windows keep one of these as their seam:
// the default shows the box modally, tests answer it instead.
using MessageBoxRunner = std::function<void(QMessageBox&)>;
void ExecMessageBox(QMessageBox& box);

// The executable's file name without anything from its first full stop on,
// every letter after the first lower-cased.
QString ProgramTitle(const QString& executable_path);
// The title of the running program.
QString ProgramTitle();

// A box without an icon: the text and one "OK" in the middle, which Enter
// and Esc both press. Centred on the screen.
void ShowNotice(const QString& text, const MessageBoxRunner& run);

// The stop box for a failure that ended a command, with the full-stop rule
// applied to the message.
void ShowCommandError(const std::string& message, const MessageBoxRunner& run);

// A question with Yes and No: true for Yes. Windows keep one as their seam.
using QuestionRunner = std::function<bool(QMessageBox&)>;
bool ExecQuestion(QMessageBox& box);

// The box RunCommand shows for this failure: the notice for the outcomes a
// command reports by itself, the stop box for the rest.
void ShowFailure(const std::exception_ptr& failure, const MessageBoxRunner& run);

// Runs one menu command: a failure escaping it ends it and is shown in the
// stop box, after which the program carries on.
void RunCommand(const std::function<void()>& command, const MessageBoxRunner& run);

// Message bytes as the user reads them: UTF-8 where they are (file paths and
// the system's texts are), else one character per byte.
QString MessageText(const std::string& message);

}  // namespace velmora
