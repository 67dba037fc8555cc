#pragma once

// Suspends the calling thread for at least `milliseconds`; 0 only yields.
void Sleep(unsigned long milliseconds);
