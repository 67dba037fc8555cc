#pragma once

#include "CDisplayMemoText.h"

// Lets tests reach the queue's lock, to watch it.
struct CTextQueueProbe {
    static CRITICAL_SECTION &Lock(CDisplayMemoText::CTextQueue &queue) { return queue.Lock; }
};
