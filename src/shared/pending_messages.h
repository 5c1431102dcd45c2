#pragma once
// Lets queued events (repaints, progress) run in the middle of a long command, without the user's
// input, which must wait until the command is over.
#include <QCoreApplication>
#include <QEventLoop>

inline void LetPendingMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
