/*
 * Opens loopback connections of three kinds against a link port. IdPoller polls /tavrelin/id on
 * its own thread and records each reply and its duration until stop joins the thread.
 */
#include "support/link_flood.h"

#include "support/link_test_client.h"

std::vector<TcpSocket> open_flood(std::uint16_t port, FloodSize size) {
    std::vector<TcpSocket> sockets;
    const auto open = [&](int count, std::string_view first_bytes) {
        for (int i = 0; i < count; ++i) {
            auto socket = connect_loopback(port);
            if (!socket || !send_all(*socket, first_bytes)) return false;
            sockets.push_back(std::move(*socket));
        }
        return true;
    };
    (void)(open(size.stalled_readers, get_request("/tavrelin/latest")) && open(size.idle, "") &&
           open(size.half_sent, "GET /tavrelin/id HTTP/1.1\r\nHo"));
    return sockets;
}

IdPoller::IdPoller(std::uint16_t port, std::chrono::milliseconds interval)
    : thread_([this, port, interval] {
          const std::string request = get_request("/tavrelin/id");
          while (polling_) {
              const auto start = std::chrono::steady_clock::now();
              std::string reply = http_exchange(port, request);
              // polls_ is touched only by this thread until stop joins it, so the vector needs no
              // lock.
              polls_.push_back({std::move(reply), std::chrono::steady_clock::now() - start});
              std::this_thread::sleep_for(interval);
          }
      }) {}

// Stopping in the destructor joins the thread before the members it uses are destroyed.
IdPoller::~IdPoller() { (void)stop(); }

std::vector<IdPoller::Poll> IdPoller::stop() {
    polling_ = false;
    if (thread_.joinable()) thread_.join();
    return std::move(polls_);
}
