#pragma once

#include "AnsiString.h"
#include "Guarded.h"
#include "GuardedCriticalSection.h"
#include "TClosure.h"
#include "TStringList.h"
#include "TThread.h"

#include <atomic>
#include <limits>

// Receives each batch of queued lines; it may change the text it is given.
using TTextOutEvent = TClosure<void(AnsiString &)>;

// The display thread: workers leave lines with AddText and go on at once; every Interval
// milliseconds the thread takes all that has accumulated and hands it, as one text, to OnText.
// A backlog of more than BatchLines lines goes in such texts one after the other, without the
// wait between them; every other cycle ends with the wait, so the sink is called at most once an
// Interval however fast lines come.
// A cycle that runs out of memory is tried again at the next; any other exception ends the thread.
// Once it has ended, by Terminate or by an exception, the object stays until the process ends.
class CDisplayMemoText : public TThread {
public:
    // The hand-over point between the workers and the display thread.
    class CTextQueue {
    public:
        CTextQueue();
        ~CTextQueue();
        CTextQueue(const CTextQueue &) = delete;
        CTextQueue &operator=(const CTextQueue &) = delete;

        void Push(const AnsiString &line);
        // The pending lines in push order, each followed by CR LF, the oldest `most` of them when
        // more are pending; the empty text when none. `cut`, when given, tells whether lines were
        // left behind for want of room in the batch.
        AnsiString PopAll(int most = std::numeric_limits<int>::max(), bool *cut = nullptr);
        bool IsEmpty() const { return Pending.load(std::memory_order_acquire) == 0; }

    private:
        friend struct CTextQueueProbe;  // lets tests watch Lock

        // Reached only with Lock entered, for one operation on the list at a time.
        Guarded<TStringList, CRITICAL_SECTION &> List{Lock};
        CRITICAL_SECTION Lock;
        // The lines in List as of its last change, stored under Lock, read without it.
        std::atomic<int> Pending{0};
    };

    // The most lines one batch takes, some 1 MB of text: a backlog of millions of lines (hundreds
    // of clicks at once) would otherwise ask for one block the size of all of it, which a 32-bit
    // process cannot find, and its take would fail at every cycle.
    static constexpr int BatchLines = 32768;

    CDisplayMemoText();

    void SetOutput(TTextOutEvent sink, int interval);
    void AddText(AnsiString line);

protected:
    void Execute() override;

private:
    struct Output {
        TTextOutEvent OnText;
        int Interval = 0;
    };

    CTextQueue Queue;
    Guarded<Output> Sink;  // OnText and Interval, always stored and read as one pair
    // Set once the sink or the queue has raised: nothing will deliver a line any more.
    std::atomic<bool> Failed{false};
};
