/*
 * Puts the signature check in front of request handlers and writes the server's output lines. Both
 * forms of Signed call CheckSignature and run the wrapped handler only when it returns true;
 * otherwise the 401 it filled in is the answer.
 */
#include "Context.h"

#include <cstdio>

#include "Signing.h"
#include "data/RequestSigning.h"

namespace zr::devserver {

void Output::Line(std::string_view text) {
    // Held over text and newline, so lines from two threads cannot interleave.
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // A piped stdout is block-buffered; without the flush a reading program would wait for the
    // line.
    std::fflush(stdout);
}

void LogWarning(std::string_view text) {
    const std::string line = "warning: " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool CheckSignature(const Context& context, const Request& req, Response& res) {
    const int64_t now = context.now();
    const SignatureCheck check =
        VerifySignedTarget(req.target, context.secrets.request_signing_secret, now);
    if (!check.ok) {
        SendError(res, 401, check.error);
        return false;
    }
    // Returns before `auth` is used, which must be set outside compat mode.
    if (context.compat) return true;
    const HeaderCheck header = VerifySignatureHeader(
        req.method, req.target, req.body, req.get_header_value(kRequestSignatureHeader),
        context.secrets.request_signing_secret, now);
    if (!header.ok) {
        SendError(res, 401, header.error);
        return false;
    }
    // Remembered for as long as its time stamp could still be accepted.
    if (!context.auth->FirstUse(header.signature, header.t + 301, now)) {
        // Recording comes last, so a request that failed an earlier check uses up no signature.
        SendError(res, 401, "this signature was accepted before (sign every request anew)");
        return false;
    }
    return true;
}

Handler Signed(const Context& context, Handler handler) {
    // The context is captured by reference and must outlive the handler.
    return [&context, handler = std::move(handler)](const Request& req,
                                                    Response& res) {
        if (CheckSignature(context, req, res)) handler(req, res);
    };
}

DeferredHandler Signed(const Context& context, DeferredHandler handler) {
    return [&context, handler = std::move(handler)](const Request& req, Reply reply) {
        // Holds only a refusal; an accepted request's handler gets `reply` and answers through it,
        // possibly later.
        Response res;
        if (!CheckSignature(context, req, res)) return reply(std::move(res));
        handler(req, std::move(reply));
    };
}

}  // namespace zr::devserver
