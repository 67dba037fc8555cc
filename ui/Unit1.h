#pragma once

#include "AnsiString.h"
#include "TButton.h"
#include "TForm.h"
#include "TFormClass.h"
#include "TMemo.h"

// The main window: the text box that receives all output and the two buttons that start it.
class TForm1 : public TForm {
public:
    // Named by the form resource.
    TMemo *Memo1 = nullptr;
    TButton *Button2 = nullptr;
    TButton *Button1 = nullptr;
    void FormCreate(TObject *Sender);
    void Button2Click(TObject *Sender);
    void Button1Click(TObject *Sender);

    explicit TForm1(TComponent *Owner);

    // The display thread's sink: runs on that thread, once per batch.
    void OutputText(AnsiString &text);

    static const TFormClass<TForm1> FormClass;
};
