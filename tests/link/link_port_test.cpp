// start_link_server on the real link port: a fresh state, and the port held against
// anyone else.
#include <gtest/gtest.h>

#include <cerrno>

#include "link_server.h"
#include "link_test_client.h"
#include "os_error.h"
#include "studio_payload.h"

namespace {

TEST(LinkPort, ServesAFreshStateOnPort7831AndHoldsThePort) {
    auto link = start_link_server();
    ASSERT_TRUE(link.has_value()) << link.error();
    EXPECT_EQ(kLinkPort, 7831);

    EXPECT_EQ(http_exchange(kLinkPort, get_request("/tavrelin/id", "127.0.0.1:7831")),
              http_reply("200 OK", R"({"id":0})"));
    EXPECT_EQ(http_exchange(kLinkPort, get_request("/tavrelin/latest", "127.0.0.1:7831")),
              http_reply("404 Not Found", R"({"error":"nothing sent yet"})"));

    const std::uint8_t pixels[] = {0, 0, 0, 0};
    StudioPayload p;
    p.name = "probe";
    p.rgba = pixels;
    EXPECT_EQ(publish_payload(**link, p), 1u);
    EXPECT_EQ(http_exchange(kLinkPort, get_request("/tavrelin/id", "localhost:7831")),
              http_reply("200 OK", R"({"id":1})"));
    EXPECT_EQ(http_exchange(kLinkPort, get_request("/tavrelin/latest", "localhost")),
              http_reply("200 OK", *(*link)->latest));

    // No address reuse: a second link in the same process cannot share the port.
    auto second = start_link_server();
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), "Studio link: port 7831 is busy (" + os_error_text(EADDRINUSE) + ")");
    // The first link goes on serving.
    EXPECT_EQ(http_exchange(kLinkPort, get_request("/tavrelin/id")), http_reply("200 OK", R"({"id":1})"));
}

}  // namespace
