#include "Budgets.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>

#include <pthread.h>
#endif

// The in-process program tests run in a process set up as the program's (platform_process): what
// the program's own process has before its first object is made, theirs has before the first case.
#ifdef _WIN32

// The stack every thread reserves, the window's thread's too, and the 4 GB of a large-address-aware
// process are in the executable's header.
TEST(ProcessSetUp, EveryThreadReservesTheProgramsStackInALargeAddressSpace) {
    const auto *base = reinterpret_cast<const BYTE *>(GetModuleHandleA(nullptr));
    const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + reinterpret_cast<const IMAGE_DOS_HEADER *>(base)->e_lfanew);
    EXPECT_EQ(headers->OptionalHeader.SizeOfStackReserve, WindowsStackBytes);
    EXPECT_NE(headers->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0);
}

#else

TEST(ProcessSetUp, TheStartHasCaughtTheSignalsAndMadeThreadsSmall) {
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_NE(now.sa_handler, SIG_DFL) << "signal " << signal << " would end the process";
    }
    if (SystemStacks) GTEST_SKIP() << "under the sanitizers the system's stacks stay";
    pthread_attr_t defaults;
    ASSERT_EQ(pthread_getattr_default_np(&defaults), 0);
    std::size_t stack = 0;
    pthread_attr_getstacksize(&defaults, &stack);
    pthread_attr_destroy(&defaults);
    EXPECT_EQ(stack, ToolkitStackBytes);
}

#endif
