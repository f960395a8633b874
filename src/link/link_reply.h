#pragma once
// The Studio link's answer to one request.
#include <memory>
#include <string>
#include <string_view>

#include "link/link_state.h"

struct LinkReply {
    std::string header;                        // status line and headers, ending in an empty line
    std::shared_ptr<const std::string> body;   // the stored payload text, or a small text of its own
};

// Judges the request on exactly `request` (what the one receive returned):
// - no Host, or one other than 127.0.0.1:7831, localhost:7831, 127.0.0.1 or localhost:
//   403 {"error":"wrong host"}, without touching the state;
// - "/tavrelin/id": 200 {"id":<last_id>};
// - "/tavrelin/latest": 200 with the latest payload text, or 404
//   {"error":"nothing sent yet"} before the first publish;
// - any other path: 404 {"error":"unknown path"}.
// Holds the state's lock only to copy the counter and take the text.
LinkReply answer_link_request(std::string_view request, LinkState& state);
