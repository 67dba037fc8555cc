#pragma once

#include <cstddef>

// Whether the process could have `bytes` more memory in one block now: its address space and the
// system's commit both allow it. Not a promise, as other threads take memory too: a check for a
// caller about to let code grow that does not survive an allocation that fails.
bool MemoryHasRoomFor(std::size_t bytes) noexcept;
