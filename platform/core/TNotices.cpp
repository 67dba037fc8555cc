#include "TNotices.h"

#include "Guarded.h"

#include <utility>

namespace {

// Under one lock: announce is called under it, so that SetAnnounce(nullptr) returns only once no
// call of the old one runs.
struct Board {
    std::vector<AnsiString> pending;
    std::function<void()> announce;
};

// Never destroyed: a notice may be posted while the program's static objects go at exit.
Guarded<Board> &TheBoard() {
    static auto *board = new Guarded<Board>;
    return *board;
}

}  // namespace

void TNotices::Post(const AnsiString &text) {
    TheBoard().With([&text](Board &board) {
        board.pending.push_back(text);
        if (board.announce) board.announce();
    });
}

std::vector<AnsiString> TNotices::TakeAll() {
    return TheBoard().With([](Board &board) { return std::exchange(board.pending, {}); });
}

void TNotices::SetAnnounce(std::function<void()> announce) {
    TheBoard().With([&announce](Board &board) {
        board.announce = std::move(announce);
        if (board.announce && !board.pending.empty()) board.announce();
    });
}
