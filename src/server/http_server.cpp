// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/http_server.h"

#include "server/server_log.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Builds a plain-text answer that carries the site's security headers and `no-store`. It is marked
// not keep-alive, so `send` closes the connection once it has been written. It is used for
// requests that cannot be read and for connections refused at the cap.
Response plainResponse(http::status status, unsigned version, std::string_view text)
{
    Response response{status, version};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    for (const auto& [name, value] : securityHeaders())
        response.set(name, value);
    response.set(http::field::cache_control, kNoStore);
    response.body() = std::string(text);
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

} // namespace

// State shared by every session. The `io_context` is run by all the threads of `run`. `tls` is set
// only when `listen` loaded both a certificate and a key.
struct HttpServer::Impl {
    HttpOptions options;
    Site& site;
    asio::io_context io;
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor{io};
    // The number of live sessions. It is atomic because sessions end on whichever run thread drops
    // their last handler: `accept` raises it and the session's destructor lowers it.
    std::atomic<std::size_t> connections{0};

    Impl(HttpOptions o, Site& s) : options(std::move(o)), site(s) {}
    void accept();
};

namespace {

// One connection: reads requests one after another, answers each, and closes when the peer
// does, when it is idle too long, or on a request it cannot read.
template <typename Stream> class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(Stream stream, HttpServer::Impl& server) : stream_(std::move(stream)), server_(server) {}
    // A session lives as long as a pending handler holds its `shared_from_this`. The count
    // therefore drops only after the last read, write or site answer for the connection has
    // finished.
    ~Session() { --server_.connections; }

    // Plain connections begin here. TLS connections begin at `handshake`, which reads only once
    // the handshake has succeeded.
    void start() { read(); }

    // Gives the TCP layer under the stream, which carries the timeouts and the socket for shutdown
    // whether or not TLS is wrapped around it.
    beast::tcp_stream& tcpStream()
    {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>)
            return stream_;
        else
            return beast::get_lowest_layer(stream_);
    }

    // For TLS streams only. If the handshake fails or takes longer than `requestTimeout`, the
    // handler returns without reading, and the session ends with its last reference.
    void handshake()
    {
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
            tcpStream().expires_after(server_.options.requestTimeout);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (!error)
                                            self->read();
                                    });
        }
    }

private:
    // A fresh parser is placed for every request, because one request parser reads one message.
    // With the default options, the limit below is max(30, 10) = 30 seconds for the whole request.
    void read()
    {
        parser_.emplace();
        parser_->header_limit(std::uint32_t(server_.options.headerLimit));
        parser_->body_limit(kRequestBodyLimit);
        // Idle until the request begins, then the whole request within its own limit: one limit
        // for both keeps it simple, the longer of the two.
        tcpStream().expires_after(std::max(server_.options.idleTimeout, server_.options.requestTimeout));
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    // Routes the outcome of a read. A peer that closed, timed out or reset gets no answer. The
    // three read errors answer with a plain response that closes the connection after it is
    // written.
    void onRead(beast::error_code error)
    {
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::connection_reset)
            return close();
        if (error == http::error::body_limit)
            return send(plainResponse(http::status::payload_too_large, 11, "Payload Too Large\n"));
        if (error == http::error::header_limit)
            return send(plainResponse(http::status::request_header_fields_too_large, 11, "Header Too Large\n"));
        if (error)
            return send(plainResponse(http::status::bad_request, 11, "Bad Request\n"));

        // The message is moved out of the parser, and `read` places a new parser for the next
        // request. The version, keep-alive and HEAD flags are copied out next, because the request
        // is not kept.
        Request request = parser_->release();
        SiteRequest asked{std::string(request.method_string()), std::string(request.target()),
                          std::string(request[http::field::content_type]), std::move(request.body())};
        const unsigned version = request.version();
        const bool keepAlive = request.keep_alive();
        const bool head = request.method() == http::verb::head;
        // This form of the target is the one used in the log line for answers of 500 and above.
        const std::string shownTarget = withoutKeys(asked.target);
        tcpStream().expires_never(); // an event may wait for its line; the write has its own limit
        // The reply handler holds the session alive until the site answers. The answer may come
        // later, from another thread.
        server_.site.handle(
            asked, [self = this->shared_from_this(), version, keepAlive, head, shownTarget](SiteResponse answer) {
                Response response{http::status(answer.status), version};
                response.set(http::field::content_type, answer.contentType);
                for (const auto& [name, value] : securityHeaders())
                    response.set(name, value);
                response.set(http::field::cache_control,
                             answer.caching == SiteResponse::Caching::Forever ? kForever : kNoStore);
                response.keep_alive(keepAlive);
                response.body() = std::move(answer.body);
                response.prepare_payload();
                // `prepare_payload` has already set Content-Length from the full body. A HEAD
                // answer therefore reports the body's length without sending it.
                if (head)
                    response.body().clear();
                if (answer.status >= 500)
                    qCInfo(lcServer).noquote() << answer.status << QString::fromStdString(shownTarget);
                // Back on the connection's own executor: the answer may come from a writer thread.
                asio::post(self->tcpStream().get_executor(),
                           [self, response = std::move(response)]() mutable { self->send(std::move(response)); });
            });
    }

    // The response is held in a `shared_ptr` captured by the handler, because `async_write` needs
    // it to stay alive until the write completes. After a keep-alive answer the next request is
    // read into the same buffer, so bytes already received beyond the last request are kept.
    void send(Response response)
    {
        auto held = std::make_shared<Response>(std::move(response));
        tcpStream().expires_after(server_.options.requestTimeout);
        http::async_write(stream_, *held,
                          [self = this->shared_from_this(), held](beast::error_code error, std::size_t) {
                              if (error || !held->keep_alive())
                                  return self->close();
                              self->read();
                          });
    }

    // Only the sending side is shut. No handler is scheduled after this, so the session is
    // destroyed once its current handler returns, and the socket is closed with its stream.
    void close()
    {
        beast::error_code ignored;
        tcpStream().socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    Stream stream_;
    HttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

} // namespace

