#pragma once

#include <atomic>
#include <string>

// An 8-bit character string with a length. Copies share one buffer until one of them writes
// through operator[], which first gives that copy a buffer of its own, so no other copy sees the
// change. Copies may be used from different threads (the share count is atomic); one string
// object is used by one thread at a time. Indexing is 1-based and range-checked.
class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char *text);
    AnsiString(const char *text, int length);
    AnsiString(std::string text);
    AnsiString(const AnsiString &other) noexcept;
    AnsiString(AnsiString &&other) noexcept;
    AnsiString &operator=(AnsiString other) noexcept;
    ~AnsiString();

    int Length() const { return rep_ ? rep_->length : 0; }
    bool IsEmpty() const { return Length() == 0; }

    // The characters followed by a zero; "" for the empty string. A zero stored inside the string
    // ends it for whoever reads it as a zero-terminated text; Length() does not change.
    const char *c_str() const { return rep_ ? rep_->Text() : ""; }

    // 1-based; an index outside 1..Length() raises Exception.
    char operator[](int index) const;
    char &operator[](int index);

    AnsiString &operator+=(const AnsiString &tail);
    friend AnsiString operator+(AnsiString head, const AnsiString &tail) { return head += tail; }
    friend bool operator==(const AnsiString &a, const AnsiString &b);

    // The bytes as a standard string, all Length() of them.
    std::string ToStdString() const { return rep_ ? std::string(rep_->Text(), static_cast<std::size_t>(rep_->length)) : std::string(); }

private:
    // The share count and the characters in one block: a worker makes a string for every line, and
    // one allocation each is half the traffic on a heap that all of them share.
    struct Rep {
        std::atomic<int> shares;
        int length;
        // The length characters and a zero follow the header in the same block.
        char *Text() { return reinterpret_cast<char *>(this + 1); }
    };

    // A block for `length` characters: the first `copied` from `text`, the rest left to the caller.
    static Rep *Make(const char *text, int copied, int length);
    void Release() noexcept;
    void MakeUnique();
    void CheckIndex(int index) const;

    Rep *rep_ = nullptr;  // null is the empty string
};
