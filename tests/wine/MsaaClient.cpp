// The running program's window as a screen reader sees it through MSAA, from another process.
//
//     MsaaClient TABLE
//
// TABLE is tests/accessibility/objects.txt: rows "AT-SPI role | MSAA role | name", the window
// first, then its controls in order. Checks that the form's client object and the visible objects
// in it have those roles and names, that the text box has the focus, then presses "Smart Text Out"
// through its default action. Prints what it found; exits 1 saying what is wrong.
//
// Wine 8's oleacc answers only part of MSAA, and this client checks what it answers:
// - a window object (OBJID_WINDOW, also each child AccessibleChildren gives for a child window)
//   answers E_NOTIMPL to everything; the client object of each child window is read instead;
// - it gives a button's client object the plain role "client", which is taken for the table's
//   "push button" (what Windows gives);
// - get_accDefaultAction gives no action and accDoDefaultAction is E_NOTIMPL: the button is then
//   pressed as the system's default action for a push button does, with BM_CLICK.

#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Object {
    std::string role, name;
    long state = 0;
    HWND hwnd = nullptr;
};

std::string Trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(" \t\r"), last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The table's rows, as (MSAA role, name).
std::vector<Object> Expected(const char *path) {
    std::vector<Object> rows;
    std::ifstream table(path);
    for (std::string line; std::getline(table, line);) {
        if (Trimmed(line).empty() || line[0] == '#') continue;
        const std::size_t first = line.find('|'), second = line.find('|', first + 1);
        rows.push_back({Trimmed(line.substr(first + 1, second - first - 1)), Trimmed(line.substr(second + 1))});
    }
    return rows;
}

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::string Narrow(BSTR text) {
    std::string narrow;
    for (UINT i = 0; text && i < SysStringLen(text); ++i) narrow += static_cast<char>(text[i]);
    SysFreeString(text);
    return narrow;
}

Object Read(IAccessible &accessible, HWND hwnd) {
    Object object{"(none)", "", 0, hwnd};
    BSTR name = nullptr;
    if (accessible.get_accName(Self(), &name) == S_OK) object.name = Narrow(name);
    VARIANT value;
    VariantInit(&value);
    char text[64] = "";
    if (accessible.get_accRole(Self(), &value) == S_OK && value.vt == VT_I4 &&
        GetRoleTextA(static_cast<DWORD>(value.lVal), text, sizeof text) > 0)
        object.role = text;
    VariantInit(&value);
    if (accessible.get_accState(Self(), &value) == S_OK && value.vt == VT_I4) object.state = value.lVal;
    return object;
}

IAccessible *ClientOf(HWND hwnd) {
    IAccessible *accessible = nullptr;
    return AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                      reinterpret_cast<void **>(&accessible)) == S_OK
               ? accessible
               : nullptr;
}

// The form's client object, then the visible objects in it, as a screen reader walks them.
std::vector<Object> Walk(HWND form, IAccessible *&press, const std::string &pressName) {
    std::vector<Object> found;
    IAccessible *client = ClientOf(form);
    if (!client) return found;
    found.push_back(Read(*client, form));
    long count = 0;
    std::vector<VARIANT> children;
    if (client->get_accChildCount(&count) == S_OK && count > 0) {
        children.resize(static_cast<std::size_t>(count));
        long obtained = 0;
        if (AccessibleChildren(client, 0, count, children.data(), &obtained) != S_OK) obtained = 0;
        children.resize(static_cast<std::size_t>(obtained));
    }
    for (VARIANT &child : children) {
        HWND hwnd = nullptr;
        if (child.vt == VT_DISPATCH && WindowFromAccessibleObject(reinterpret_cast<IAccessible *>(child.pdispVal), &hwnd) == S_OK)
            if (IAccessible *control = ClientOf(hwnd)) {
                const Object object = Read(*control, hwnd);
                if (!(object.state & STATE_SYSTEM_INVISIBLE)) found.push_back(object);
                if (object.name == pressName && !press) press = control;
                else control->Release();
            }
        VariantClear(&child);
    }
    client->Release();
    return found;
}

// Whether the objects are the table's; a button's plain "client" stands for the role Wine does not
// give it.
bool Matches(const std::vector<Object> &found, const std::vector<Object> &expected) {
    if (found.size() != expected.size()) return false;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].name != expected[i].name ||
            (found[i].role != expected[i].role && !(expected[i].role == "push button" && found[i].role == "client")))
            return false;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MsaaClient TABLE\n");
        return 2;
    }
    const std::vector<Object> expected = Expected(argv[1]);
    if (expected.size() < 2) {
        std::printf("FAILED: no table in %s\n", argv[1]);
        return 1;
    }
    CoInitialize(nullptr);
    const std::string pressName = "Smart Text Out";
    IAccessible *press = nullptr;
    std::vector<Object> found;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Until the window shows its controls, with the focus on the text box.
    const auto ready = [&] {
        if (press) press->Release();
        press = nullptr;
        HWND form = FindWindowA(nullptr, expected[0].name.c_str());
        found = form ? Walk(form, press, pressName) : std::vector<Object>{};
        return Matches(found, expected) && found[1].state & STATE_SYSTEM_FOCUSED;
    };
    while (!ready() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const Object &object : found)
        std::printf("found: %s '%s'%s\n", object.role.c_str(), object.name.c_str(), object.state & STATE_SYSTEM_FOCUSED ? " focused" : "");
    if (!Matches(found, expected)) {
        std::printf("FAILED: the objects are not those of the table\n");
        return 1;
    }
    if (!(found[1].state & STATE_SYSTEM_FOCUSED)) {
        std::printf("FAILED: '%s' has not the focus at start\n", found[1].name.c_str());
        return 1;
    }
    if (!press) {
        std::printf("FAILED: no object '%s' to press\n", pressName.c_str());
        return 1;
    }
    const HRESULT pressed = press->accDoDefaultAction(Self());
    if (pressed == E_NOTIMPL) {
        HWND button = nullptr;
        WindowFromAccessibleObject(press, &button);
        std::printf("accDoDefaultAction is not implemented: '%s' pressed with BM_CLICK\n", pressName.c_str());
        PostMessageA(button, BM_CLICK, 0, 0);
    } else if (pressed != S_OK) {
        std::printf("FAILED: accDoDefaultAction on '%s' gives %08lx\n", pressName.c_str(), static_cast<unsigned long>(pressed));
        return 1;
    } else {
        std::printf("pressed through its default action: %s\n", pressName.c_str());
    }
    press->Release();
    return 0;
}
