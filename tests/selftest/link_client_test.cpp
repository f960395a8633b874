// The self-test's HTTP client, against the link's real server loop on a spare port.
#include <gtest/gtest.h>


#include "selftest/link_client.h"
#include "support/link_test_client.h"
#include "link/studio_payload.h"
#include "support/system_error_texts.h"

namespace {

// The body starts after the first "\r\n\r\n" and stops at the next one, or at the end. With no
// such sequence the body is empty; bare "\n\n" does not count.
TEST(LinkReply, BodyIsTheTextBetweenTheFirstTwoBlankLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.1 200 OK\r\nA: b\r\n\r\n{\"id\":1}", "{\"id\":1}"},
        {"H\r\n\r\nfirst\r\n\r\nsecond", "first"},
        {"H\r\n\r\n", ""},
        {"\r\n\r\nbody", "body"},
        {"no blank line\r\n", ""},
        {"only line feeds\n\nbody", ""},
        {"", ""},
    };
    for (const auto& [reply, body] : cases) EXPECT_EQ(reply_body(reply), body) << reply;
}

// The line ends before the first '\n', and a '\r' just before it is dropped as well. With no '\n',
// the text is returned whole, including a trailing '\r'.
TEST(LinkReply, FirstLineEndsAtTheFirstLineFeed) {
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.1 403 Forbidden\r\nContent-Type: x\r\n\r\n", "HTTP/1.1 403 Forbidden"},
        {"bare\nnext", "bare"},
        {"\r\nsecond", ""},
        {"no line feed\r", "no line feed\r"},
        {"", ""},
    };
    for (const auto& [reply, line] : cases) EXPECT_EQ(reply_first_line(reply), line) << reply;
}

// Starts the link's server on a test port and publishes a small payload, then sends three GET
// requests: the id, the latest payload, and a request with a non-loopback host, which must be
// refused with 403.
TEST(LinkExchange, ReadsWholeRepliesUntilTheLinkCloses) {
    const TestLink link = start_test_link();
    const std::vector<std::uint8_t> pixels(64 * 64 * 4, 7);
    StudioPayload payload;
    payload.name = "probe";
    payload.rgba = pixels;
    payload.grid = 4;
    payload.size = 64;
    publish_payload(*link.state, payload);

    const auto id = link_exchange(link.port, link_get_request("/tavrelin/id", "127.0.0.1"));
    ASSERT_TRUE(id.has_value()) << id.error();
    EXPECT_EQ(*id, http_reply("200 OK", R"({"id":1})"));
    EXPECT_EQ(reply_body(*id), R"({"id":1})");

    const auto latest = link_exchange(link.port, link_get_request("/tavrelin/latest", "127.0.0.1"));
    ASSERT_TRUE(latest.has_value()) << latest.error();
    // The whole latest body must arrive, so link_exchange keeps reading until the server closes.
    EXPECT_EQ(reply_body(*latest), *link.state->latest);

    const auto foreign = link_exchange(link.port, link_get_request("/tavrelin/id", "example.com:7831"));
    ASSERT_TRUE(foreign.has_value()) << foreign.error();
    EXPECT_EQ(reply_first_line(*foreign), "HTTP/1.1 403 Forbidden");
}

// A loopback listener on an ephemeral port is opened and closed when its scope ends. The recorded
// port then has no listener, and the error must equal the system's connection-refused text.
TEST(LinkExchange, NoListenerIsTheConnectError) {
    std::uint16_t port = 0;
    {
        auto listener = listen_loopback(0, 1);
        ASSERT_TRUE(listener.has_value());
        port = local_port(*listener).value();
    }
    const auto reply = link_exchange(port, link_get_request("/tavrelin/id", "127.0.0.1"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error(), connection_refused_text());
}

}  // namespace
