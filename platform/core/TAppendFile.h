#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

// A regular file that is written at its end only, one whole text at a time.
//
// Only a regular file is opened: a FIFO, a device or a socket of the name is refused, and opening
// never waits for one (a FIFO with no reader would hold open() for good). A symbolic link is
// followed, to whatever it names, as an editor does.
//
// Each text is one write at the end of the file, so another writer of the file cannot splice into
// it. A write that the system completes only in part (the disk is full) is undone: the file is cut
// back to where the text began, so it ends as it did before, unless another writer's text came
// after the part in the meantime.
class TAppendFile {
public:
    TAppendFile() = default;
    ~TAppendFile();
    TAppendFile(const TAppendFile &) = delete;
    TAppendFile &operator=(const TAppendFile &) = delete;

    // Opens `path`, made when missing, emptied when `empty`. Returns "" when it is open, else why not.
    std::string Open(const char *path, bool empty);
    // Empties the open file. Returns "" when it is empty, else why not; the file is then closed,
    // as Open leaves a file it cannot empty.
    std::string Empty();
    bool IsOpen() const { return fd_ >= 0; }

    struct Outcome {
        bool whole = true;       // the text is in the file
        bool partLeft = false;   // not whole, and the file ends in a part of it: cutting it
                                 // back failed
        std::string reason;      // why it is not whole
    };
    Outcome Append(const char *text, std::size_t length);

    // For a process about to end at once, with threads still running: waits up to `patience` for
    // the text under way in any file to be written, then keeps any other from starting while the
    // hold lives, so that the process ends between two texts. Ended in the middle of a write, the
    // system may keep only its first pages. Holds nothing when the wait ran out.
    using Hold = std::unique_lock<std::mutex>;
    [[nodiscard]] static Hold HoldAppends(std::chrono::milliseconds patience);

private:
    int fd_ = -1;
};
