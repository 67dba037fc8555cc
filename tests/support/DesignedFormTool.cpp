// DesignedForm [--middle NAME]: the main form as its resource designs it, for the scripts that
// check the built program from outside. Without arguments, a line for the form and then each
// control, in the resource's order: its class, the text it shows (its caption, or a text box's
// first line), left, top, width, height and font height in pixels, separated by tabs. With
// --middle, the middle of the named control in the form's client area: "X Y". Ends with 2 on a
// wrong call or a name the resource does not have.
#include "DesignedForm.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

std::string Text(const TResourceObject &object) {
    for (const TResourceProperty &p : object.properties) {
        if (p.name == "Caption") return p.value.text;
        if (p.name == "Lines.Strings" && !p.value.items.empty()) return p.value.items.front();
    }
    return "";
}

void Print(const DesignedForm &form, const TResourceObject &object) {
    const DesignedForm::Bounds b = form.BoundsOf(object.name);
    std::cout << object.className << '\t' << Text(object) << '\t' << b.left << '\t' << b.top << '\t' << b.width << '\t'
              << b.height << '\t' << form.FontPixelHeight() << '\n';
    for (const TResourceObject &child : object.children) Print(form, child);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string usage = "usage: DesignedForm [--middle NAME]\n";
    try {
        const DesignedForm form;
        if (argc == 1) {
            Print(form, form.Root());
            return 0;
        }
        if (argc == 3 && std::string(argv[1]) == "--middle") {
            const DesignedForm::Bounds b = form.BoundsOf(argv[2]);
            std::cout << b.MiddleX() << ' ' << b.MiddleY() << '\n';
            return 0;
        }
    } catch (const std::runtime_error &error) {
        std::cerr << "DesignedForm: " << error.what() << '\n';
        return 2;
    }
    std::cerr << usage;
    return 2;
}
