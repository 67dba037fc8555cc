#pragma once

#include <cstddef>

// What the platform layer allows itself of stack, threads and memory, each with why it is that
// much and its test. The backends take these; a number of this kind anywhere else in platform/
// belongs here. "Held by" names a test seen to fail with the budget undone; "exercised by" one
// that runs through it but has not been seen to fail undone (the budget is a margin against a
// failure that the run does not reach every time); "no test" says why none can see it.

// Stacks.

// The stack of each of the program's own threads on POSIX threads. Each needs little: a formatted
// line, a string list and a hand-off to the window's thread. At the system's default (8 MB unless
// set lower) the 200 workers of ten clicks of each button would not fit a limit on address space
// that the rest of the program fits. Held by UnderALimit/AddressSpace.Tight150MB (e2e), which fails
// at 8 MB.
constexpr std::size_t WorkerStackBytes = 64 * 1024;

// The stack of every other thread of the Qt process (the toolkit's painting threads, its bus and
// X connection), set as the process's default before any thread is made: they need little more
// than the program's own, and each at 8 MB would run a limit on address space out soon. Exercised
// by UnderALimit/AddressSpace.Tight150MB (e2e): the toolkit's few threads fit its limit even at
// 8 MB, and it is the room they leave the rest that this keeps.
constexpr std::size_t ToolkitStackBytes = 256 * 1024;

// The stack every thread of the Windows program reserves: the exe's own, a linker flag set from
// TEXTOUT_WINDOWS_STACK_BYTES in CMakeLists.txt, which win32/TOsThread.cpp checks against this.
// Every click adds ten threads that need little stack; at the linker's 2 MB, MostWindowsThreads
// would reserve 3 GB of the 4 GB a 32-bit process has. Exercised by Wine.storm300.
constexpr std::size_t WindowsStackBytes = 512 * 1024;

// The stack of the Windows thread that watches the window's thread for a fault: it only waits,
// says one line and ends the process. No test: a larger stack only costs address space; the
// watch's work with this one is FaultWatchTest's (win32_program_tests) and Wine.overflow's.
constexpr std::size_t FaultWatchStackBytes = 64 * 1024;

// Threads.

// The most threads of the program's at once on Windows. A 32-bit process under Wine holds some
// 1,920 threads whatever their stacks (Wine's own blocks for each fill the address space), and
// once that is full the system's own code fails where it cannot cope; below it, a thread beyond
// this is refused with a box. Exercised by Wine.storm300 and Wine.poststorm. On POSIX threads the
// system's own limit refuses a thread cleanly, and the program sets none of its own.
constexpr int MostWindowsThreads = 1500;

// The toolkit's painting threads, made at start and kept (window/qt/KeepPaintingThreads.h): a few
// serve a window this size, and the rest of what the process may make is left to the workers. No
// test: the hang they prevent needs the pool's threads let go (after 30 s idle) while the workers
// hold every thread; TextOut.ClicksBeyondALimitOnThreadsShowABoxAndTheWindowAnswersOn (e2e) passes
// without them.
constexpr int PaintingThreads = 4;

// Locks.

// How long a thread that finds a critical section held tries again before it waits in the system,
// in CPU pauses (a try every 20): the sections that Guarded takes are held for a list operation,
// far shorter than a sleep and a wake-up, and ten workers woken by one tick meet at the queue's at
// once. About the spin count Windows gives its heap's lock. No test: a timing, seen in the bench
// (Wine smart10's process CPU, with a worker's line taking no allocation).
constexpr int CriticalSectionSpinPauses = 4000;

// Memory.

// What must stay free beyond a text box's next growth before lines are put into it, for the
// toolkit and the system to go on with: neither survives an allocation that fails, and other
// threads allocate meanwhile. Exercised by UnderALimit/AddressSpace.Tight150MB (e2e) and
// Wine.storm300.
constexpr std::size_t TextBoxSlackBytes = std::size_t{16} << 20;

// What a text box's next growth may take, as its arrays double when full: for Qt's document two
// bytes a character and some 140 a line (Qt 6.4); for the Win32 EDIT control two bytes a character,
// in one block moved at nearly every put. Exercised by UnderALimit/AddressSpace.Tight150MB (e2e)
// and Wine.storm300.
constexpr std::size_t QtBoxBytesPerCharacter = 2, QtBoxBytesPerLine = 140;
constexpr std::size_t Win32BoxBytesPerCharacter = 2;

// The address space below which the Qt process keeps a single malloc arena instead of two: each
// arena reserves 64 MB and asks for 128 MB while it is made, and where that fails each new thread
// tries again, holding 64 MB a moment, so that a stack asked for meanwhile, at start the toolkit's
// own, finds no room. Exercised by UnderALimit/AddressSpace.Tight150MB (e2e).
constexpr std::size_t RoomForTwoArenasBytes = std::size_t{512} << 20;

// Sanitizers.

// Under ThreadSanitizer or AddressSanitizer the system's stacks stay (WorkerStackBytes and
// ToolkitStackBytes are not applied): the runtime keeps large per-thread state on each thread's
// stack, which a small one cannot hold. Exercised by scripts/test-sanitizers.sh.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool SystemStacks = true;
#else
constexpr bool SystemStacks = false;
#endif

// Under ThreadSanitizer the painting threads are not made ahead and kept: it does not see the
// toolkit's own locks, futexes of its own, and takes the pool's threads picking up their work for
// races. Exercised by scripts/test-sanitizers.sh.
#if defined(__SANITIZE_THREAD__)
constexpr bool KeepPaintingPool = false;
#else
constexpr bool KeepPaintingPool = true;
#endif
