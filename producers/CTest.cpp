#include "producers/CTest.h"

#include "WinApi.h"
#include "app/ProgramObjects.h"
#include "producers/NumberedLine.h"

CTest::CTest(int id, bool createSuspended) : TThread(createSuspended), Id(id), Number(0) { FreeOnTerminate = true; }

void CTest::Execute() {
    while (!Terminated) {
        DisplayMemoText->AddText(NumberedLine(Id, Number));
        Sleep(LinePauseMs);
        if (++Number > LastNumber) Terminate();
    }
}
