/*
 * Accepts connections, reads HTTP/1.1 requests, hands them to a Router and writes the answers. A
 * Listener owns one port and makes a Session for an accepted socket; the session then goes from
 * ReadHead through OnHead, ReadBody, Answer and Respond to Write, and back to ReadHead while the
 * connection is kept alive. A session's stream is used on its own event loop, which one thread
 * runs; handlers on the request threads post their answers back to that loop. Pending callbacks
 * keep a session alive by shared_ptr, while the listener's list holds weak ones. Listen must come
 * before Start, because Start begins accepting only on the listeners it finds.
 */
#include "HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdio>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "platform/Http.h"

namespace zr::devserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// The limit for the whole of lingering after a refusal, not for each read.
constexpr std::chrono::milliseconds kLingerTime{2000};
constexpr size_t kLingerBytes = 64 * 1024 * 1024;
// How long a TLS connection may take to exchange its closing messages before the socket is closed
// regardless.
constexpr std::chrono::milliseconds kShutdownTime{1000};

// The whole answer as one piece of text, so that it leaves in one write (one
// TLS record when it is small).
std::string Serialize(const Response& res, bool head, bool keepAlive) {
    std::string out;
    // The reserve only saves reallocations; a longer head simply makes the string grow.
    out.reserve(192 + (head ? 0 : res.body.size()));
    out += "HTTP/1.1 ";
    out += std::to_string(res.status);
    out += ' ';
    const std::string_view reason = HttpReasonPhrase(res.status);
    out += reason.empty() ? std::string_view("Unknown") : reason;
    out += "\r\nContent-Type: ";
    out += res.content_type.empty() ? std::string_view("text/plain; charset=utf-8")
                                    : std::string_view(res.content_type);
    // HTTP allows no Content-Length on 1xx and 204 answers. For HEAD the length is still that of
    // the body a GET would bring, although line by line only the head is sent.
    if (res.status != 204 && res.status >= 200) {
        out += "\r\nContent-Length: ";
        out += std::to_string(res.body.size());
    }
    for (const auto& [name, value] : res.headers) {
        out += "\r\n";
        out += name;
        out += ": ";
        out += value;
    }
    if (!keepAlive) out += "\r\nConnection: close";
    out += "\r\n\r\n";
    if (!head && res.status != 204) out += res.body;
    return out;
}

// Reads a plain decimal number, or gives nothing for empty text, a sign, a space or any other
// character. The 18 digit cap comes before the arithmetic, so the largest value,
// 999999999999999999, fits a 64-bit size_t and the loop cannot overflow.
std::optional<size_t> Digits(std::string_view s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    size_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

// One byte range ("bytes=a-b", "bytes=a-", "bytes=-n") of an answer that
// offers them: 206 with that part, or 416. A range that cannot be read, or
// several, leave the whole answer.
void ApplyRange(const Request& req, Response& res) {
    // An error, a redirect or an answer that is already partial goes out as the handler made it.
    if (res.status != 200) return;
    bool offered = false;
    for (const auto& [name, value] : res.headers) offered |= name == "Accept-Ranges" && value == "bytes";
    if (!offered) return;
    const std::string range = req.get_header_value("Range");
    if (!range.starts_with("bytes=") || range.find(',') != std::string::npos) return;
    const std::string_view spec = std::string_view(range).substr(6);
    const size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return;
    // Taken before the body is cut or replaced, since Content-Range has to name the full size.
    const size_t size = res.body.size();
    const auto first = Digits(spec.substr(0, dash));
    const auto last = Digits(spec.substr(dash + 1));
    size_t from = 0;
    size_t to = 0;
    bool satisfiable = true;
    if (first) {
        // A missing end is fine only when nothing follows the dash: "bytes=5-" goes on,
        // "bytes=5-x" leaves the whole answer.
        if (!last && dash + 1 != spec.size()) return;
        if (last && *last < *first) return;
        from = *first;
        // The end is inclusive and cut to the last byte: of 1000 bytes, "bytes=900-5000" gives 900
        // to 999. A start of 1000 lies past the end and leads to 416.
        to = last ? std::min(*last, size == 0 ? 0 : size - 1) : (size == 0 ? 0 : size - 1);
        satisfiable = *first < size;
    } else {
        if (!last) return;
        satisfiable = *last > 0 && size > 0;
        // The last n bytes: "bytes=-200" of 1000 gives 800 to 999. The min keeps the subtraction
        // from wrapping, so "bytes=-5000" starts at 0.
        from = size - std::min(*last, size);
        to = size == 0 ? 0 : size - 1;
    }
    if (!satisfiable) {
        // Built afresh so that headers describing the original body do not travel with the
        // refusal.
        Response refused;
        SendStatusError(refused, 416);
        refused.set_header("Content-Range", "bytes */" + std::to_string(size));
        res = std::move(refused);
        return;
    }
    res.status = 206;
    // Both ends are inclusive, hence the + 1: "bytes=0-0" is one byte.
    res.body = res.body.substr(from, to - from + 1);
    res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(to) +
                                        "/" + std::to_string(size));
}

