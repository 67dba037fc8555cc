#include "MemoryRoom.h"

#include <sys/mman.h>

// A mapping that is never touched costs no page, only the room that it asks for.
bool MemoryHasRoomFor(std::size_t bytes) noexcept {
    void *room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, bytes);
    return true;
}
