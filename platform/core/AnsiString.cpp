/*
 * Keeps a counted 8-bit string in one of two places: inside the object, or in a heap block whose
 * share count says how many strings use it. Constructors and += fill an empty string through
 * Reserve, copying adds a share, and Release drops one and frees the block with the last. A null
 * rep_ means the text is in inline_, so each path that gives up a block must leave a valid inline
 * text.
 */
#include "AnsiString.h"

#include "Exception.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

// Call it on an empty string only, since an earlier rep_ would be overwritten without losing its
// share. 39 characters still fit inline_ with their zero; 40 take a block of sizeof(Rep) + 41
// bytes.
char *AnsiString::Reserve(int length) {
    length_ = length;
    char *text = inline_;
    if (length > InlineLength) {
        rep_ = new (::operator new(sizeof(Rep) + static_cast<std::size_t>(length) + 1)) Rep{{1}};
        text = rep_->Text();
    }
    text[length] = '\0';
    return text;
}

AnsiString::AnsiString(const char *text) : AnsiString(text, text ? static_cast<int>(std::strlen(text)) : 0) {}

// Null text, or a length of zero or less, leaves the empty string set up by the member
// initialisers.
AnsiString::AnsiString(const char *text, int length) {
    if (text && length > 0) std::memcpy(Reserve(length), text, static_cast<std::size_t>(length));
}

AnsiString::AnsiString(std::string text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Exception("A string of " + std::to_string(text.size()) + " characters is too long");
    std::memcpy(Reserve(static_cast<int>(text.size())), text.data(), text.size());
}

AnsiString::AnsiString(const AnsiString &other) noexcept : length_(other.length_), rep_(other.rep_) {
    // Relaxed is enough: `other` holds a share throughout, so the count cannot reach zero here.
    if (rep_) rep_->shares.fetch_add(1, std::memory_order_relaxed);
    else std::memcpy(inline_, other.inline_, static_cast<std::size_t>(length_) + 1);
}

AnsiString::AnsiString(AnsiString &&other) noexcept : length_(other.length_), rep_(std::exchange(other.rep_, nullptr)) {
    if (!rep_) std::memcpy(inline_, other.inline_, static_cast<std::size_t>(length_) + 1);
    // With rep_ gone, c_str() of the source reads inline_, so it needs its zero there.
    other.length_ = 0;
    other.inline_[0] = '\0';
}

// `other` is already a separate string, so self-assignment works; its destructor releases the old
// text.
AnsiString &AnsiString::operator=(AnsiString other) noexcept {
    Swap(other);
    return *this;
}

AnsiString::~AnsiString() { Release(); }

void AnsiString::Swap(AnsiString &other) noexcept {
    std::swap(length_, other.length_);
    std::swap(rep_, other.rep_);
    std::swap(inline_, other.inline_);
}

void AnsiString::Release() noexcept {
    // acq_rel: the last owner must see every other owner's reads done before it frees the block.
    if (rep_ && rep_->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        rep_->~Rep();
        ::operator delete(rep_);
    }
    rep_ = nullptr;
    length_ = 0;
    inline_[0] = '\0';
}

void AnsiString::MakeUnique() {
    // acquire pairs with Release: once we are the only owner, the others' reads are behind us.
    if (rep_ && rep_->shares.load(std::memory_order_acquire) != 1) {
        // With a count of 2, the copy gets its own block, and `own` takes the old one away,
        // dropping its share.
        AnsiString own(rep_->Text(), length_);
        Swap(own);
    }
}

void AnsiString::CheckIndex(int index) const {
    if (index < 1 || index > Length())
        throw Exception("AnsiString index " + std::to_string(index) + " out of range 1.." +
                        std::to_string(Length()));
}

char AnsiString::operator[](int index) const {
    CheckIndex(index);
    return c_str()[index - 1];
}

char &AnsiString::operator[](int index) {
    CheckIndex(index);
    MakeUnique();
    return Text()[index - 1];
}

AnsiString &AnsiString::operator+=(const AnsiString &tail) {
    if (tail.IsEmpty()) return *this;
    if (IsEmpty()) return *this = tail;
    // Subtracting avoids the int overflow that adding the lengths could cause.
    if (tail.length_ > std::numeric_limits<int>::max() - length_)
        throw Exception("A string of " + std::to_string(static_cast<long long>(length_) + tail.length_) +
                        " characters is too long");
    // Joining in a new string leaves this one unchanged if the allocation throws, and lets a
    // string be appended to itself.
    AnsiString joined;
    char *text = joined.Reserve(length_ + tail.length_);
    std::memcpy(text, c_str(), static_cast<std::size_t>(length_));
    std::memcpy(text + length_, tail.c_str(), static_cast<std::size_t>(tail.length_));
    Swap(joined);
    return *this;
}

bool operator==(const AnsiString &a, const AnsiString &b) {
    return (a.rep_ && a.rep_ == b.rep_) ||
           (a.length_ == b.length_ && std::memcmp(a.c_str(), b.c_str(), static_cast<std::size_t>(a.length_)) == 0);
}