// The part of a connection the listener needs, free of the template parameter, so that plain and
// TLS sessions fit in one list. The busy flag is atomic because the session's loop writes it while
// the listener reads it from other threads.
class SessionBase {
  public:
    virtual ~SessionBase() = default;
    // Ends the connection; from any thread.
    virtual void Close() = 0;

    // Between the head's arrival and the end of the answer's write: such a
    // connection is never dropped to make room.
    std::atomic<bool> busy{false};
    bool listed = false;  // guarded by the listener's mutex
    // Valid only while listed is true; splicing within the list does not invalidate it.
    std::list<std::weak_ptr<SessionBase>>::iterator place;
};

}  // namespace

// One listening port with its acceptor and the list of its sessions. The server, its sessions and
// its pending callbacks share ownership. The router, the limits and the TLS context are only
// referred to, so they must outlive it.
class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(HttpServer& owner, asio::thread_pool& requestThreads, const Router& routes,
             asio::ssl::context* tlsContext, const HttpLimits& bounds, bool logging)
        : server(owner), requests(requestThreads), acceptor(owner.NextLoop()),
          retry(acceptor.get_executor()), router(routes), tls(tlsContext), limits(bounds),
          log(logging) {}

    void Accept();
    void Stop();
    // HttpServer::Stop polls this to learn when the sessions are gone.
    bool Empty() {
        std::lock_guard lock(mutex);
        return sessions.empty();
    }

    // The connection list, least recently active first.
    void Add(const std::shared_ptr<SessionBase>& s) {
        std::lock_guard lock(mutex);
        // Stored as a weak_ptr, so being listed does not keep a finished session alive.
        s->place = sessions.insert(sessions.end(), s);
        s->listed = true;
    }
    void Touch(SessionBase& s) {
        std::lock_guard lock(mutex);
        // Moving the node to the end keeps the list in order of activity and leaves the session's
        // iterator valid. A session that MakeRoom has evicted no longer has a node to move.
        if (s.listed) sessions.splice(sessions.end(), sessions, s.place);
    }
    void Remove(SessionBase& s) {
        std::lock_guard lock(mutex);
        if (s.listed) sessions.erase(s.place);
        s.listed = false;
    }
    bool Stopping() const { return stopping.load(); }

    HttpServer& server;
    asio::thread_pool& requests;
    tcp::acceptor acceptor;
    // Declared after the acceptor because its initialiser uses the acceptor's executor; members
    // are initialised in order of declaration. Sharing that executor puts the retry on the same
    // loop as the accepts.
    asio::steady_timer retry;
    const Router& router;
    asio::ssl::context* tls;
    const HttpLimits& limits;
    const bool log;

  private:
    // False when every connection is busy: the new one is turned away.
    bool MakeRoom();

    // Guards the list together with the listed and place fields of the sessions in it.
    std::mutex mutex;
    std::list<std::weak_ptr<SessionBase>> sessions;
    std::atomic<bool> stopping{false};
};

namespace {

// One connection, with the stream type chosen at compile time. Its callbacks run on one loop with
// one thread, so its own fields need no lock. Whenever no callback or handler holds a reference
// any more, the session is destroyed, which closes the socket.
template <bool kTls>
class Session : public SessionBase, public std::enable_shared_from_this<Session<kTls>> {
    using Stream =
        std::conditional_t<kTls, asio::ssl::stream<beast::tcp_stream>, beast::tcp_stream>;

