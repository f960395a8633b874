/*
 * Reads a whole file into a string in binary mode, or writes a string out as a file's entire
 * content.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <sstream>

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
