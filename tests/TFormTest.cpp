#include "TForm.h"

#include <gtest/gtest.h>

// A form is moved into the screen's available area and cut only where it is larger; one that fits
// stays where it is. Areas may start anywhere: a panel on top, a second screen left of the first.
TEST(TForm, FitIntoMovesAndCutsOnlyWhatDoesNotFit) {
    using Rect = TForm::ScreenRect;
    struct Case {
        const char *name;
        Rect form, area, fitted;
    };
    const Case cases[] = {
        {"fits", {213, 114, 436, 675}, {0, 0, 1280, 1024}, {213, 114, 436, 675}},
        {"fits exactly", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
        {"too low", {213, 114, 436, 675}, {0, 0, 1366, 768}, {213, 93, 436, 675}},
        {"too far right", {1000, 10, 436, 675}, {0, 0, 1280, 1024}, {844, 10, 436, 675}},
        {"above and left of it", {-50, -20, 436, 675}, {0, 0, 1280, 1024}, {0, 0, 436, 675}},
        {"taller", {213, 114, 436, 675}, {0, 0, 640, 512}, {204, 0, 436, 512}},
        {"larger both ways", {213, 114, 872, 1350}, {0, 0, 640, 512}, {0, 0, 640, 512}},
        {"below a panel", {213, 10, 436, 675}, {0, 32, 1280, 992}, {213, 32, 436, 675}},
        {"a screen left of the main one", {-300, 100, 436, 675}, {-1280, 0, 1280, 1024}, {-436, 100, 436, 675}},
    };
    for (const Case &c : cases) {
        const Rect fitted = TForm::FitInto(c.form, c.area);
        EXPECT_EQ(fitted, c.fitted) << c.name << ": " << fitted.left << ", " << fitted.top << ", " << fitted.width
                                    << " x " << fitted.height;
    }
}
