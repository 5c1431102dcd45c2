#pragma once
// Root writes wherever the permission bits say no, so a test of rights runs its body as an ordinary
// user. As root the body runs in a child process that has given up every capability of root for good:
// the bits bind it as they bind any user (its own files are those owned by root). As anyone else the
// body runs here.
//
//   const bool passed = testsupport::AsOrdinaryUser([&] { ... QVERIFY(...); ... });
//   QVERIFY(passed);
#include <functional>

namespace testsupport {

// True when the body passed: its own checks report what failed.
bool AsOrdinaryUser(const std::function<void()>& aBody);

}  // namespace testsupport
