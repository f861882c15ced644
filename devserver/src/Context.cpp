#include "Context.h"

#include <cstdio>

#include "Signing.h"

namespace zr::devserver {

void Output::Line(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void LogWarning(std::string_view text) {
    const std::string line = "warning: " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool CheckSignature(const Context& context, const Request& req, Response& res) {
    const SignatureCheck check =
        VerifySignedTarget(req.target, context.secrets.request_signing_secret, context.now());
    if (!check.ok) SendError(res, 401, check.error);
    return check.ok;
}

Handler Signed(const Context& context, Handler handler) {
    return [&context, handler = std::move(handler)](const Request& req,
                                                    Response& res) {
        if (CheckSignature(context, req, res)) handler(req, res);
    };
}

DeferredHandler Signed(const Context& context, DeferredHandler handler) {
    return [&context, handler = std::move(handler)](const Request& req, Reply reply) {
        Response res;
        if (!CheckSignature(context, req, res)) return reply(std::move(res));
        handler(req, std::move(reply));
    };
}

}  // namespace zr::devserver
