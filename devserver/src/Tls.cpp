/*
 * Keeps a small certificate authority and a server certificate signed by it in the data folder,
 * and applies the server's pair to an SSL context. PrepareTls reads what is on disk, reuses
 * whatever still passes its checks and makes the rest anew. A new authority forces a new server
 * certificate, since the old one carries the previous authority's signature. Reading problems
 * count as "not there" and lead to renewal, while failures in making something throw through Fail.
 */
#include "Tls.h"

#include <arpa/inet.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <functional>
#include <stdexcept>

namespace zr::devserver {

namespace {

constexpr long kCaDays = 3650;
constexpr long kServerDays = 825;
// Applies to both certificates: with 29 days left one is replaced, with 31 it is kept.
constexpr long kRenewBeforeDays = 30;

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Reports the oldest queued OpenSSL error, then empties the queue so that leftovers are not blamed
// for a later failure.
[[noreturn]] void Fail(const std::string& what) {
    const unsigned long code = ERR_get_error();
    char reason[256] = "no detail";
    if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    throw std::runtime_error("TLS set-up: " + what + " (" + reason + ")");
}

// Decides both how a name is written into the certificate and how Covers checks it, so the two
// agree. The 16 bytes hold an IPv6 address, the larger of the two kinds.
bool IsIpAddress(const std::string& name) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

KeyPtr NewKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) Fail("cannot create a key");
    return key;
}

// Runs a PEM writer on a memory buffer. The buffer belongs to the BIO, so the text is copied out
// before the BIO is freed.
std::string Pem(const std::function<int(BIO*)>& write) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) Fail("cannot write PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

// Returns nullptr for a missing or unparsable file, which the caller takes as a reason to make a
// new one. The BIO reads straight from `text`, which therefore has to outlive it. The error queue
// is cleared because a failed parse is an expected result.
X509Ptr ReadCertificate(const std::string& path) {
    const auto text = ReadFile(path);
    if (!text) return nullptr;
    BioPtr bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())));
    X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    ERR_clear_error();
    return cert;
}

KeyPtr ReadKey(const std::string& path) {
    const auto text = ReadFile(path);
    if (!text) return nullptr;
    BioPtr bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())));
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    ERR_clear_error();
    return key;
}

// The context carries both certificates because "hash" is computed from the subject's public key
// and "keyid" is taken from the issuer. The subject's key must be set before this call.
// X509_add_ext stores a copy, so the extension is freed here on success and failure alike.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) Fail("cannot make the extension " + value);
    const int ok = X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    if (ok != 1) Fail("cannot add the extension " + value);
}

// Appends to the name in place; callers pass the name held inside the certificate. The first -1
// makes OpenSSL measure the text itself.
void SetName(X509_NAME* name, const std::string& commonName) {
    if (X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("ZOZUrud devserver"), -1,
                                   -1, 0) != 1 ||
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0) != 1) {
        Fail("cannot set a certificate name");
    }
}

// Gives a certificate with version, serial number, dates and public key. The caller still adds
// names and extensions, and signs last, because the signature covers all of them.
X509Ptr NewCertificate(EVP_PKEY* subjectKey, long days) {
    X509Ptr cert(X509_new());
    // The encoded value 2 means X.509 version 3, the version that allows extensions.
    if (!cert || X509_set_version(cert.get(), 2) != 1) Fail("cannot create a certificate");
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) Fail("no random serial number");
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    if (bn == nullptr || BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) == nullptr) {
        BN_free(bn);
        Fail("cannot set the serial number");
    }
    BN_free(bn);
    // An hour back, so a slightly slow clock elsewhere still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // The longest span used, 3650 days, is 315,360,000 seconds and fits even a 32-bit long.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    if (X509_set_pubkey(cert.get(), subjectKey) != 1) Fail("cannot set the public key");
    return cert;
}

// True when the certificate ends later than `days` from now. X509_cmp_time returns 0 for a date it
// cannot read, which counts as not valid and leads to renewal.
bool ValidFor(X509* cert, long days) {
    const time_t later = time(nullptr) + days * 24 * 3600;
    time_t laterCopy = later;
    return X509_cmp_time(X509_get0_notAfter(cert), &laterCopy) > 0;
}

// Every name must be in the certificate; extra names in it do no harm. The checks return 0 for a
// mismatch and a negative value for an error, so only 1 counts.
bool Covers(X509* cert, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const int r = IsIpAddress(name)
                          ? X509_check_ip_asc(cert, name.c_str(), 0)
                          : X509_check_host(cert, name.c_str(), name.size(), 0, nullptr);
        if (r != 1) return false;
    }
    return true;
}

bool KeyMatches(X509* cert, EVP_PKEY* key) {
    return X509_check_private_key(cert, key) == 1;
}

