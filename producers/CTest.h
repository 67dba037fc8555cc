#pragma once

#include "TThread.h"

// A worker: writes 1001 numbered lines, one every millisecond, then ends and frees itself.
// Hands its lines to the display thread.
class CTest : public TThread {
public:
    CTest(int id, bool createSuspended);

protected:
    void Execute() override;

private:
    int Id;
    int Number;
};
