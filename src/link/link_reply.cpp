/*
 * Turns one raw request into a finished HTTP reply. The request is read first and its Host is
 * checked against the loopback names. Only then are the shared state's counter and latest payload
 * copied under its lock, and the path picks the answer. Every reply carries a JSON body with its
 * exact length and asks for the connection to close. The stored payload is shared by pointer, not
 * copied into the reply.
 */
#include "link/link_reply.h"

#include <array>
#include <cstdint>
#include <string>

#include "link/link_request.h"
#include "link/link_server.h"

namespace {

std::string decimal(std::uint64_t n) { return std::to_string(n); }

// Content-Length is the body's byte count: the 22-byte {"error":"wrong host"} gives
// "Content-Length: 22". The header ends in the blank line that separates it from the body.
LinkReply json_reply(std::string_view status, std::shared_ptr<const std::string> body) {
    std::string header = "HTTP/1.1 ";
    header += status;
    header += "\r\nContent-Type: application/json\r\nContent-Length: ";
    header += decimal(body->size());
    header += "\r\nConnection: close\r\n\r\n";
    return LinkReply{std::move(header), std::move(body)};
}

LinkReply json_reply(std::string_view status, std::string body) {
    return json_reply(status, std::make_shared<const std::string>(std::move(body)));
}

// The names this machine answers to; anything else may be a web page reaching the link
// through a rebound domain name.
bool host_allowed(const std::string& host) {
    // The comparison is exact against a value the reader has already lower-cased. "LOCALHOST:7831"
    // therefore passes, while "localhost:80" or "localhost." does not.
    const std::string port = decimal(link_port);
    const std::array<std::string, 4> allowed = {"127.0.0.1:" + port, "localhost:" + port, "127.0.0.1",
                                                "localhost"};
    for (const std::string& name : allowed)
        if (host == name) return true;
    return false;
}

}  // namespace

LinkReply answer_link_request(std::string_view request_bytes, LinkState& state) {
    const LinkRequest request = read_link_request(request_bytes);
    if (!request.host || !host_allowed(*request.host))
        return json_reply("403 Forbidden", R"({"error":"wrong host"})");

    // The lock covers only these two copies, so building and sending the reply never blocks other
    // users of the state.
    std::uint64_t id = 0;
    std::shared_ptr<const std::string> latest;
    {
        std::lock_guard lock(state.mutex);
        id = state.last_id;
        latest = state.latest;
    }

    if (request.path == "/tavrelin/id") return json_reply("200 OK", R"({"id":)" + decimal(id) + "}");
    if (request.path == "/tavrelin/latest") {
        // Zero means nothing has been published yet, so the counter, not the pointer, decides
        // between 404 and the payload.
        if (id == 0) return json_reply("404 Not Found", R"({"error":"nothing sent yet"})");
        return json_reply("200 OK", std::move(latest));
    }
    return json_reply("404 Not Found", R"({"error":"unknown path"})");
}
