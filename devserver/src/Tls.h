#pragma once

// The server's certificates: a certificate authority of its own (DIR/ca.pem,
// the file the application trusts) and a server certificate signed by it for
// the names the server answers to. Both are made with OpenSSL's API on first
// run and reused while they still fit.

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "Keys.h"

namespace zr::devserver {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

struct TlsMaterial {
    X509Ptr caCertificate;
    X509Ptr certificate;
    KeyPtr key;
    std::string caFile;  // path of ca.pem
};

// `names`: host names and IP addresses the certificate must cover
// (always at least 127.0.0.1 and localhost). Throws on failure.
TlsMaterial PrepareTls(const DataDir& dir, const std::vector<std::string>& names);

// Puts the certificate and key into a server context (TLS 1.2 and later).
bool ConfigureServerContext(SSL_CTX& ctx, const TlsMaterial& material);

}  // namespace zr::devserver
