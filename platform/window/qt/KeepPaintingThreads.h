#pragma once

// The toolkit's painting splits a large fill among the threads of its global pool and waits for
// them. The pool makes its threads when first needed and lets them go when idle, so once the
// workers hold every thread the process may have, a paint would wait for a pool thread that can
// never be made, and the window would hang for good. This makes the pool's threads while threads
// can be, all at once (each start waits until all have started), and keeps them: PaintingThreads of
// them, and under ThreadSanitizer none (Budgets.h).
void KeepPaintingThreads();