  public:
    Session(tcp::socket socket, std::shared_ptr<Listener> listener)
        : listener_(std::move(listener)) {
        ErrorCode ec;
        // Asked before the socket is moved into the stream. It fails when the peer has already
        // gone, and the address then stays empty.
        const auto peer = socket.remote_endpoint(ec);
        if (!ec) remote_ = peer.address().to_string();
        if constexpr (kTls) {
            stream_.emplace(beast::tcp_stream(std::move(socket)), *listener_->tls);
        } else {
            stream_.emplace(std::move(socket));
        }
    }
    ~Session() override { listener_->Remove(*this); }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object. A failed handshake starts nothing further, so the callback's reference goes and the
    // session ends.
    void Start() {
        listener_->Add(this->shared_from_this());
        if constexpr (kTls) {
            Lowest().expires_after(listener_->limits.headTimeout);
            stream_->async_handshake(asio::ssl::stream_base::server,
                                     [self = this->shared_from_this()](ErrorCode ec) {
                                         if (!ec) self->ReadHead();
                                     });
        } else {
            ReadHead();
        }
    }

    void Close() override {
        // Posted because callers are on other threads and the stream may be touched only on its
        // loop. Closing makes a pending read or write finish with an error, which releases its
        // reference to the session.
        asio::post(Lowest().get_executor(), [self = this->shared_from_this()] {
            ErrorCode ec;
            self->Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
            self->Lowest().close();
        });
    }

  private:
    // The TCP layer, beneath TLS if there is any; the deadlines and the socket belong to it.
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(*stream_); }

