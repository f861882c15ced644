#pragma once

// What the accounts extension keeps between requests: the one-time codes with
// their wrong attempts and locks, the code requests the limits count, the
// login codes the school issued, the students' tokens (hashed) and the
// request signatures already accepted. Every rule that spans requests is
// decided by one call here, so that a store shared by several processes can
// decide it in its database. Every call may be made from any thread, with no
// lock of the caller held.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zr::devserver {

class Database;

struct CodeRules {
    int64_t lifetimeSeconds = 300;  // a code is good this long after it was sent
    int wrongBeforeLock = 5;        // wrong codes that lock the number
    int64_t lockSeconds = 900;
    int64_t windowSeconds = 600;  // the code-request limits count over this window
    int perNumber = 5;
    int overall = 200;  // every number together
};

enum class CodeRequest { Taken, NumberLimit, OverallLimit, Locked };

enum class CodeVerdict {
    Accepted,
    Wrong,   // counted; the last one allowed locks the number
    NoCode,  // never sent, already used, or replaced by a newer one
    Expired,
    Locked,
};

// What is kept of a number's code, and the verdict on a code entered for
// it: `state` becomes what is to be kept afterwards. Shared by the stores.
struct CodeState {
    std::string hash;
    int64_t issuedAt = 0;
    bool used = false;
    int64_t wrong = 0;
    int64_t lockedUntil = 0;
};
CodeVerdict JudgeCode(CodeState& state, std::string_view codeHash, int64_t now,
                      const CodeRules& rules);

class AuthStore {
  public:
    virtual ~AuthStore() = default;

    // Records a code request for `number` and keeps `codeHash` as its one
    // valid code, unless a limit or a lock refuses it (then nothing changes).
    virtual CodeRequest TakeCodeRequest(std::string_view number, std::string_view codeHash,
                                        int64_t now, const CodeRules& rules) = 0;
    // Checks a code entered for `number`: an accepted code is used up, a wrong
    // one counted. A lock whose time has passed is lifted here.
    virtual CodeVerdict UseCode(std::string_view number, std::string_view codeHash, int64_t now,
                                const CodeRules& rules) = 0;

    virtual void IssueLoginCode(std::string_view code, int64_t schoolId, int64_t now) = 0;
    virtual bool LoginCodeIssued(std::string_view code) = 0;

    // Tokens by their hash; a revoked one names nobody.
    virtual void AddToken(std::string_view tokenHash, int64_t userId, int64_t now) = 0;
    virtual std::optional<int64_t> TokenUser(std::string_view tokenHash) = 0;
    virtual void RevokeToken(std::string_view tokenHash, int64_t now) = 0;

    // True the first time `signature` is offered; it is remembered until
    // `expiresAt`, after which its time stamp is refused anyway.
    virtual bool FirstUse(std::string_view signature, int64_t expiresAt, int64_t now) = 0;
};

// The tables in the server's SQLite file, under its mutex.
std::unique_ptr<AuthStore> OpenSqliteAuthStore(Database& db);

}  // namespace zr::devserver
