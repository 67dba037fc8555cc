/*
 * Manages the counted block behind each string: Make creates it with a count of one, copying
 * raises the count, and Release lowers it and frees the block when the last share goes. Writing by
 * index passes through MakeUnique first, while += builds a new block. Empty input leaves rep_
 * null, so no block of length zero is made.
 */
#include "AnsiString.h"

#include "Exception.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

AnsiString::Rep *AnsiString::Make(const char *text, int copied, int length) {
    // The extra byte holds the final zero: 5 characters take sizeof(Rep) + 6 bytes.
    void *block = ::operator new(sizeof(Rep) + static_cast<std::size_t>(length) + 1);
    Rep *rep = new (block) Rep{{1}, length};
    std::memcpy(rep->Text(), text, static_cast<std::size_t>(copied));
    rep->Text()[length] = '\0';
    return rep;
}

AnsiString::AnsiString(const char *text) : AnsiString(text, text ? static_cast<int>(std::strlen(text)) : 0) {}

AnsiString::AnsiString(const char *text, int length) {
    if (text && length > 0) rep_ = Make(text, length, length);
}

AnsiString::AnsiString(std::string text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Exception("A string of " + std::to_string(text.size()) + " characters is too long");
    if (!text.empty()) rep_ = Make(text.data(), static_cast<int>(text.size()), static_cast<int>(text.size()));
}

AnsiString::AnsiString(const AnsiString &other) noexcept : rep_(other.rep_) {
    if (rep_) rep_->shares.fetch_add(1, std::memory_order_relaxed);
}

AnsiString::AnsiString(AnsiString &&other) noexcept : rep_(std::exchange(other.rep_, nullptr)) {}

// `other` is taken by value, so self-assignment is harmless, and the old buffer is released when
// `other` is destroyed.
AnsiString &AnsiString::operator=(AnsiString other) noexcept {
    std::swap(rep_, other.rep_);
    return *this;
}

AnsiString::~AnsiString() { Release(); }

void AnsiString::Release() noexcept {
    // acq_rel: the last owner must see every other owner's reads done before it frees the buffer.
    if (rep_ && rep_->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        rep_->~Rep();
        ::operator delete(rep_);
    }
    rep_ = nullptr;
}

void AnsiString::MakeUnique() {
    // acquire pairs with Release: once we are the only owner, the others' reads are behind us.
    if (rep_ && rep_->shares.load(std::memory_order_acquire) != 1) {
        // Copied before Release: our share keeps the source alive meanwhile, and if the allocation
        // throws the string is unchanged.
        Rep *own = Make(rep_->Text(), rep_->length, rep_->length);
        Release();
        rep_ = own;
    }
}

void AnsiString::CheckIndex(int index) const {
    if (index < 1 || index > Length())
        throw Exception("AnsiString index " + std::to_string(index) + " out of range 1.." +
                        std::to_string(Length()));
}

char AnsiString::operator[](int index) const {
    CheckIndex(index);
    return rep_->Text()[index - 1];
}

char &AnsiString::operator[](int index) {
    CheckIndex(index);
    // After the check, so a bad index raises without a copy being made.
    MakeUnique();
    return rep_->Text()[index - 1];
}

AnsiString &AnsiString::operator+=(const AnsiString &tail) {
    if (tail.IsEmpty()) return *this;
    if (!rep_) return *this = tail;
    // Compared by subtraction, as the sum could overflow int: with 2,147,483,000 characters held,
    // a tail of 647 fits and one of 648 raises.
    if (tail.rep_->length > std::numeric_limits<int>::max() - rep_->length)
        throw Exception("A string of " + std::to_string(static_cast<long long>(rep_->length) + tail.rep_->length) +
                        " characters is too long");
    // Built whole before Release: in s += s the tail's block is this very one.
    Rep *joined = Make(rep_->Text(), rep_->length, rep_->length + tail.rep_->length);
    std::memcpy(joined->Text() + rep_->length, tail.rep_->Text(), static_cast<std::size_t>(tail.rep_->length));
    Release();
    rep_ = joined;
    return *this;
}

bool operator==(const AnsiString &a, const AnsiString &b) {
    // Compares by length, so characters after an embedded zero count too.
    return a.rep_ == b.rep_ || (a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), a.Length()) == 0);
}
