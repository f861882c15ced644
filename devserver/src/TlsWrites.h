#pragma once

// One TCP write per answer. The library writes an answer's head and its body
// with two TLS writes, so the peer gets two segments and wakes twice, and the
// server makes two write calls. A filter under the connection's TLS layer can
// hold the record of the head and send it together with the body's first one.

#include <openssl/ssl.h>

namespace zr::devserver {

// For an answer whose body is written right after its head: holds the next
// record written on the connection and sends it with the one that follows.
// Installs the filter on the connection the first time. Harmless to call on
// an answer without a body only if ReleaseHeldWrite follows its writes.
void HoldNextWrite(const SSL* ssl);

// Sends whatever is still held (an answer that ended after its head).
void ReleaseHeldWrite(const SSL* ssl);

}  // namespace zr::devserver
