#include "MemoryRoom.h"

#include <windows.h>

// Committed pages that are never touched cost no memory, only the room and the commit they ask for.
bool MemoryHasRoomFor(std::size_t bytes) noexcept {
    void *room = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!room) return false;
    VirtualFree(room, 0, MEM_RELEASE);
    return true;
}
