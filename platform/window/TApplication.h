#pragma once

#include "Exception.h"
#include "FaultPoints.h"
#include "TComponent.h"
#include "TFormClass.h"
#include "TForm.h"

#include <functional>
#include <memory>

// The application: runs the window's thread, owns the forms, listens to them, and handles what
// event handlers raise.
class TApplication : public TComponent, private TFormListener {
public:
    TApplication();
    // Ends and waits for every thread, then destroys the forms.
    ~TApplication() override;

    // Connects to the desktop; before any form exists.
    void Initialize();

    // Makes a form of class T from its resource, stores it in *reference and, the first time,
    // makes it the main form; then runs its OnCreate.
    template <class T>
    void CreateForm(T **reference) {
        FaultInjection::Hit(FaultInjection::Point::FormCreate);
        T *form = new T(this);
        form->SetListener(this);
        *reference = form;
        TFormClassBinder<T> binder(*form, T::FormClass);
        form->ReadResource(T::FormClass.resource, T::FormClass.sourceName, binder);
        if (!MainForm) MainForm = form;
        if (form->OnCreate) HandleEvent([form] { form->OnCreate(form); });
    }

    // Shows the main form and runs the window's thread until it is closed. Before returning it ends
    // every other thread and waits for them, still carrying out what they hand to this thread.
    void Run();
    // Asks Run to return.
    void Terminate();
    // Carries out what is waiting for the window's thread, without waiting for more.
    void ProcessMessages();

    // Runs an event handler: what it raises goes to OnException when set, else to ShowException,
    // and the caller goes on.
    void HandleEvent(const std::function<void()> &handler);
    void ShowException(Exception *e);
    std::function<void(const Exception &)> OnException;

    TForm *MainForm = nullptr;

    // The process's command line, for the toolkit; set before Initialize.
    static void SetArguments(int argc, char **argv);

    // Destroys Application, and with it every thread and form: by the process's main once WinMain
    // has returned, or where the program ends without returning there; in either case before the
    // program's own objects (made before main) go at exit.
    static void Release();

private:
    // The forms' events: the main form's close ends Run; the session's end, told by the main form,
    // ends the program there, as after a close, without returning to the entry, since the desktop
    // ends the process as soon as it is told the report has returned; a control's event goes
    // through HandleEvent.
    void FormClosed(TForm &form) override;
    [[noreturn]] static void EndSession();
    void SessionEnding(TForm &form) override;
    void RunEvent(const std::function<void()> &handler) override { HandleEvent(handler); }

    // The backend's halves of Run: whether the window's thread may run at all (the toolkit is up
    // and nothing has asked it to end), and its loop, until Terminate.
    bool CanRun() const;
    void RunLoop();
    // The destructor's work before the peer goes; the backend's destructor, which knows the peer,
    // calls it.
    void EndThreadsAndForms();

    // The backend's connection to the desktop; it goes after the forms, which need it while they go.
    struct Peer;
    std::unique_ptr<Peer> peer_;
};

extern TApplication *Application;
