#pragma once
// Root writes wherever the permission bits say no, so a test of rights runs its body as an ordinary
// user. The body runs in a forked child that has given up every capability for good (a program it
// starts gets none back either), whoever runs the test, so that what it leaves in memory ends with it
// for root and an ordinary user alike. The child KEEPS ITS USER ID: as root, 0 (and group 0): the
// permission bits bind it as they bind any user, with the body as the owner of every file root owns.
// What that means for a test run as root:
//   - Root's own files stay writable to the body where their owner's bits allow: the fixtures the
//     test made outside the body, everything in the test's sandbox, and the system's files (a file
//     of root's that is 0644 is the body's to write, /etc's included). A place the user may not
//     write takes the owner's write bit away (0555, 0444); group and other bits decide nothing. The
//     body may also chmod any file root owns, as an owner may.
//   - Another user's file or folder is one the test gives to another user id (chown).
//   - getuid() is 0 in the body as outside it, so names made from it (the private temporary folder
//     "velmora-0") are the same on both sides; getpid() is the child's, so a name made from the
//     process (the run's folder "run-<pid>") is made inside the body.
//   - The body's changes to memory (settings read, singletons, the environment, locks held) end
//     with it, whoever runs it; only what it does to files is left.
// Another user id is not taken: the fixtures are made as root beforehand in a sandbox only root may
// enter, and on some machines /proc is closed to every user but root, where the tests' own helpers
// know a file by its descriptor through /proc/self/fd.
//
//   const bool passed = testsupport::AsOrdinaryUser([&] { ... QVERIFY(...); ... });
//   QVERIFY(passed);
#include <functional>

namespace testsupport {

// True when the body passed: its own checks report what failed.
bool AsOrdinaryUser(const std::function<void()>& aBody);

}  // namespace testsupport
