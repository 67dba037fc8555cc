#include "producers/CCrazy.h"

#include "WinApi.h"
#include "app/ProgramObjects.h"
#include "producers/NumberedLine.h"
#include "ui/Unit1.h"

CCrazy::CCrazy(int id, bool createSuspended) : TThread(createSuspended), Id(id), Number(0) { FreeOnTerminate = true; }

void CCrazy::Execute() {
    while (!Terminated) {
        Form1->Memo1->Lines->Add(NumberedLine(Id, Number));
        Sleep(LinePauseMs);
        if (++Number > LastNumber) Terminate();
    }
}