    void ReadHead() {
        // Must come before the Stopping test. Listener::Stop sets its flag first and reads busy
        // afterwards, so either this session sees the flag or Stop sees it idle; in the other
        // order both could miss each other and the connection would stay open.
        busy = false;
        if (listener_->Stopping()) return Shutdown();
        listener_->Touch(*this);
        // A parser takes a single message, so each request gets a new one. The buffer is kept,
        // since it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(listener_->limits.maxHeadBytes));
        parser_->body_limit(listener_->limits.maxBodyBytes);
        // One deadline covers both the wait for a request and the reading of its entire head:
        // headTimeout for the first request, idleTimeout for later ones.
        Lowest().expires_after(first_ ? listener_->limits.headTimeout
                                      : listener_->limits.idleTimeout);
        first_ = false;
        http::async_read_header(*stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](ErrorCode ec, size_t) {
                                    self->OnHead(ec);
                                });
    }

    // A read failed: answered when the request was at fault, else closed.
    void Failed(ErrorCode ec) {
        if (ec == http::error::body_limit) return Refuse(413);
        if (ec == http::error::header_limit) return Refuse(431);
        if (ec == beast::error::timeout) return parser_->got_some() ? Refuse(408) : Drop();
        // The bad_target code only serves to name Beast's HTTP error category. The two excluded
        // codes mean that the client closed the connection, between messages or within one, so it
        // gets no 400.
        if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message) {
            return Refuse(400);  // not HTTP
        }
        Drop();
    }

    void OnHead(ErrorCode ec) {
        if (ec) return Failed(ec);
        // From here MakeRoom and Listener::Stop pass this connection over until ReadHead or Linger
        // clears the flag.
        busy = true;
        const auto& head = parser_->get();
        // Repeated fields count one by one, so the limit cannot be passed by sending one name many
        // times.
        if (static_cast<size_t>(std::distance(head.begin(), head.end())) >
            listener_->limits.maxHeaderCount) {
            return Refuse(431);
        }
        // A request without a body is already complete after its head.
        if (parser_->is_done()) return Answer();
        const auto expect = head[http::field::expect];
        // Such a client holds its body back until it gets this interim answer. The text is kept in
        // out_ because async_write does not copy it; the body is read only once the write is done,
        // so nothing else uses out_ meanwhile.
        if (beast::iequals(expect, "100-continue")) {
            out_ = "HTTP/1.1 100 Continue\r\n\r\n";
            Lowest().expires_after(listener_->limits.writeTimeout);
            asio::async_write(*stream_, asio::buffer(out_),
                              [self = this->shared_from_this()](ErrorCode e, size_t) {
                                  if (e) return self->Drop();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    // Carries on with the same parser and buffer, as body bytes may have arrived along with the
    // head. The deadline is for the whole body and is not renewed as parts come in.
    void ReadBody() {
        Lowest().expires_after(listener_->limits.bodyTimeout);
        http::async_read(*stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](ErrorCode ec, size_t) {
                             if (ec) return self->Failed(ec);
                             self->Answer();
                         });
    }

    void Answer() {
        // No deadline applies while a handler works; Write sets the next one.
        Lowest().expires_never();
        auto& message = parser_->get();
        // Copied out of the parser and shared, because handlers and replies on other threads use
        // the request after this method has returned.
        auto req = std::make_shared<Request>();
        req->method = std::string(message.method_string());
        req->target = std::string(message.target());
        // Without a '?' find gives npos and substr takes the whole target. For "/a%20b?x=1" the
        // path becomes "/a b", while target keeps the query. A path that does not decode is used
        // as it came.
        const std::string_view rawPath =
            std::string_view(req->target).substr(0, req->target.find('?'));
        auto decoded = PercentDecode(rawPath, false);
        req->path = decoded ? std::move(*decoded) : std::string(rawPath);
        req->remote_addr = remote_;
        for (const auto& field : message) {
            req->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        req->body = std::move(message.body());
        // Once stopping, the answer announces the close, even if the client asked to keep the
        // connection.
        const bool keepAlive = message.keep_alive() && !listener_->Stopping();

        // Runs on the event loop itself, which serves none of its other connections until Dispatch
        // returns.
        if (listener_->router.IsQuick(*req)) {
            Response res;
            listener_->router.Dispatch(*req, res);
            return Respond(*req, std::move(res), keepAlive);
        }
        const auto self = this->shared_from_this();
        // May be called from any thread, since it only posts to the session's loop. It must be
        // called at most once per request: a second call would start another write over the same
        // out_. If every copy is dropped uncalled, nothing holds the session any longer and the
        // connection closes.
        const Reply reply = [self, req, keepAlive](Response res) {
            asio::post(self->Lowest().get_executor(),
                       [self, req, keepAlive, res = std::move(res)]() mutable {
                           self->Respond(*req, std::move(res), keepAlive);
                       });
        };
        // Both on the request threads: a deferred handler's checks may take
        // the database's lock (a request's signature is remembered there).
        asio::post(listener_->requests, [self = this->shared_from_this(), req, keepAlive, reply] {
            // True means that the handler has taken the request and will answer through reply;
            // otherwise it is dispatched here as an ordinary one.
            if (self->listener_->router.StartDeferred(*req, reply)) return;
            auto res = std::make_shared<Response>();
            self->listener_->router.Dispatch(*req, *res);
            asio::post(self->Lowest().get_executor(), [self, req, res, keepAlive] {
                self->Respond(*req, std::move(*res), keepAlive);
            });
        });
    }

    void Respond(const Request& req, Response res, bool keepAlive) {
        // A bare error status gets a standard body, while a handler's own error text is kept. This
        // and the range come before logging and Serialize, so that the logged status and
        // Content-Length match what is sent.
        if (res.status >= 400 && res.body.empty()) SendStatusError(res, res.status);
        ApplyRange(req, res);
        if (listener_->log) {
            // The path only: the query carries signatures and personal values.
            const std::string line =
                req.method + " " + req.path + " " + std::to_string(res.status) + "\n";
            // One call for the whole text, so that entries from different loops do not mix.
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        Write(Serialize(res, req.method == "HEAD", keepAlive), keepAlive, false);
    }

    // An answer for a request that cannot be read whole; the connection
    // ends after it, once the client has stopped sending.
    void Refuse(int status) {
        // A failed read can lead here before OnHead has set the flag; without it the connection
        // could be evicted in the middle of the answer. It is not kept alive because the unread
        // rest would be taken for the next request.
        busy = true;
        Response res;
        SendStatusError(res, status);
        Write(Serialize(res, false, false), false, true);
    }

    void Write(std::string text, bool keepAlive, bool linger) {
        // The text has to live until the write completes, so it moves into the session. Only one
        // write may be under way at a time.
        out_ = std::move(text);
        Lowest().expires_after(listener_->limits.writeTimeout);
        asio::async_write(*stream_, asio::buffer(out_),
                          [self = this->shared_from_this(), keepAlive, linger](ErrorCode ec,
                                                                               size_t) {
                              self->out_.clear();
                              if (ec) return self->Drop();
                              if (keepAlive) return self->ReadHead();
                              if (linger) {
                                  // Set once before the first read and not renewed by Linger, so a
                                  // client that keeps sending cannot stretch the time.
                                  self->Lowest().expires_after(kLingerTime);
                                  return self->Linger();
                              }
                              self->Shutdown();
                          });
    }

    // Reads and drops what the client still sends, so that it can read the
    // answer before the connection is reset; bounded in time and size.
    void Linger() {
        // The answer is out, so the connection may now be closed to make room or on stopping.
        busy = false;
        stream_->async_read_some(asio::buffer(discard_),
                                 [self = this->shared_from_this()](ErrorCode ec, size_t n) {
                                     self->lingered_ += n;
                                     // The end of the stream and the expired deadline both arrive
                                     // as an error and end the reading too.
                                     if (ec || self->lingered_ > kLingerBytes) return self->Drop();
                                     self->Linger();
                                 });
    }

    void Shutdown() {
        if constexpr (kTls) {
            Lowest().expires_after(kShutdownTime);
            // Exchanges the TLS closing messages, which tell the client that the answer was not
            // cut off. The result does not matter, since the socket is closed either way.
            stream_->async_shutdown(
                [self = this->shared_from_this()](ErrorCode) { self->Drop(); });
        } else {
            Drop();
        }
    }

    // For use on the session's own loop; Close is the way in from other threads. No new operation
    // follows, so the last reference soon goes and the destructor takes the session off the list.
    void Drop() {
        ErrorCode ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().close();
    }

    // Keeps the listener, and with it the list the destructor needs, alive for as long as the
    // session.
    std::shared_ptr<Listener> listener_;
    // Optional because the two stream types are built from different arguments in the constructor
    // body.
    std::optional<Stream> stream_;
    std::string remote_;
    // Lives across requests: bytes read beyond one message belong to the next.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string out_;
    bool first_ = true;
    size_t lingered_ = 0;
    char discard_[16384];
};

}  // namespace

bool Listener::MakeRoom() {
    // Declared before the guard, so on return it is destroyed after the unlock. If it held the
    // last reference, ~Session would call Remove, which locks this same mutex.
    std::shared_ptr<SessionBase> victim;  // released after the lock
    std::lock_guard lock(mutex);
    if (sessions.size() < limits.maxConnections) return true;
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        victim = it->lock();
        // The walk starts at the least recently active: with the list full and its first two
        // sessions busy, the third one, if idle, is closed.
        if (victim && victim->busy) continue;
        // The node is erased here, so a later Touch or Remove must not use the session's iterator;
        // the cleared flag makes both skip it. The close itself is only posted and happens later
        // on the victim's loop.
        if (victim) victim->listed = false;
        sessions.erase(it);
        if (victim) victim->Close();
        return true;
    }
    return false;
}

// Keeps one accept pending and renews it from its own callback. The new socket is tied to the next
// loop in turn, while the callback runs on the acceptor's loop.
void Listener::Accept() {
    acceptor.async_accept(
        server.NextLoop(), [self = shared_from_this()](ErrorCode ec, tcp::socket socket) {
            // Stop has closed the acceptor; returning without a new accept ends the chain.
            if (!self->acceptor.is_open()) return;
            if (ec) {
                // Out of descriptors, most likely: try again a little later.
                self->retry.expires_after(std::chrono::milliseconds(50));
                self->retry.async_wait([self](ErrorCode e) {
                    if (!e) self->Accept();
                });
                return;
            }
            if (self->Stopping() || !self->MakeRoom()) {
                // Turned away without an HTTP answer.
                socket.close(ec);
            } else {
                // Lets small answers leave at once instead of waiting for earlier data to be
                // acknowledged. A failure here is ignored.
                socket.set_option(tcp::no_delay(true), ec);
                // Started on the connection's own loop.
                const auto loop = socket.get_executor();
                if (self->tls) {
                    auto session = std::make_shared<Session<true>>(std::move(socket), self);
                    asio::post(loop, [session] { session->Start(); });
                } else {
                    auto session = std::make_shared<Session<false>>(std::move(socket), self);
                    asio::post(loop, [session] { session->Start(); });
                }
            }
            self->Accept();
        });
}

void Listener::Stop() {
    // Set before busy is read below; ReadHead relies on this order.
    stopping = true;
    // The acceptor is used on its own loop, so it is closed there too. The pending accept then
    // completes and finds it closed.
    asio::post(acceptor.get_executor(), [self = shared_from_this()] {
        ErrorCode ec;
        self->acceptor.close(ec);
        self->retry.cancel();
    });
    // Collected under the lock but closed and released after it, as the destructor of a session
    // takes the same mutex.
    std::vector<std::shared_ptr<SessionBase>> idle;
    {
        std::lock_guard lock(mutex);
        for (const auto& weak : sessions) {
            if (auto s = weak.lock(); s && !s->busy) idle.push_back(std::move(s));
        }
    }
    for (const auto& s : idle) s->Close();
}

// Counts below one are raised to one. The loops are created here rather than in Start because a
// Listener already needs one for its acceptor.
HttpServer::HttpServer(int ioThreads, int requestThreads, HttpLimits limits, bool log)
    : threads_(ioThreads < 1 ? 1 : ioThreads),
      limits_(limits),
      log_(log),
      requests_(static_cast<size_t>(requestThreads < 1 ? 1 : requestThreads)) {
    for (int i = 0; i < threads_; ++i) loops_.push_back(std::make_unique<asio::io_context>(1));
}

// With three loops the turns go 0, 1, 2, 0. The counter is atomic because accept callbacks of
// different ports may run on different threads.
asio::io_context& HttpServer::NextLoop() {
    return *loops_[nextLoop_++ % loops_.size()];
}

HttpServer::~HttpServer() {
    Stop();
    // Connections left are dropped with their loops; the first loop, which
    // holds the listening sockets they refer to, goes last.
    listeners_.clear();
    while (!loops_.empty()) loops_.pop_back();
}

int HttpServer::Listen(const std::string& host, int port, const Router& router,
                       asio::ssl::context* tls) {
    auto listener = std::make_shared<Listener>(*this, requests_, router, tls, limits_, log_);
    ErrorCode ec;
    // Takes a numeric address only; a host name is not looked up and fails.
    const auto address = asio::ip::make_address(host, ec);
    // Throws, so the code after each check runs only on success, and the listener is then never
    // added to the server.
    const auto fail = [&](const std::string& what) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + " (" +
                                 what + ")");
    };
    if (ec) fail("not an address of this machine");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    listener->acceptor.open(endpoint.protocol(), ec);
    // Commonly lets a restarted server bind while old connections on the port are still winding
    // down. Each step runs only if the one before succeeded, so ec keeps the first failure.
    if (!ec) listener->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) listener->acceptor.bind(endpoint, ec);
    if (!ec) listener->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) fail("in use, or not an address of this machine: " + ec.message());
    // Asked of the socket, because port 0 lets the system choose.
    const int bound = listener->acceptor.local_endpoint().port();
    listeners_.push_back(std::move(listener));
    return bound;
}

void HttpServer::Start() {
    // Only queues the accepts; their callbacks run once the threads below do.
    for (const auto& l : listeners_) l->Accept();
    for (auto& loop : loops_) {
        workers_.emplace_back([io = loop.get()] {
            // Kept running while it has no connection.
            auto guard = asio::make_work_guard(*io);
            io->run();
        });
    }
}

void HttpServer::Stop() {
    // The destructor calls Stop again, which then does nothing. The flag is a plain bool, so calls
    // must not overlap.
    if (stopped_) return;
    stopped_ = true;
    for (const auto& l : listeners_) l->Stop();
    // Requests being answered finish; their connections close after the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Without Start there are no threads to end the sessions, so there is nothing to wait for.
    while (std::chrono::steady_clock::now() < deadline && !workers_.empty()) {
        bool empty = true;
        for (const auto& l : listeners_) empty = empty && l->Empty();
        if (empty) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Comes before the loops are stopped because handlers still running post their answers to
    // them.
    requests_.join();
    // Makes run() return in spite of the work guard, so that the joins below can finish.
    for (auto& loop : loops_) loop->stop();
    for (auto& t : workers_) {
        if (t.joinable()) t.join();
    }
    workers_.clear();
}

}  // namespace zr::devserver
