/*
 * Opens its own connection to the named X display, reads the window's size, then copies its image
 * pixel by pixel into a WindowCapture. Any failure leaves the capture empty, and an opened
 * connection is always closed before returning.
 */
#include "window_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

WindowCapture capture_window(const std::string& display_name, unsigned long window) {
    WindowCapture capture;
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return capture;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes)) {
        if (XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                                      unsigned(attributes.height), AllPlanes, ZPixmap)) {
            capture.width = attributes.width;
            capture.height = attributes.height;
            capture.rgb.reserve(std::size_t(capture.width) * std::size_t(capture.height));
            // Rows go from the top, so pixel (x, y) lands at y * width + x, which is where
            // brightness() reads it.
            for (int y = 0; y < capture.height; ++y)
                for (int x = 0; x < capture.width; ++x)
                    capture.rgb.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return capture;
}
