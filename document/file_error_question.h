// The question asked when a model cannot be opened because its results are missing, unreadable
// or older than the model: run the compute engine, open the modeller, or give up. The shell asks
// it with the File Error dialog; tests and headless callers answer it through a handler.
#pragma once

#include <QString>

#include <functional>

namespace FileErrorAnswer {
constexpr int kCancel = 9260;
constexpr int kRunCompute = 9261;
constexpr int kForceOpen = 9262;
constexpr int kOpenModeler = 9263;
} // namespace FileErrorAnswer

// Asks the question (Force Open disabled) through the handler when one is set, else through the
// document's shell; without either the answer is kCancel.
using FileErrorHandler = std::function<int(const QString &message)>;
int AskFileError(const QString &message);
// Replaces the question by a handler (an empty one puts the shell's dialog back); returns the old
// one.
FileErrorHandler SetFileErrorHandler(FileErrorHandler handler);
