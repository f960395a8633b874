#pragma once
// Reading the little the Studio link needs from one request.
#include <optional>
#include <string>
#include <string_view>

struct LinkRequest {
    // The second word of the whole text split at Unicode whitespace (the method is never
    // looked at, and may stand alone on its line); empty when there is none. The query
    // string stays on it.
    std::string path;
    // The value of the first line, request line and body included, whose part before
    // its first ":" is "host" in any ASCII case after trimming; trimmed and ASCII
    // lower-cased. None when no line qualifies.
    std::optional<std::string> host;
};

// `bytes` are the whole request as received; invalid UTF-8 reads as U+FFFD.
LinkRequest read_link_request(std::string_view bytes);
