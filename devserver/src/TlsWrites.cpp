#include "TlsWrites.h"

#include <openssl/bio.h>

#include <string>

namespace zr::devserver {

namespace {

struct Held {
    bool armed = false;  // the next write is to be held
    std::string bytes;   // held, or the rest of a combined write not yet sent
    int absorbed = 0;    // length of the caller's write already in `bytes`
};

Held* StateOf(BIO* b) {
    return static_cast<Held*>(BIO_get_data(b));
}

// Sends `bytes` to the next BIO; false (with the retry flags copied) when
// it is not all gone.
bool Drain(BIO* b, Held& h) {
    BIO* next = BIO_next(b);
    size_t sent = 0;
    while (sent < h.bytes.size()) {
        size_t n = 0;
        if (BIO_write_ex(next, h.bytes.data() + sent, h.bytes.size() - sent, &n) != 1) {
            h.bytes.erase(0, sent);
            BIO_copy_next_retry(b);
            return false;
        }
        sent += n;
    }
    h.bytes.clear();
    return true;
}

int Write(BIO* b, const char* data, int size) {
    Held* h = StateOf(b);
    BIO* next = BIO_next(b);
    if (h == nullptr || next == nullptr || size <= 0) return 0;
    BIO_clear_retry_flags(b);
    if (h->armed && h->bytes.empty()) {
        h->armed = false;
        h->bytes.assign(data, static_cast<size_t>(size));
        return size;
    }
    if (h->bytes.empty()) {
        const int n = BIO_write(next, data, size);
        BIO_copy_next_retry(b);
        return n;
    }
    // The held record and this one in one write. A retried write (the
    // socket would block) comes back with the same record: it is in `bytes`.
    if (h->absorbed == 0) {
        h->bytes.append(data, static_cast<size_t>(size));
        h->absorbed = size;
    }
    if (!Drain(b, *h)) return -1;
    const int done = h->absorbed;
    h->absorbed = 0;
    return done;
}

long Control(BIO* b, int cmd, long num, void* ptr) {
    BIO* next = BIO_next(b);
    if (next == nullptr) return 0;
    Held* h = StateOf(b);
    switch (cmd) {
        case BIO_CTRL_FLUSH:
            if (h != nullptr) {
                h->armed = false;
                if (!h->bytes.empty() && h->absorbed == 0 && !Drain(b, *h)) return 0;
            }
            break;
        case BIO_CTRL_WPENDING:
            return static_cast<long>(h == nullptr ? 0 : h->bytes.size()) +
                   BIO_ctrl(next, cmd, num, ptr);
        case BIO_CTRL_DUP:
            return 0;
        default:
            break;
    }
    return BIO_ctrl(next, cmd, num, ptr);
}

int Create(BIO* b) {
    BIO_set_data(b, new Held);
    BIO_set_init(b, 1);
    return 1;
}

int Destroy(BIO* b) {
    delete StateOf(b);
    BIO_set_data(b, nullptr);
    return 1;
}

int Read(BIO* b, char* data, int size) {
    BIO* next = BIO_next(b);
    if (next == nullptr) return 0;
    const int n = BIO_read(next, data, size);
    BIO_copy_next_retry(b);
    return n;
}

int MethodType() {
    static const int type = BIO_get_new_index() | BIO_TYPE_FILTER;
    return type;
}

BIO_METHOD* Method() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(MethodType(), "answer coalescing");
        BIO_meth_set_write(m, Write);
        BIO_meth_set_read(m, Read);
        BIO_meth_set_ctrl(m, Control);
        BIO_meth_set_create(m, Create);
        BIO_meth_set_destroy(m, Destroy);
        return m;
    }();
    return method;
}

// The filter of the connection, installed on first use, after the handshake.
Held* FilterOf(SSL* ssl, bool install) {
    BIO* w = SSL_get_wbio(ssl);
    if (w == nullptr) return nullptr;
    if (BIO_method_type(w) == MethodType()) return StateOf(w);
    if (!install || BIO_next(w) != nullptr || !SSL_is_init_finished(ssl)) return nullptr;
    BIO* filter = BIO_new(Method());
    if (filter == nullptr) return nullptr;
    // SSL_set0_wbio gives up the connection's reference to the socket BIO;
    // the filter keeps one of its own.
    BIO_up_ref(w);
    BIO_push(filter, w);
    SSL_set0_wbio(ssl, filter);
    return StateOf(filter);
}

}  // namespace

void HoldNextWrite(const SSL* ssl) {
    if (ssl == nullptr) return;
    // The library hands out the connection as const; it is this thread's alone.
    if (Held* h = FilterOf(const_cast<SSL*>(ssl), true)) h->armed = true;
}

void ReleaseHeldWrite(const SSL* ssl) {
    if (ssl == nullptr) return;
    SSL* s = const_cast<SSL*>(ssl);
    Held* h = FilterOf(s, false);
    if (h == nullptr) return;
    h->armed = false;
    if (!h->bytes.empty()) BIO_flush(SSL_get_wbio(s));
}

}  // namespace zr::devserver
