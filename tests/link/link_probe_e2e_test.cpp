// "--link-probe" through the real executable.
#include <gtest/gtest.h>

#include <chrono>

#include "link/link_server.h"
#include "support/link_test_client.h"
#include "probe_process.h"
#include "support/system_error_texts.h"

namespace {

// The probe process writes this line on stdout once it is serving.
const char* serving_line = "serving on 127.0.0.1:7831\n";
const char* probe_text =
    R"({"additive":true,"fps":1.0,"frames":1,"grid":1,"id":1,"loop":1.0,"name":"probe","rgba":"AAAAAA==","size":1})";

TEST(LinkProbe, ZeroSecondsPrintsItsLineAndEndsAtOnce) {
    ProbeProcess probe = start_tavrelin({"--link-probe", "0"});
    const ProbeOutcome outcome = finish(probe);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.out, serving_line);
    EXPECT_EQ(outcome.err, "");
    // The port is free again once the process has ended.
    EXPECT_TRUE(listen_loopback(link_port, 1).has_value());
}

TEST(LinkProbe, ServesItsPayloadForTheGivenTimeAndASecondProbeIsRefused) {
    const auto start = std::chrono::steady_clock::now();
    // "+2" asks the probe to serve for two seconds; the elapsed-time check further down depends on
    // it.
    ProbeProcess probe = start_tavrelin({"--link-probe", "+2"});
    // Waiting for the serving line means the port is already listening before any request is sent.
    ASSERT_EQ(read_output_line(probe), serving_line);

    // Id 1 shows that the probe published exactly one payload before it served.
    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/id")), http_reply("200 OK", R"({"id":1})"));
    EXPECT_EQ(http_exchange(link_port, get_request("/tavrelin/latest", "localhost")), http_reply("200 OK", probe_text));

    // Started while the first probe still holds the port, so this one must fail with exit code 2
    // and write only the busy message to stderr.
    ProbeProcess second = start_tavrelin({"--link-probe", "0"});
    const ProbeOutcome refused = finish(second);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Studio link: port 7831 is busy (" + address_in_use_text() + ")\n");

    // Waits for the first probe to end by itself after its two seconds.
    const ProbeOutcome served = finish(probe);
    EXPECT_EQ(served.exit_code, 0);
    EXPECT_EQ(served.err, "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // The connections it closed linger in the system for a while; a new link may still
    // take the port at once.
    ProbeProcess next = start_tavrelin({"--link-probe", "0"});
    // Connections closed a moment ago must not stop a new probe from taking the port.
    const ProbeOutcome restarted = finish(next);
    EXPECT_EQ(restarted.exit_code, 0) << restarted.err;
    EXPECT_EQ(restarted.out, serving_line);
}

}  // namespace
