#include "TMemoFeed.h"
#include "TThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A control that records what the feed asks of it in `log`, which outlives it; "|" is its line break.
class RecordingBox : public TMemoFeed {
public:
    explicit RecordingBox(std::vector<std::string> &log) : TMemoFeed("|"), log_(log) {}

    std::string text;                         // every line put in, "|" between
    int lines = 0;
    std::size_t growth = 0;                   // the room each growth asks for
    std::function<void()> duringPut = [] {};  // what else happens on the window's thread during a put
    bool exists = true;

private:
    std::size_t GrowthFor(const std::string &added) const override {
        log_.push_back("room " + added);
        return growth;
    }
    void Put(const std::string &added, int count) override {
        log_.push_back("put " + added);
        duringPut();
        text += (lines ? "|" : "") + added;
        lines += count;
    }
    void Replace(const std::string &all, int count) override {
        log_.push_back("replace " + all);
        text = all;
        lines = count;
    }
    int ControlLines() const override { return lines; }
    void PassAfter(std::chrono::milliseconds delay) override { log_.push_back("after " + std::to_string(delay.count()) + " ms"); }
    void PassSoon() override { log_.push_back("soon"); }
    void AfterPass() override { log_.push_back("after the pass"); }
    bool ControlExists() const override { return exists; }

    std::vector<std::string> &log_;
};

std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r\n" : "") + std::to_string(i);
    return text;
}

// During a put, a thread hands a call to the window's thread, which logs "hand-off"; the put
// returns once that call waits to be served. Served if it still waits, and joined, when it goes.
class HandOffDuringPut {
public:
    HandOffDuringPut(RecordingBox &box, std::vector<std::string> &log, std::function<void()> call = {}) {
        TThread::SetWakeMainThread([](std::intptr_t waiting) noexcept { reinterpret_cast<std::atomic<bool> *>(waiting)->store(true); },
                                   reinterpret_cast<std::intptr_t>(&waiting_));
        box.duringPut = [this, &log, call] {
            if (worker_.joinable()) return;
            worker_ = std::thread([&log, call] {
                TThread::Synchronize([&] {
                    log.push_back("hand-off");
                    if (call) call();
                });
            });
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                 !waiting_ && std::chrono::steady_clock::now() < until;)
                std::this_thread::yield();
            ASSERT_TRUE(waiting_) << "the hand-off never came";
        };
    }
    ~HandOffDuringPut() {
        if (worker_.joinable()) {
            TThread::CheckSynchronize();  // the hand-off, if the feed left it waiting
            worker_.join();
        }
        TThread::SetWakeMainThread(nullptr);
    }

private:
    std::atomic<bool> waiting_ = false;
    std::thread worker_;
};

}  // namespace

TEST(TMemoFeed, TheFirstPassComesAFrameAwayTheRestOfABacklogSoonAfterUntilNoneIsLeft) {
    std::vector<std::string> log;
    RecordingBox box(log);
    EXPECT_EQ(box.Add(Numbered(3000).c_str()), 0);
    EXPECT_EQ(box.Add("last"), 3000);
    EXPECT_EQ(log, std::vector<std::string>{"after 33 ms"}) << "one pass is scheduled for the additions of a frame";
    EXPECT_EQ(box.Count(), 3001);
    int passes = 0;
    do {
        log.clear();
        box.Pass();
        ++passes;
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "room " + log[1].substr(4)) << "the room is checked for what is put, before it is";
        EXPECT_EQ(box.Count(), 3001);
    } while (log.back() == "soon" && passes < 100);
    EXPECT_GT(passes, 1) << "a backlog goes in over several passes";
    EXPECT_EQ(log.size(), 2u) << "after the last pass nothing is scheduled, nor painted";
    std::string all = Numbered(3000) + "|last";
    for (char &c : all)
        if (c == '\r') c = '|';
    std::erase(all, '\n');
    EXPECT_EQ(box.text, all);
    log.clear();
    box.Add("again");
    EXPECT_EQ(log, std::vector<std::string>{"after 33 ms"}) << "an addition after the last pass schedules a pass again";
}

