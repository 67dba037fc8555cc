#pragma once

#include <atomic>
#include <string>

// An 8-bit character string with a length. A string of up to InlineLength characters is kept in
// the object itself; copies of a longer one share one block until one of them writes through
// operator[], which first gives that copy a block of its own, so no other copy sees the change.
// Copies may be used from different threads (the share count is atomic); one string object is
// used by one thread at a time. Indexing is 1-based and range-checked.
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

    // A line of text this long or shorter takes no allocation: workers make a string for every
    // line, and a heap that all threads share (Windows' process heap has one lock) makes each
    // allocation a meeting of them all.
    static constexpr int InlineLength = 39;

    int Length() const { return length_; }
    bool IsEmpty() const { return Length() == 0; }

    // The characters followed by a zero; "" for the empty string. A zero stored inside the string
    // ends it for whoever reads it as a zero-terminated text; Length() does not change.
    const char *c_str() const { return rep_ ? rep_->Text() : inline_; }

    // 1-based; an index outside 1..Length() raises Exception.
    char operator[](int index) const;
    char &operator[](int index);

    AnsiString &operator+=(const AnsiString &tail);
    friend AnsiString operator+(AnsiString head, const AnsiString &tail) { return head += tail; }
    friend bool operator==(const AnsiString &a, const AnsiString &b);

    // The bytes as a standard string, all Length() of them.
    std::string ToStdString() const { return std::string(c_str(), static_cast<std::size_t>(length_)); }

private:
    // A longer string's block: the share count, then the characters and a zero.
    struct Rep {
        std::atomic<int> shares;
        char *Text() { return reinterpret_cast<char *>(this + 1); }
    };

    // Makes this empty string one of `length` characters, ended by a zero, and returns where the
    // caller puts them.
    char *Reserve(int length);
    char *Text() { return rep_ ? rep_->Text() : inline_; }
    void Swap(AnsiString &other) noexcept;
    void Release() noexcept;
    void MakeUnique();
    void CheckIndex(int index) const;

    int length_ = 0;
    Rep *rep_ = nullptr;  // only for a string longer than InlineLength
    char inline_[InlineLength + 1] = {};  // a shorter one's characters and a zero
};

