#pragma once

#include "TThread.h"

// A worker: writes 1001 numbered lines, one every millisecond, then ends and frees itself.
// Writes its lines straight into the text box, from its own thread.
class CCrazy : public TThread {
public:
    CCrazy(int id, bool createSuspended);

protected:
    void Execute() override;

private:
    int Id;
    int Number;
};
