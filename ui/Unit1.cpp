#include "ui/Unit1.h"

#include "app/ProgramObjects.h"
#include "producers/CCrazy.h"
#include "producers/CTest.h"

extern const char Unit1_dfm[];  // the form resource, compiled in

namespace {

constexpr int WorkersPerClick = 10;
constexpr int DisplayIntervalMs = 100;  // how often the display thread delivers a batch

}  // namespace

using Form1Class = TFormClass<TForm1>;

const Form1Class TForm1::FormClass{
    "TForm1",
    Unit1_dfm,
    "Unit1.dfm",
    {
        Form1Class::Published("Memo1", &TForm1::Memo1),
        Form1Class::Published("Button2", &TForm1::Button2),
        Form1Class::Published("Button1", &TForm1::Button1),
    },
    {
        Form1Class::Published<&TForm1::FormCreate>("FormCreate"),
        Form1Class::Published<&TForm1::Button2Click>("Button2Click"),
        Form1Class::Published<&TForm1::Button1Click>("Button1Click"),
    },
};

TForm1::TForm1(TComponent *Owner) : TForm(Owner) {}

void TForm1::FormCreate(TObject *) {}

void TForm1::OutputText(AnsiString &text) {
    if (text.IsEmpty()) return;
    // The batch is data: "%s" keeps a '%' in a line from being read as a conversion.
    LogFile.Printf("%s", text.c_str());
    // Cut off the final CR LF, so that the text box gets no empty line after the batch.
    text[text.Length() - 1] = '\0';
    Memo1->Lines->Add(text);
}

void TForm1::Button1Click(TObject *) {
    for (int i = 0; i < WorkersPerClick; i++) new CCrazy(i, false);
}

void TForm1::Button2Click(TObject *) {
    DisplayMemoText->SetOutput(TTextOutEvent::Bind<&TForm1::OutputText>(this), DisplayIntervalMs);
    DisplayMemoText->Resume();
    for (int i = 0; i < WorkersPerClick; i++) new CTest(i, false);
}
