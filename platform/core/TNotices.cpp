#include "TNotices.h"

#include <mutex>
#include <utility>

namespace {

struct Board {
    std::mutex lock;  // guards pending and announce; announce is called under it, so that
                      // SetAnnounce(nullptr) returns only once no call of the old one runs
    std::vector<AnsiString> pending;
    std::function<void()> announce;
};

// Never destroyed: a notice may be posted while the program's static objects go at exit.
Board &TheBoard() {
    static Board *board = new Board;
    return *board;
}

}  // namespace

void TNotices::Post(const AnsiString &text) {
    Board &board = TheBoard();
    std::lock_guard<std::mutex> guard(board.lock);
    board.pending.push_back(text);
    if (board.announce) board.announce();
}

std::vector<AnsiString> TNotices::TakeAll() {
    Board &board = TheBoard();
    std::lock_guard<std::mutex> guard(board.lock);
    return std::exchange(board.pending, {});
}

void TNotices::SetAnnounce(std::function<void()> announce) {
    Board &board = TheBoard();
    std::lock_guard<std::mutex> guard(board.lock);
    board.announce = std::move(announce);
    if (board.announce && !board.pending.empty()) board.announce();
}
