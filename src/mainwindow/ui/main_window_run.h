#pragma once
// The main window's run, from its start to its end. A logout or "kill" (SIGTERM, SIGHUP) ends it
// whatever window is open: once the window shows, the window's own way (TerminationCloser); during
// the start, before it shows, at once: a warning of the start's that is up closes, the window never
// shows and the run ends as a closed window ends it.
//
//   return RunMainWindow();   // in main(), once the application object and its services exist
int RunMainWindow();
