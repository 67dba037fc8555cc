#pragma once

#include "CDisplayMemoText.h"
#include "TFILE.h"

class TForm1;

// The program-wide objects. LogFile and DisplayMemoText are made before WinMain runs, Form1 in it;
// none of the pointers changes once another thread exists.
extern TFILE LogFile;
extern CDisplayMemoText *DisplayMemoText;
extern TForm1 *Form1;
