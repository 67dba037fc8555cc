/*
 * Runs a handler and turns whatever it throws into an Exception, which goes to OnException when
 * that is set and to ShowException otherwise.
 */
#include "TApplication.h"

void TApplication::HandleEvent(const std::function<void()> &handler) {
    const auto report = [this](Exception &e) {
        if (OnException) OnException(e);
        else ShowException(&e);
    };
    try {
        handler();
    } catch (Exception &e) {
        report(e);
    } catch (const std::exception &e) {
        Exception wrapped(e.what());
        report(wrapped);
    } catch (...) {
        Exception wrapped("An error of unknown kind occurred");
        report(wrapped);
    }
}
