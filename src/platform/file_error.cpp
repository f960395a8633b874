/*
 * Joins a path and a reason as "<path>: <reason>".
 */
#include "platform/os_error.h"

std::string file_error(std::string_view path, std::string_view reason) {
    std::string out(path);
    out += ": ";
    out += reason;
    return out;
}
