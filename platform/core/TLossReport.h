#pragma once

#include <cstddef>
#include <new>
#include <string>

// Trouble that costs the program some of its output: told once, on stderr and to the window's
// user (TNotices), however often it comes back; what it cost counted, and the count said on stderr
// when its owner goes. It has no lock of its own: an owner used from several threads keeps it under
// the owner's lock.
class TLossReport {
public:
    struct Lost {
        std::size_t times = 0;  // how often output was lost
        std::size_t lines = 0, bytes = 0;
    };

    // The first time only: the line `told()` makes, on stderr, and to the window's user as a notice
    // with "." and `more` after it; what memory has no room for is left unsaid. Nothing is made
    // after that.
    template <class Told>
    void TellOnce(const Told &told, const char *more = "") {
        if (told_) return;
        told_ = true;
        try {
            Tell(told(), more);
        } catch (const std::bad_alloc &) {
        }
    }
    void Count(std::size_t lines, std::size_t bytes = 0);
    const Lost &Counted() const { return lost_; }
    // For the owner's end: when anything was lost, the line `summary(Counted())` makes, on stderr;
    // unsaid, rather than raised out of a destructor, when memory has no room for it.
    template <class Summary>
    void SayCounted(const Summary &summary) const {
        if (lost_.times == 0) return;
        try {
            Say(summary(lost_));
        } catch (const std::bad_alloc &) {
        }
    }

private:
    static void Tell(const std::string &told, const char *more);
    static void Say(const std::string &line);

    bool told_ = false;
    Lost lost_;
};
