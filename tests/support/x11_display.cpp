/*
 * Starts a private Xvfb server in a forked child and learns its display name through a pipe, then
 * offers small Xlib helpers that each open their own connection to that display, do one job and
 * close it again. wait_for_window polls the root window's direct children every 50 ms until a
 * viewable one with the wanted WM_CLASS class shows up or time runs out. set_xft_dpi writes the
 * root window's resource property, request_close sends WM_DELETE_WINDOW, and capture_window turns
 * a window's pixels into RGBA bytes. The server is terminated and reaped when its object is
 * destroyed.
 */
#include "support/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <thread>
#include <vector>

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    // If pipe fails, pid_ stays -1 and name_ stays empty, so running() is false and the destructor
    // does nothing.
    if (pipe(fds) != 0) return;
    // If fork fails, pid_ becomes -1, and the read loop below meets end of file at once because
    // the only write end has been closed, so name_ stays empty.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -displayfd makes Xvfb pick a free display number itself and write it to the given
        // descriptor. -noreset keeps server state, such as the root window's resources, after the
        // last client disconnects.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the atexit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent closes its write end so that a child dying before it writes gives end of file
    // instead of a read that blocks forever.
    close(fds[1]);
    pid_ = pid;
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // For example, Xvfb writing "1\n" gives name_ ":1". Nothing read leaves name_ empty.
    if (!number.empty()) name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Blocks until Xvfb has exited and reaps it, so no zombie process remains.
    waitpid(pid_, nullptr, 0);
}

namespace {

std::string text_property(Display* display, Window window, Atom property) {
    XTextProperty text;
    // A missing property, or one without data, yields an empty string.
    if (!XGetTextProperty(display, window, &text, property) || !text.value) return {};
    std::string value(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
    return value;
}

std::string utf8_name(Display* display, Window window) {
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    std::string name = text_property(display, window, net_wm_name);
    // Falls back to WM_NAME when _NET_WM_NAME is missing or empty.
    return name.empty() ? text_property(display, window, XA_WM_NAME) : name;
}

void read_icon_size(Display* display, Window window, X11WindowInfo& info) {
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for only the first two 32-bit items of _NET_WM_ICON, which are the width and height of
    // its first picture. Xlib hands format-32 data back as an array of long, so it is read as
    // unsigned long below.
    if (XGetWindowProperty(display, window, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success && data && count == 2) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        info.icon_width = std::uint32_t(values[0]);
        info.icon_height = std::uint32_t(values[1]);
    }
    // Freed whether or not the checks above passed.
    if (data) XFree(data);
}

std::optional<X11WindowInfo> find_window(Display* display, const std::string& wm_class) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are examined.
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<X11WindowInfo> found;
    // The loop stops at the first viewable match.
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        // Windows without WM_CLASS are skipped. The hint strings are freed below only when
        // XGetClassHint succeeded.
        if (!XGetClassHint(display, children[i], &hint)) continue;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, children[i], &attributes);
        // The match is on the class part of WM_CLASS, not the instance.
        if (wm_class == hint.res_class && attributes.map_state == IsViewable) {
            X11WindowInfo info;
            info.id = children[i];
            info.wm_instance = hint.res_name;
            info.wm_class = hint.res_class;
            info.title = utf8_name(display, children[i]);
            info.width = attributes.width;
            info.height = attributes.height;
            read_icon_size(display, children[i], info);
            found = info;
        }
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

std::optional<X11WindowInfo> wait_for_window(const std::string& display_name, const std::string& wm_class,
                                             double seconds) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::optional<X11WindowInfo> info;
    // The condition searches before it checks the clock, so a zero or negative timeout still gets
    // one search.
    while (!(info = find_window(display, wm_class)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XCloseDisplay(display);
    return info;
}

bool set_xft_dpi(const std::string& display_name, int dpi) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    // The resource database lives on the root window; -noreset keeps it after we leave.
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    // PropModeReplace replaces the whole RESOURCE_MANAGER property, so any resources already
    // stored there are dropped. The count is in bytes because the format is 8.
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
    // XSync waits until the server has applied the change before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool request_close(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window. A true
    // result only means the request was sent, not that the window closed.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

namespace {

// One colour channel of a pixel, as 8 bits, from the visual's mask for it.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // A zero mask cannot be shifted down, so the channel reads as 0.
    if (mask == 0) return 0;
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long top = mask >> std::countr_zero(mask);
    // The channel is scaled from its own bit width to 0..255. With mask 0xff00 the shift is 8 and
    // top is 255, so pixel 0x12ab34 gives 0xab. With a 5-bit mask, a value of 16 gives 16*255/31 =
    // 131.
    return std::uint8_t(value * 255 / top);
}

}  // namespace

std::optional<X11Picture> capture_window(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return std::nullopt;
    std::optional<X11Picture> picture;
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    // If the attributes cannot be read, no image is taken and the result is nullopt.
    if (XGetWindowAttributes(display, window, &attributes))
        image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                          AllPlanes, ZPixmap);
    if (image) {
        // Rows are stored top first and x left to right, with 4 bytes per pixel. Alpha is always
        // 255.
        picture = X11Picture{attributes.width, attributes.height, {}};
        picture->rgba.reserve(std::size_t(attributes.width) * std::size_t(attributes.height) * 4);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                // XGetPixel handles any image layout, at the cost of one call per pixel.
                const unsigned long pixel = XGetPixel(image, x, y);
                picture->rgba.insert(picture->rgba.end(), {channel(pixel, image->red_mask),
                                                           channel(pixel, image->green_mask),
                                                           channel(pixel, image->blue_mask), 255});
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}
