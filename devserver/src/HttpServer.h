#pragma once

// The HTTP layer: HTTP/1.1 over TLS or plain TCP on Boost.Beast, driven by
// one Asio event loop on a few threads. Nothing a client does can hold a
// thread or unbounded memory: every read has a deadline, the head and the
// body have their limits (a chunked body too), and a port keeps at most so
// many connections, dropping the longest idle one to make room.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Http.h"

namespace zr::devserver {

struct HttpLimits {
    size_t maxBodyBytes = 2 * 1024 * 1024;
    size_t maxHeadBytes = 16 * 1024;  // request line and header fields together
    size_t maxHeaderCount = 100;
    std::chrono::milliseconds headTimeout{10000};  // TLS handshake, or the first byte to the head's end
    std::chrono::milliseconds bodyTimeout{30000};
    std::chrono::milliseconds idleTimeout{15000};  // a kept-alive connection between requests
    std::chrono::milliseconds writeTimeout{30000};
    size_t maxConnections = 1000;  // per port
};

class Listener;

class HttpServer {
  public:
    // `ioThreads` read and write for every connection; the handlers of
    // requests that may wait (for a lock, a commit) run on `requestThreads`.
    HttpServer(int ioThreads, int requestThreads, HttpLimits limits, bool log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `host:port` (0: a free port) for `router`, over TLS when `tls` is
    // given (it must outlive the server). Returns the port bound; throws when
    // it cannot listen.
    int Listen(const std::string& host, int port, const Router& router,
               boost::asio::ssl::context* tls);

    // Starts the threads; the ports accept from here on.
    void Start();
    // Stops accepting, lets requests being answered finish (at most a few
    // seconds), closes every connection and ends the threads.
    void Stop();

    // The loop for a new connection, in turn.
    boost::asio::io_context& NextLoop();

  private:
    int threads_;
    HttpLimits limits_;
    bool log_;
    boost::asio::thread_pool requests_;
    // One event loop per I/O thread: a connection stays on the loop it was
    // given, and no two threads contend for one loop's queue.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::atomic<size_t> nextLoop_{0};
    std::vector<std::shared_ptr<Listener>> listeners_;
    std::vector<std::thread> workers_;
    bool stopped_ = false;
};

}  // namespace zr::devserver
