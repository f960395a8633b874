#pragma once
// Test helpers for real windows: a private Xvfb server started by the test, and a few
// questions about a client's top-level window asked through Xlib.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Xvfb on the first free display number, one screen of width x height x 24; stopped with
// the object.
class XvfbServer {
public:
    explicit XvfbServer(int width = 1600, int height = 1000);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N", for DISPLAY

private:
    int pid_ = -1;
    std::string name_;
};

struct X11WindowInfo {
    unsigned long id = 0;
    std::string title;
    std::string wm_instance, wm_class;
    int width = 0, height = 0;
    std::uint32_t icon_width = 0, icon_height = 0;  // the first picture of _NET_WM_ICON
};

// Waits up to `seconds` for a mapped top-level window whose WM_CLASS class is `wm_class`.
std::optional<X11WindowInfo> wait_for_window(const std::string& display, const std::string& wm_class,
                                             double seconds);
// Sets the resource Xft.dpi on the display, as a desktop does for its scale (96 is 100 %);
// clients that connect afterwards read it.
bool set_xft_dpi(const std::string& display, int dpi);
// Sends the window manager's close request (WM_DELETE_WINDOW), as a close button would.
bool request_close(const std::string& display, unsigned long window);

// What the window shows, as RGBA rows (alpha 255), top row first; read with XGetImage.
struct X11Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
std::optional<X11Picture> capture_window(const std::string& display, unsigned long window);
