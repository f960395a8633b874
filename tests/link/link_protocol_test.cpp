// The link's replies to raw requests, from its real server loop over loopback (on a
// spare port, so these run beside other tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "link/studio_payload.h"
#include "support/link_test_client.h"
#include "support/system_error_texts.h"

namespace {

const std::string unknown_path = http_reply("404 Not Found", R"({"error":"unknown path"})");
const std::string nothing_sent = http_reply("404 Not Found", R"({"error":"nothing sent yet"})");
const std::string wrong_host = http_reply("403 Forbidden", R"({"error":"wrong host"})");

std::string id_reply(std::uint64_t id) { return http_reply("200 OK", R"({"id":)" + std::to_string(id) + "}"); }

StudioPayload small_payload(std::string_view name, std::span<const std::uint8_t> rgba) {
    StudioPayload p;
    p.name = name;
    p.rgba = rgba;
    p.grid = 2;
    p.fps = 8.0f;
    p.loop = 2.0f;
    p.size = 4;
    return p;
}

TEST(LinkProtocol, FixedRepliesCarryTheirExactByteCounts) {
    EXPECT_EQ(unknown_path,
              "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: 24\r\n"
              "Connection: close\r\n\r\n{\"error\":\"unknown path\"}");
    EXPECT_EQ(nothing_sent,
              "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: 28\r\n"
              "Connection: close\r\n\r\n{\"error\":\"nothing sent yet\"}");
    EXPECT_EQ(wrong_host,
              "HTTP/1.1 403 Forbidden\r\nContent-Type: application/json\r\nContent-Length: 22\r\n"
              "Connection: close\r\n\r\n{\"error\":\"wrong host\"}");
}

TEST(LinkProtocol, IdAndLatestFollowThePublishes) {
    const TestLink link = start_test_link();
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/id")), id_reply(0));
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/latest")), nothing_sent);

    const std::uint8_t pixels[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(publish_payload(*link.state, small_payload("one", pixels)), 1u);
    const std::string first = *link.state->latest;
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/id")), id_reply(1));
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/latest")), http_reply("200 OK", first));

    EXPECT_EQ(publish_payload(*link.state, small_payload("two", pixels)), 2u);
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/id")), id_reply(2));
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/latest")), http_reply("200 OK", *link.state->latest));
}

struct RequestCase {
    const char* what;
    std::string request;
    std::string reply;
};

// After one publish: "id" marks an /tavrelin/id answer.
std::vector<RequestCase> request_cases() {
    const std::string id = id_reply(1);
    const auto with_host = [](std::string_view host) { return get_request("/tavrelin/id", host); };
    return {
        {"host with port", with_host("127.0.0.1:7831"), id},
        {"localhost with port", with_host("localhost:7831"), id},
        {"address alone", with_host("127.0.0.1"), id},
        {"localhost alone", with_host("localhost"), id},
        {"capitals", with_host("LOCALHOST"), id},
        {"blanks and tabs around", "GET /tavrelin/id HTTP/1.1\r\nHost: \t localhost:7831 \t \r\n\r\n", id},
        {"header name in any case, blanks before the colon", "GET /tavrelin/id HTTP/1.1\r\nhOsT  : 127.0.0.1\r\n\r\n", id},
        {"bare line feeds", "GET /tavrelin/id HTTP/1.1\nHost: localhost\n\n", id},
        {"Unicode blanks around the value", "GET /tavrelin/id HTTP/1.1\r\nHost:\xE3\x80\x80localhost\xC2\xA0\r\n\r\n", id},
        {"other port", with_host("localhost:80"), wrong_host},
        {"IPv6 loopback", with_host("[::1]:7831"), wrong_host},
        {"empty value", with_host(""), wrong_host},
        {"rebound name", with_host("localhost.evil.example"), wrong_host},
        {"longer port", with_host("127.0.0.1:78310"), wrong_host},
        {"no Host line", "GET /tavrelin/id HTTP/1.1\r\nAccept: */*\r\n\r\n", wrong_host},
        {"a header that only ends in host", "GET /tavrelin/id HTTP/1.1\r\nX-Host: localhost\r\n\r\n", wrong_host},
        {"Host without a colon", "GET /tavrelin/id HTTP/1.1\r\nHost localhost\r\n\r\n", wrong_host},
        {"first Host line allowed", "GET /tavrelin/id HTTP/1.1\r\nHost: localhost\r\nHost: evil.example\r\n\r\n", id},
        {"first Host line foreign", "GET /tavrelin/id HTTP/1.1\r\nHost: evil.example\r\nHost: localhost\r\n\r\n", wrong_host},
        {"Host line in the body", "GET /tavrelin/id HTTP/1.1\r\nContent-Length: 15\r\n\r\nHost: localhost", id},
        {"foreign Host in the body after an allowed one",
         "GET /tavrelin/id HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nHost: evil.example", id},
        {"POST", "POST /tavrelin/id HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n\r\n{}", id},
        {"any first word", "BREW /tavrelin/id HTTP/1.1\r\nHost: localhost\r\n\r\n", id},
        {"no version", "GET /tavrelin/id\r\nHost: localhost\r\n\r\n", id},
        {"tabs and leading blank lines", "\r\n \tGET\t/tavrelin/id\tHTTP/1.1\r\nHost: localhost\r\n\r\n", id},
        {"no-break space separates words", "GET\xC2\xA0/tavrelin/id HTTP/1.1\r\nHost: localhost\r\n\r\n", id},
        // A stray 0x85 byte is not UTF-8 and reads as U+FFFD, not as the NEL blank.
        {"invalid UTF-8 joins words", "GET\x85/tavrelin/id HTTP/1.1\r\nHost: localhost\r\n\r\n", unknown_path},
        {"query string", get_request("/tavrelin/id?x=1"), unknown_path},
        {"path in capitals", get_request("/tavrelin/ID"), unknown_path},
        {"root", get_request("/"), unknown_path},
        {"trailing slash", get_request("/tavrelin/id/"), unknown_path},
        {"single-word first line", "GET\r\nHost: localhost\r\n\r\n", unknown_path},
        {"single-word first line, path on the next", "GET\r\n/tavrelin/id\r\nHost: localhost\r\n\r\n", id},
        {"nothing but a Host line", "Host: localhost\r\n\r\n", unknown_path},
        {"foreign host asking for unknown path", get_request("/nope", "evil.example"), wrong_host},
    };
}

TEST(LinkProtocol, RawRequestsGetTheirExactReplies) {
    const TestLink link = start_test_link();
    const std::uint8_t pixels[] = {9, 9, 9};
    publish_payload(*link.state, small_payload("x", pixels));
    for (const RequestCase& c : request_cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(http_exchange(link.port, c.request), c.reply);
    }
}

// The request that fills exactly `length` bytes up to the end of its Host value, then
// goes on: the server must judge only the first 2048 bytes.
std::string request_with_host_ending_at(std::size_t length) {
    const std::string head = "GET /tavrelin/id HTTP/1.1\r\nX-Pad: ";
    const std::string host = "\r\nHost: localhost:7831";
    std::string request = head + std::string(length - head.size() - host.size(), 'p') + host;
    return request + "\r\nAccept: */*\r\n\r\n" + std::string(3000, 'q');
}

TEST(LinkProtocol, RequestsAreCutAt2048Bytes) {
    const TestLink link = start_test_link();
    // The Host value ends on the last byte read: allowed.
    EXPECT_EQ(http_exchange(link.port, request_with_host_ending_at(2048)), id_reply(0));
    // One byte later the value is cut to "localhost:783": refused.
    EXPECT_EQ(http_exchange(link.port, request_with_host_ending_at(2049)), wrong_host);
    // A Host line wholly past the limit is not seen.
    EXPECT_EQ(http_exchange(link.port, "GET /tavrelin/id HTTP/1.1\r\nX-Pad: " + std::string(2100, 'p') +
                                      "\r\nHost: localhost\r\n\r\n"),
              wrong_host);
}

// The server reads only the first 2048 bytes, but the rest must not cost the client its
// reply: however much is still on its way, the reply arrives whole.
TEST(LinkProtocol, OversizedRequestsStillGetTheirWholeReply) {
    const TestLink link = start_test_link();
    const std::string request = get_request("/tavrelin/id") + std::string(1 << 20, 'x');
    for (int i = 0; i < 5; ++i) EXPECT_EQ(http_exchange(link.port, request), id_reply(0)) << "try " << i;
}

TEST(LinkProtocol, EmptyRequestGetsTheWrongHostReply) {
    const TestLink link = start_test_link();
    auto socket = connect_loopback(link.port);
    ASSERT_TRUE(socket.has_value()) << socket.error();
    ASSERT_TRUE(shutdown_sending(*socket).has_value());
    EXPECT_EQ(read_to_end(*socket), wrong_host);
}

// Idle connections are closed without a word once 5 seconds pass, and meanwhile they
// hold up nobody.
TEST(LinkProtocol, IdleConnectionsCloseSilentlyAfterFiveSeconds) {
    const TestLink link = start_test_link();
    const auto start = std::chrono::steady_clock::now();
    std::vector<TcpSocket> idle;
    for (int i = 0; i < 50; ++i) {
        auto socket = connect_loopback(link.port);
        ASSERT_TRUE(socket.has_value()) << socket.error();
        idle.push_back(std::move(*socket));
    }
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/id")), id_reply(0));
    const auto deadline = start + std::chrono::seconds(10);
    for (const TcpSocket& socket : idle) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        EXPECT_TRUE(closes_silently_within(socket, std::max(left, std::chrono::milliseconds(1))));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
}

#ifdef _WIN32
// Windows resets a socket closed with a lingering time of 0, but Wine, where the Windows
// build is tested, closes it in order.
constexpr bool abortive_closes_reset = false;
#else
constexpr bool abortive_closes_reset = true;
#endif

// A text larger than the loopback buffers take in for a client that does not read.
std::vector<std::uint8_t> large_pixels(std::uint8_t value) { return std::vector<std::uint8_t>(6 << 20, value); }

// A connection that has asked for `path` and does not read.
TcpSocket stalled_request(std::uint16_t port, std::string_view path) {
    auto socket = connect_loopback(port);
    if (!socket || !send_all(*socket, get_request(path))) {
        ADD_FAILURE() << "no stalled request";
    }
    return socket ? std::move(*socket) : TcpSocket();
}

// Clients that ask for a large text and stop reading, three times as many as the link
// keeps open: each newcomer takes the place of one that got nowhere for longest, those
// left are dropped once they have taken nothing for the send time-out, and a reading
// client among them is answered. No stalled client gets its whole reply, and each is
// reset, so that the system lets go of the rest of its reply at once.
TEST(LinkProtocol, ClientsThatStopReadingAreDroppedAndOthersAnswered) {
    const LinkLimits limits{.send_timeout = std::chrono::seconds(1), .connections = 4};
    const TestLink link = start_test_link(limits);
    const std::vector<std::uint8_t> pixels = large_pixels(7);
    publish_payload(*link.state, small_payload("large", pixels));
    const std::string whole = http_reply("200 OK", *link.state->latest);

    std::vector<TcpSocket> stalled;
    for (std::size_t i = 0; i < 3 * limits.connections; ++i)
        stalled.push_back(stalled_request(link.port, "/tavrelin/latest"));
    EXPECT_EQ(http_exchange(link.port, get_request("/tavrelin/id")), id_reply(1));
    std::this_thread::sleep_for(3 * limits.send_timeout);
    for (std::size_t i = 0; i < stalled.size(); ++i) {
        SCOPED_TRACE(i);
        const ReadToEnd read = read_until_closed(stalled[i]);
        EXPECT_TRUE(whole.starts_with(read.received));
        EXPECT_LT(read.received.size(), whole.size());
        if (abortive_closes_reset) {
            EXPECT_EQ(read.failure, connection_reset_text());
        }
    }
}

// Whatever the client still has to read of a text stays as it was when the client asked,
// however many publishes follow meanwhile.
TEST(LinkProtocol, SlowReaderGetsItsTextWholeWhilePublishesGoOn) {
    const TestLink link = start_test_link();
    const std::vector<std::uint8_t> first_pixels = large_pixels(1);
    publish_payload(*link.state, small_payload("first", first_pixels));
    const std::string whole = http_reply("200 OK", *link.state->latest);

    TcpSocket socket = stalled_request(link.port, "/tavrelin/latest");
    ASSERT_TRUE(set_receive_timeout(socket, std::chrono::seconds(30)).has_value());
    std::string received;
    std::vector<char> piece(256 * 1024);
    for (std::uint8_t value = 2; value <= 6; ++value) {
        // A little of the reply, then a publish: the server is part-way through the text.
        const auto got = receive_some(socket, piece);
        ASSERT_TRUE(got.has_value()) << got.error();
        received.append(piece.data(), *got);
        const std::vector<std::uint8_t> pixels = large_pixels(value);
        publish_payload(*link.state, small_payload("next", pixels));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    received += read_to_end(socket);
    EXPECT_EQ(received.size(), whole.size());
    EXPECT_TRUE(received == whole) << "the text changed under its reader";
}

// Publishing while clients poll: every reply is whole, and every payload text is exactly
// the one stored under the id it names.
TEST(LinkProtocol, PollingDuringRepeatedPublishesSeesMatchingPairs) {
    const TestLink link = start_test_link();
    constexpr int publish_count = 150;
    std::map<std::uint64_t, std::string> stored;  // written by the publisher only
    std::atomic<bool> publishing{true};

    std::thread publisher([&] {
        for (int i = 1; i <= publish_count; ++i) {
            // Sizes differ from publish to publish, so a mixed-up reply cannot pass.
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(i) * 997, static_cast<std::uint8_t>(i));
            const std::string name = "p" + std::to_string(i);
            const std::uint64_t id = publish_payload(*link.state, small_payload(name, pixels));
            std::lock_guard lock(link.state->mutex);
            stored[id] = *link.state->latest;
        }
        publishing = false;
    });

    constexpr int client_count = 8;
    std::vector<std::vector<std::string>> latest_replies(client_count), id_replies(client_count);
    std::vector<std::thread> clients;
    for (int c = 0; c < client_count; ++c) {
        clients.emplace_back([&, c] {
            while (publishing) {
                id_replies[c].push_back(http_exchange(link.port, get_request("/tavrelin/id", "localhost")));
                latest_replies[c].push_back(http_exchange(link.port, get_request("/tavrelin/latest", "localhost")));
            }
        });
    }
    publisher.join();
    for (auto& t : clients) t.join();

    ASSERT_EQ(stored.size(), static_cast<std::size_t>(publish_count));
    std::size_t checked = 0;
    for (int c = 0; c < client_count; ++c) {
        std::uint64_t last_seen = 0;
        for (const std::string& reply : id_replies[c]) {
            const std::size_t at = reply.find(R"({"id":)");
            ASSERT_NE(at, std::string::npos) << reply;
            const std::uint64_t id = std::stoull(reply.substr(at + 6));
            ASSERT_EQ(reply, id_reply(id));
            ASSERT_GE(id, last_seen);  // one client's polls never go back in time
            last_seen = id;
        }
        for (const std::string& reply : latest_replies[c]) {
            if (reply == nothing_sent) continue;
            const std::size_t at = reply.find(R"("id":)");
            ASSERT_NE(at, std::string::npos) << reply.substr(0, 200);
            const std::uint64_t id = std::stoull(reply.substr(at + 5));
            ASSERT_TRUE(stored.contains(id)) << id;
            ASSERT_EQ(reply, http_reply("200 OK", stored[id]));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
