#include "CCrazy.h"

#include "NumberedLine.h"
#include "ProgramObjects.h"
#include "Unit1.h"
#include "WinApi.h"

CCrazy::CCrazy(int id, bool createSuspended) : TThread(createSuspended), Id(id), Number(0) { FreeOnTerminate = true; }

void CCrazy::Execute() {
    while (!Terminated) {
        Form1->Memo1->Lines->Add(NumberedLine(Id, Number));
        Sleep(1);
        if (++Number > 1000) Terminate();
    }
}
