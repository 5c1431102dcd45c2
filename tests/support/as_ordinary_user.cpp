#include "as_ordinary_user.h"

#include <QTest>

#include <cstdio>
#include <exception>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Every capability gone from every set, the bounding one too, and none to be gained by a program it
// starts; the user id stays (see the header). An ordinary user may not narrow the bounding set, so
// those calls may fail: no new privileges keeps it from mattering.
bool GiveUpCapabilities() {
    for (int cap = 0; cap <= 63; ++cap) (void)::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return ::syscall(SYS_capset, &header, data) == 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

}  // namespace

bool AsOrdinaryUser(const std::function<void()>& aBody) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!GiveUpCapabilities()) ::_exit(3);
        // Whatever the body throws ends the child here: escaping, it would run the rest of the suite
        // as a second test process.
        int code = 0;
        try {
            aBody();
            code = QTest::currentTestFailed() ? 1 : 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the part run as an ordinary user threw: %s\n", e.what());
            code = 4;
        } catch (...) {
            std::fprintf(stderr, "the part run as an ordinary user threw\n");
            code = 4;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    int status = -1;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        qWarning("the part run as an ordinary user failed (status %d)", status);
        return false;
    }
    return true;
}

}  // namespace testsupport