// Checks the signature only, not dates or names. A mismatch is an ordinary answer here, so its
// error is cleared.
bool SignedBy(X509* cert, X509* ca) {
    EVP_PKEY* caKey = X509_get0_pubkey(ca);
    const bool ok = caKey != nullptr && X509_verify(cert, caKey) == 1;
    ERR_clear_error();
    return ok;
}

}  // namespace

// `names` must not be empty, as the first one becomes the server certificate's common name.
TlsMaterial PrepareTls(const DataDir& dir, const std::vector<std::string>& names) {
    TlsMaterial m;
    m.caFile = dir.File("ca.pem");
    const std::string caKeyFile = dir.File("ca-key.pem");
    const std::string certFile = dir.File("server.pem");
    const std::string keyFile = dir.File("server-key.pem");

    X509Ptr ca = ReadCertificate(m.caFile);
    KeyPtr caKey = ReadKey(caKeyFile);
    bool newCa = false;
    // The null tests come first, because the later checks dereference both pointers.
    if (!ca || !caKey || !KeyMatches(ca.get(), caKey.get()) ||
        !ValidFor(ca.get(), kRenewBeforeDays)) {
        caKey = NewKey();
        ca = NewCertificate(caKey.get(), kCaDays);
        // A name of its own per data folder, so two development authorities never clash.
        SetName(X509_get_subject_name(ca.get()), "ZOZUrud devserver CA " + RandomText(6));
        // Issuer equals subject, which makes the authority self-signed. The name is copied, so the
        // subject has to be complete by now.
        X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
        // pathlen:0 lets this authority sign server certificates but no further authority.
        AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
        if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0) Fail("cannot sign the authority");
        // The null cipher writes the key unencrypted, hence mode 0600. Should the process stop
        // between this write and the next, the next start finds an incomplete or mismatched pair
        // and makes a new authority.
        WriteFileAtomically(caKeyFile, Pem([&](BIO* b) {
                                return PEM_write_bio_PrivateKey(b, caKey.get(), nullptr, nullptr, 0,
                                                                nullptr, nullptr);
                            }),
                            0600);
        WriteFileAtomically(m.caFile, Pem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); }),
                            0644);
        newCa = true;
    }

    X509Ptr cert = newCa ? nullptr : ReadCertificate(certFile);
    KeyPtr key = newCa ? nullptr : ReadKey(keyFile);
    // Asking for a name the certificate lacks also ends its reuse, so a changed `names` takes
    // effect at the next start.
    if (!cert || !key || !KeyMatches(cert.get(), key.get()) || !SignedBy(cert.get(), ca.get()) ||
        !ValidFor(cert.get(), kRenewBeforeDays) || !Covers(cert.get(), names)) {
        key = NewKey();
        cert = NewCertificate(key.get(), kServerDays);
        SetName(X509_get_subject_name(cert.get()), names.front());
        X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
        std::string altNames;
        for (const std::string& name : names) {
            if (!altNames.empty()) altNames += ',';
            altNames += (IsIpAddress(name) ? "IP:" : "DNS:") + name;
        }
        AddExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), ca.get(), NID_subject_alt_name, altNames);
        AddExtension(cert.get(), ca.get(), NID_subject_key_identifier, "hash");
        // Copies the authority's subject key identifier, so the authority must have that extension
        // already.
        AddExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
        if (X509_sign(cert.get(), caKey.get(), EVP_sha256()) == 0)
            Fail("cannot sign the certificate");
        WriteFileAtomically(keyFile, Pem([&](BIO* b) {
                                return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0,
                                                                nullptr, nullptr);
                            }),
                            0600);
        WriteFileAtomically(certFile,
                            Pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); }), 0644);
    }
    m.caCertificate = std::move(ca);
    m.certificate = std::move(cert);
    m.key = std::move(key);
    return m;
}

// False at the first step that fails, leaving the context partly configured. The cipher list
// governs TLS 1.2 only, and a P-256 key from NewKey can use just its ECDSA suites there.
bool ConfigureServerContext(SSL_CTX& ctx, const TlsMaterial& material) {
    // The common modern server profile: TLS 1.3, and TLS 1.2 with forward
    // secrecy and authenticated encryption only (no CBC, no SHA-1 MACs).
    static constexpr const char* kTls12Suites =
        "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
        "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
        "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
    SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    return SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1 &&
           SSL_CTX_set_cipher_list(&ctx, kTls12Suites) == 1 &&
           SSL_CTX_use_certificate(&ctx, material.certificate.get()) == 1 &&
           SSL_CTX_use_PrivateKey(&ctx, material.key.get()) == 1 &&
           SSL_CTX_check_private_key(&ctx) == 1;
}

}  // namespace zr::devserver