// Only one accept is outstanding at a time, because the next one is issued at the end of this
// handler. The cap check and the increment therefore never race another accept. Each socket gets
// its own strand, so a session's handlers never run at once, even with several run threads.
void HttpServer::Impl::accept()
{
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
        // The acceptor was closed or the context stopped, so the accept loop ends here.
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            if (connections.load() >= options.maxConnections) {
                // Refused plainly, so that the page can say the server is busy.
                qCWarning(lcServer) << "open connections at their cap of" << options.maxConnections
                                    << "; a connection was refused";
                auto refused = std::make_shared<Response>(
                    plainResponse(http::status::service_unavailable, 11, "Too many connections\n"));
                auto held = std::make_shared<tcp::socket>(std::move(socket));
                // A 503 can be written only on a plain connection. Under TLS, nothing is written,
                // and the socket closes when `held` goes out of scope.
                if (!tls) {
                    http::async_write(*held, *refused, [held, refused](beast::error_code, std::size_t) {
                        beast::error_code ignored;
                        held->shutdown(tcp::socket::shutdown_both, ignored);
                    });
                }
            } else {
                // Counted before the session is made, so that its destructor's decrement always
                // has a matching increment.
                ++connections;
                if (tls) {
                    auto session = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                        beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), *this);
                    session->handshake();
                } else {
                    std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), *this)->start();
                }
            }
        } else {
            qCWarning(lcServer).noquote() << "cannot accept a connection:" << QString::fromStdString(error.message());
        }
        accept();
    });
}

HttpServer::HttpServer(HttpOptions options, Site& site) : impl_(std::make_unique<Impl>(std::move(options), site)) {}

HttpServer::~HttpServer() = default;

std::optional<std::string> HttpServer::listen()
{
    Impl& s = *impl_;
    if (s.options.certificate && s.options.key) {
        s.tls.emplace(asio::ssl::context::tls_server);
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        beast::error_code error;
        s.tls->use_certificate_chain_file(s.options.certificate->string(), error);
        if (error)
            return "cannot use the certificate " + s.options.certificate->string() + ": " + error.message();
        s.tls->use_private_key_file(s.options.key->string(), asio::ssl::context::pem, error);
        if (error)
            return "cannot use the key " + s.options.key->string() + ": " + error.message();
    }
    beast::error_code error;
    const auto address = asio::ip::make_address(s.options.host, error);
    if (error)
        return "cannot listen on " + s.options.host + ": not an address";
    const tcp::endpoint endpoint(address, s.options.port);
    s.acceptor.open(endpoint.protocol(), error);
    if (!error)
        s.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        s.acceptor.bind(endpoint, error);
    if (!error)
        s.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) + ": " + error.message();
    // This starts the accept loop. No handler runs until `run` is called.
    s.accept();
    return std::nullopt;
}

// Reads the bound endpoint, so a port of 0 in the options reports the port the system chose.
unsigned short HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

// The calling thread is one of the `threads`. A value of 3 starts 2 more, and a value of 1 or less
// runs only on the caller. The call returns once every thread has left `run`.
void HttpServer::run(int threads)
{
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i)
        others.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (std::thread& thread : others)
        thread.join();
}

// Makes every `run` call return. Handlers that are still queued are not run.
void HttpServer::stop() { impl_->io.stop(); }
