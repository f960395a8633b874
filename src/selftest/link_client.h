#pragma once
// The self-test's side of the Studio link: a plain HTTP client on the loopback address.
// Each request is a new connection, written whole before the reply is read; the reply is
// read, without a time-out, until the server closes the connection.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// "GET <path> HTTP/1.1", a Host line, and the empty line that ends the request.
std::string link_get_request(std::string_view path, std::string_view host);

// Sends `request` to 127.0.0.1:`port` and returns everything that came back. A failed
// send is ignored and a failed receive ends the reading, keeping what had arrived; only a
// connection that cannot be made is an error (the system's error text).
std::expected<std::string, std::string> link_exchange(std::uint16_t port, std::string_view request);

// The text after the reply's first blank line (CR LF CR LF) up to the next one, or to the
// end; empty when the reply has no blank line.
std::string reply_body(std::string_view reply);

// The reply up to its first line feed, without a carriage return before it.
std::string reply_first_line(std::string_view reply);

// One GET of `path` from the Studio link on this machine: the reply's body, empty when
// the reply is not UTF-8, or "ERR <system error>" when no connection could be made.
std::string link_probe_get(std::string_view path);
