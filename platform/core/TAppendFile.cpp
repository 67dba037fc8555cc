// Offsets of 64 bits on the 32-bit Windows build too, so that a file past 2 GB can still be cut back.
#define _FILE_OFFSET_BITS 64

#include "TAppendFile.h"

#include "AppendOnlyFile.h"
#include "FaultPoints.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::mutex UnderWay;  // held across each append, of any file, and by a hold on them all

// Why a file of this kind is not taken; "" for a regular file.
std::string Refusal(const struct stat &status) {
    if (S_ISREG(status.st_mode)) return "";
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(status.st_mode)) return "Not a regular file but a FIFO";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "Not a regular file but a device";
    return "Not a regular file";
}

}  // namespace

TAppendFile::~TAppendFile() {
    if (fd_ >= 0) close(fd_);
}

std::string TAppendFile::Open(const char *path, bool empty) {
    // Looked at before it is opened: opening a FIFO or a device may itself do something (wake a
    // reader, rewind a tape), and this one is to be left alone.
    struct stat status {};
    if (stat(path, &status) == 0 && !Refusal(status).empty()) return Refusal(status);
    const int fd = OpenAppendOnly(path);
    if (fd < 0) return std::strerror(errno);
    // Again on what was opened, in case the name was given to another file in the meantime.
    std::string refusal = fstat(fd, &status) == 0 ? Refusal(status) : std::strerror(errno);
    // Emptied only now that it is known to be a regular file.
    if (refusal.empty() && empty && CutFile(fd, 0) != 0) refusal = std::strerror(errno);
    if (!refusal.empty()) {
        close(fd);
        return refusal;
    }
    fd_ = fd;
    return "";
}

std::string TAppendFile::Empty() {
    if (fd_ < 0) return std::strerror(EBADF);
    if (CutFile(fd_, 0) == 0) return "";
    const std::string reason = std::strerror(errno);
    close(fd_);
    fd_ = -1;
    return reason;
}

TAppendFile::Outcome TAppendFile::Append(const char *text, std::size_t length) {
    Outcome outcome;
    if (fd_ < 0) {
        outcome.whole = false;
        outcome.reason = std::strerror(EBADF);
        return outcome;
    }
    const std::lock_guard<std::mutex> underWay(UnderWay);
    FaultInjection::Hit(FaultInjection::Point::FileAppend);
    const OtherAppendsHeld othersHeld(fd_);
    // Where the text is to begin, for when the system takes only a part of it: the C runtime on
    // Windows may report a failed write with no count at all.
    const off_t start = lseek(fd_, 0, SEEK_END);
    const auto written = write(fd_, text, static_cast<unsigned>(length));
    if (written >= 0 && static_cast<std::size_t>(written) == length) return outcome;
    const int error = errno;

    outcome.whole = false;
    // The text's part ends where the file's offset now stands. When nothing came after it, the
    // file is cut back to where the text began. When another writer's text came after it, the part
    // has to stay, in the middle of the file; the file then ends in that writer's text.
    const off_t end = lseek(fd_, 0, SEEK_CUR);
    const off_t begin = written > 0 ? end - written : start;
    // A write that took a part ran out of room; it sets no error number, or on Windows, where it
    // may report the part as a failure, not the right one.
    const bool part = begin >= 0 && begin < end;
    outcome.reason = std::strerror(written >= 0 || part ? ENOSPC : error);
    struct stat status {};
    const bool last = end >= 0 && fstat(fd_, &status) == 0 && status.st_size == end;
    if (!part) return outcome;  // nothing of it is in the file
    outcome.partLeft = last && CutFile(fd_, begin) != 0;  // an append-only file, say
    return outcome;
}

TAppendFile::Hold TAppendFile::HoldAppends(std::chrono::milliseconds patience) {
    // Tried again and again rather than a timed lock, whose wait the thread sanitizer cannot follow.
    Hold hold(UnderWay, std::try_to_lock);
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (!hold.owns_lock() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        (void)hold.try_lock();
    }
    return hold;
}
