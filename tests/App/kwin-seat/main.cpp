// Pointer and keyboard input through KWin's seat, as a person gives it: KWin's fake input
// (org_kde_kwin_fake_input), which KWin offers only to a program a desktop entry names with
// X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input. Keys are evdev codes of a US layout.
// Usage: kwin-seat STEP...   with STEP one of
//   move X Y      the pointer to (X, Y) on the screen
//   click [right] a press and release of the left (or right) button where the pointer is
//   type TEXT     each character of TEXT (letters, digits, space, US punctuation)
//   key NAME      Escape, Return, Tab, BackSpace, Down, Up
// Each step is confirmed by KWin (a round trip) before the next. Exit 2: KWin offers no fake input.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

org_kde_kwin_fake_input *fakeInput = nullptr;

void announced(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void removed(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{announced, removed};

constexpr int leftShift = 42;

// The evdev code of a character on a US layout, and whether Shift goes with it; -1: none.
int codeFor(char c, bool &shift)
{
    static const char lower[] = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
    static const char upper[] = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
    shift = false;
    if (c == ' ')
        return 57;
    for (int i = 0; i < int(sizeof(lower)) - 1; ++i) {
        if (lower[i] && lower[i] == c)
            return i + 2;
        if (upper[i] && upper[i] == c) {
            shift = true;
            return i + 2;
        }
    }
    return -1;
}

int namedKey(const std::string &name)
{
    if (name == "Escape")
        return 1;
    if (name == "BackSpace")
        return 14;
    if (name == "Tab")
        return 15;
    if (name == "Return")
        return 28;
    if (name == "Up")
        return 103;
    if (name == "Down")
        return 108;
    return -1;
}

void key(wl_display *display, int code)
{
    org_kde_kwin_fake_input_keyboard_key(fakeInput, uint32_t(code), WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(fakeInput, uint32_t(code), WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
}

int fail(const char *what)
{
    std::fprintf(stderr, "kwin-seat: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return fail("no Wayland display");
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "kwin-seat: KWin offers this program no fake input\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "kwin-seat", "input for a test");
    wl_display_roundtrip(display);
    for (int at = 1; at < argc; ++at) {
        const std::string step = argv[at];
        if (step == "move" && at + 2 < argc) {
            const double x = std::atof(argv[at + 1]);
            const double y = std::atof(argv[at + 2]);
            at += 2;
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_double(x), wl_fixed_from_double(y));
        } else if (step == "click") {
            uint32_t button = 0x110;  // BTN_LEFT
            if (at + 1 < argc && std::strcmp(argv[at + 1], "right") == 0) {
                button = 0x111;
                ++at;
            }
            org_kde_kwin_fake_input_button(fakeInput, button, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_button(fakeInput, button, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (step == "type" && at + 1 < argc) {
            for (const char *c = argv[++at]; *c; ++c) {
                bool shift = false;
                const int code = codeFor(*c, shift);
                if (code < 0)
                    return fail("a character the US layout lacks");
                if (shift)
                    org_kde_kwin_fake_input_keyboard_key(fakeInput, leftShift, WL_KEYBOARD_KEY_STATE_PRESSED);
                key(display, code);
                if (shift)
                    org_kde_kwin_fake_input_keyboard_key(fakeInput, leftShift, WL_KEYBOARD_KEY_STATE_RELEASED);
            }
        } else if (step == "key" && at + 1 < argc) {
            const int code = namedKey(argv[++at]);
            if (code < 0)
                return fail("an unknown key name");
            key(display, code);
        } else {
            return fail("an unknown step (see the usage at the head of its source)");
        }
        if (wl_display_roundtrip(display) < 0)
            return fail("KWin ended the connection");
    }
    wl_display_disconnect(display);
    return 0;
}
