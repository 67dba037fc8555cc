#include "CDisplayMemoText.h"

#include "Sleep.h"

#include <new>

CDisplayMemoText::CTextQueue::CTextQueue() { InitializeCriticalSection(&Lock); }

CDisplayMemoText::CTextQueue::~CTextQueue() { DeleteCriticalSection(&Lock); }

void CDisplayMemoText::CTextQueue::Push(const AnsiString &line) {
    List.With([&](TStringList &list) {
        list.Add(line);
        Pending.store(list.Count(), std::memory_order_release);
    });
}

AnsiString CDisplayMemoText::CTextQueue::PopAll(int most, bool *cut) {
    if (cut) *cut = false;
    // Without Lock: a stale zero only leaves the new lines for the next call; a stale non-zero
    // cannot happen, since only this thread ever removes lines.
    if (Pending.load(std::memory_order_acquire) == 0) return AnsiString();
    return List.With([&](TStringList &list) {
        AnsiString text = list.Text(most);
        if (cut) *cut = list.Count() > most;
        list.DeleteFirst(most);
        Pending.store(list.Count(), std::memory_order_release);
        return text;
    });
}

// Never freed: workers and the form reach it through the program-wide pointer, and at a close a
// worker may still be inside AddText after the display thread has ended.
CDisplayMemoText::CDisplayMemoText() : TThread(true) {}

void CDisplayMemoText::SetOutput(TTextOutEvent sink, int interval) { Sink.Store(Output{sink, interval}); }

void CDisplayMemoText::AddText(AnsiString line) {
    // Nothing will deliver a line once the thread has failed; keeping it would only grow memory.
    if (Failed.load(std::memory_order_acquire)) return;
    Queue.Push(line);
}

void CDisplayMemoText::Execute() {
    try {
        while (!Terminated) {
            const Output output = Sink.Load();
            // Only a batch cut at BatchLines is followed at once by the next: lines that merely
            // arrived meanwhile wait for the next cycle, or the sink would be called for nearly
            // every line while workers push.
            bool backlog = false;
            try {
                bool cut = false;
                AnsiString batch = Queue.PopAll(BatchLines, &cut);
                if (output.OnText) output.OnText(batch);
                backlog = cut;
            } catch (const std::bad_alloc &) {
                // Memory ran out for this cycle: the next one tries again, when it may be back.
                // Lines that PopAll could not take stay queued; a batch the sink had is not handed
                // over again, since part of it may be in the log already.
            }
            if (!backlog) Sleep(output.Interval > 0 ? static_cast<unsigned long>(output.Interval) : 0);
        }
    } catch (...) {
        // The exception still ends the thread; later AddText, SetOutput and Resume find the object
        // idle.
        Failed.store(true, std::memory_order_release);
        throw;
    }
}
