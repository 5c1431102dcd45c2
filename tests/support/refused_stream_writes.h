#pragma once
// Writes through C streams refused as a full or failing disk refuses them. libxlsxwriter writes its
// temporaries and the package through stdio, whose buffered writes reach the system through the C
// library's own inner call: neither the checked writer's device, nor a write() defined in the test
// program, nor a preloaded shim sees them. The test program defines fdopen, fopen and fopen64 itself
// (linking this file does it): while a RefusedStreamWrites lives, every stream opened for writing
// writes through it, and the aSkip+1-th to the aSkip+aCount-th of the writes that reach the system
// are refused with aErrno. The C library then drops the buffer it could not write and sets the
// stream's error flag, as it does when write() is refused. A sweep counts the writes of a step with
// aCount 0, then runs the step again once for each of them refused.
#include <cerrno>

namespace testsupport {

class RefusedStreamWrites {
public:
    explicit RefusedStreamWrites(int aSkip = 0, int aCount = 1, int aErrno = ENOSPC);
    ~RefusedStreamWrites();
    RefusedStreamWrites(const RefusedStreamWrites&) = delete;
    RefusedStreamWrites& operator=(const RefusedStreamWrites&) = delete;

    // Writes seen so far (refused or let pass), and how many were refused.
    int seen() const;
    int refused() const;
};

}  // namespace testsupport
