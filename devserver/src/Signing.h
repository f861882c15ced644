#pragma once

// The API's request signature, checked on the request target exactly as it
// arrived: the parameter "verify=<t>-<escaped Base64 HMAC-SHA256>" comes last,
// and the HMAC covers everything before it ("?verify" / "&verify" excluded)
// followed directly by t.

#include <cstdint>
#include <string>
#include <string_view>

namespace zr::devserver {

struct SignatureCheck {
    bool ok = false;
    std::string error;  // why it was refused
};

// `now` and t are Unix seconds; a t more than `maxSkewSeconds` away is stale.
SignatureCheck VerifySignedTarget(std::string_view target, std::string_view secret, int64_t now,
                                  int64_t maxSkewSeconds = 300);

// The extension's signature header ("<t>.<nonce>.<Base64 HMAC>", see
// data/RequestSigning.h) over the method, the target before its verify
// parameter (or its transport-escaped form undone, as above) and the body.
// On success `signature` is what must be accepted only once.
struct HeaderCheck {
    bool ok = false;
    std::string error;
    std::string signature;
    int64_t t = 0;
};
HeaderCheck VerifySignatureHeader(std::string_view method, std::string_view target,
                                  std::string_view body, std::string_view header,
                                  std::string_view secret, int64_t now,
                                  int64_t maxSkewSeconds = 300);

// Standard Base64 of the HMAC-SHA256 of `message` under `key`.
std::string SignatureOf(std::string_view key, std::string_view message);

// The signature escaping: letters, digits and ( ) * - . _ ~ stay, a space is
// "+", any other byte "%" and two lower-case hex digits.
std::string EscapeSignature(std::string_view text);

// The target with the %-sequences that an HTTP client adds for characters a
// URL cannot carry raw (a space, quotes, non-ASCII bytes...) turned back into
// those characters: the form the application had when it signed, if it put
// such a character unescaped into its URL. Upper-case hex only, because the
// application's own escaping writes lower case and must stay as it is.
std::string UndoTransportEscaping(std::string_view target);

}  // namespace zr::devserver