// A put that costs more than a frame (a full control) leaves the window as long again before the
// next pass; an addition that comes after that moment brings the pass at once, as a system may hold
// a timer back while other messages keep coming.
TEST(TMemoFeed, APassThatCostMoreThanAFrameHasTheNextWaitAsLongAgain) {
    std::vector<std::string> log;
    RecordingBox box(log);
    constexpr auto Slow = std::chrono::milliseconds(80);
    box.duringPut = [&] { std::this_thread::sleep_for(Slow); };  // the control's own cost
    box.Add(Numbered(3000).c_str());
    log.clear();
    box.Pass();
    ASSERT_FALSE(log.empty());
    const std::string next = log.back();
    ASSERT_EQ(next.substr(0, 6), "after ") << "the next pass came at once after a slow one: " << next;
    const int waits = std::stoi(next.substr(6));
    EXPECT_GE(waits, Slow.count()) << "the next pass waits less than the last one cost";
    std::this_thread::sleep_for(std::chrono::milliseconds(waits));
    log.clear();
    box.Add("one more");
    EXPECT_EQ(log, std::vector<std::string>{"soon"}) << "an addition past the due moment did not bring the pass";
}

TEST(TMemoFeed, NothingIsPutWithoutRoomForTheControlsGrowth) {
    struct Case {
        const char *name;
        void (*putIn)(RecordingBox &);
    };
    const Case cases[] = {{"a pass", [](RecordingBox &box) { box.Pass(); }}, {"a reader's flush", [](RecordingBox &box) { box.Flush(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        RecordingBox box(log);
        box.growth = std::numeric_limits<std::size_t>::max() / 2;
        box.Add("one\r\ntwo");
        c.putIn(box);
        EXPECT_EQ(box.lines, 0);
        EXPECT_EQ(box.Count(), 0) << "lines without room are not shown, nor kept";
        for (const std::string &event : log) EXPECT_NE(event.substr(0, 4), "put ");
    }
}

TEST(TMemoFeed, TheHandOffsThatCameDuringAPassAreServedOnceItIsDone) {
    struct Case {
        const char *name;
        int lines;
        std::vector<std::string> afterThePut;
    };
    const Case cases[] = {{"lines left after the pass", 5000, {"hand-off", "after the pass", "soon"}},
                          {"the last pass", 1, {"hand-off"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        RecordingBox box(log);
        box.Add(Numbered(c.lines).c_str());
        const HandOffDuringPut handOff(box, log);
        log.clear();
        box.Pass();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()), c.afterThePut);
    }
}

TEST(TMemoFeed, APassEndsWhereAHandOffItServedTookTheBoxAway) {
    struct Case {
        const char *name;
        bool deleted;  // the feed itself is gone; else only its control
    };
    for (const Case &c : {Case{"the feed deleted", true}, Case{"the control gone", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto *box = new RecordingBox(log);
        box->Add(Numbered(5000).c_str());
        {
            const HandOffDuringPut handOff(*box, log, [&] {
                if (c.deleted) {
                    delete box;
                    box = nullptr;
                } else {
                    box->exists = false;
                }
            });
            log.clear();
            box->Pass();
        }
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[2], "hand-off") << "nothing of the box is touched after the call that took it away";
        delete box;
    }
}

TEST(TMemoFeed, SetTextReplacesTheControlsLinesAndDropsThoseGathered) {
    std::vector<std::string> log;
    RecordingBox box(log);
    box.Add("gathered");
    box.SetText({"a", "b", ""});
    EXPECT_EQ(box.Count(), 3);
    box.Flush();
    EXPECT_EQ(box.text, "a|b|");
    EXPECT_EQ(log, (std::vector<std::string>{"after 33 ms", "replace a|b|"}));
}
