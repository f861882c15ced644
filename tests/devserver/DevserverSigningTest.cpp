// The request signature as the server checks it, against the application's
// own signing code.

#include <ctime>

#include "DevserverFixture.h"

namespace zr::test {
namespace {

// Drives the server's signature check from outside: the tests take a target from server_->Signed,
// send it as it is or altered, and read the verdict from the status. A 401 means the check refused
// the request, while 200, 400 or 404 mean it passed and the request was judged further. Signed
// also takes a time as second argument, which lets the tests make signatures that are too old or
// too far ahead. Each alteration comes after signing, since signing afterwards would simply cover
// it.
class DevserverSigning : public DevserverTest {};

// Whole seconds, the unit of the time that Signed takes, so Now() - 200 is a signature made 200
// seconds ago.
int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

TEST_F(DevserverSigning, AcceptsSignedTargetsWithEscapedGradeAndTransportEscapedSpaces) {
    // The grade "VI A" is escaped by the application ("VI+A") and signed so.
    const std::string escapedGrade =
        server_->Signed("/lrs?verb=COMPLETED&user_id=1&board_name=Lotus&grade_name=VI+A");
    // The board is put into the URL as it is; its space reaches the server as
    // %20, written by the HTTP client after the signature was made.
    std::string transported =
        server_->Signed("/lrs?verb=COMPLETED&user_id=1&board_name=Sunrise Board&grade_name=VI");
    // The signature was made over the raw space, so the server must get the same result from
    // "%20". 13 is the length of "Sunrise Board".
    transported.replace(transported.find("Sunrise Board"), 13, "Sunrise%20Board");
    std::string upperHex = server_->Signed("/lrs?verb=COMPLETED&user_id=1");
    // This target has no escapes of its own, so each "%" found belongs to the added parameter. p +
    // 2 is the second hex digit: "%2b" becomes "%2B", and a decimal digit stays as it is.
    for (size_t p = upperHex.find('%'); p != std::string::npos; p = upperHex.find('%', p + 1)) {
        upperHex[p + 2] = static_cast<char>(std::toupper(upperHex[p + 2]));
    }
    const std::pair<const char*, std::string> cases[] = {
        {"grade with a space, escaped", escapedGrade},
        {"board space escaped in transport", transported},
        {"signature escapes in upper case", upperHex},
        {"200 seconds old", server_->Signed("/lrs?user_id=1", Now() - 200)},
        {"200 seconds ahead", server_->Signed("/lrs?user_id=1", Now() + 200)},
    };
    for (const auto& [what, target] : cases) {
        auto r = client_->Get(target.c_str());
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->status, 200) << what << ": " << r->body;
        EXPECT_EQ(JsonMember(r->body, "message"), "Records Found") << what;
    }
    // A path without a query gets the parameter after "?".
    auto chapter = GetSigned("/chapter/fractions-basics");
    ASSERT_TRUE(chapter);
    // A refused signature would give 401, so 400 proves that the check was passed.
    EXPECT_EQ(chapter->status, 400) << "past the signature, the language is missing";
}

TEST_F(DevserverSigning, EveryChangedCharacterOfPathOrQueryIsRefused) {
    const std::string pathAndQuery =
        "/feed/learning?disableConcepts=true&boardId=Sunrise%20Board&gradeId=VI&schoolId=1&"
        "language=en&platform=web";
    const std::string target = server_->Signed(pathAndQuery);
    // The unchanged target must pass first, or the 401s below would prove nothing about the
    // changed character.
    ASSERT_EQ(client_->Get(target.c_str())->status, 200);
    // From 1: a target must begin with "/".
    for (size_t i = 1; i < pathAndQuery.size(); ++i) {
        // A fresh copy each time keeps it to one changed character. Signed adds its parameter at
        // the end, so index i means the same place in both strings.
        std::string changed = target;
        // An "a" becomes "b" and anything else becomes "a", so the character really differs at
        // every index.
        changed[i] = changed[i] == 'a' ? 'b' : 'a';
        auto r = client_->Get(changed.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401) << "changed at " << i << ": " << changed;
        EXPECT_FALSE(JsonMember(r->body, "error").empty());
    }
}

TEST_F(DevserverSigning, MissingMalformedWrongOrStaleParametersAreRefused) {
    const std::string good = server_->Signed("/lrs?user_id=1");
    // Takes the parameter apart: 7 is the length of "verify=", the time runs up to the next "-",
    // and the signature is the rest, still escaped. From "verify=1700-ab%2b" come "1700" and
    // "ab%2b".
    const size_t at = good.find("verify=") + 7;
    const std::string t = good.substr(at, good.find('-', at) - at);
    const std::string sig = good.substr(good.find('-', at) + 1);
    std::string flipped = good;
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    // Most cases join the valid time or signature to one faulty part. "Another second" keeps the
    // signature but adds 1 to the time, which shows that the time is signed too. "Unknown path"
    // turns "/lrs" into "/xyz" after signing and expects 401, not 404: the signature is judged
    // before the path is looked up.
    const std::pair<const char*, std::string> cases[] = {
        {"no parameter", "/lrs?user_id=1"},
        {"empty value", "/lrs?user_id=1&verify="},
        {"no time", "/lrs?user_id=1&verify=-" + sig},
        {"no signature", "/lrs?user_id=1&verify=" + t + "-"},
        {"time not a number", "/lrs?user_id=1&verify=12x4-" + sig},
        {"bad escape", "/lrs?user_id=1&verify=" + t + "-abc%2"},
        {"escape of another character", "/lrs?user_id=1&verify=" + t + "-" + sig + "%41"},
        {"raw plus", "/lrs?user_id=1&verify=" + t + "-ab+c"},
        {"a parameter after it", good + "&extra=1"},
        {"one character of the signature", flipped},
        {"another second",
         "/lrs?user_id=1&verify=" + std::to_string(std::stoll(t) + 1) + "-" + sig},
        {"stale", server_->Signed("/lrs?user_id=1", Now() - 400)},
        {"from the future", server_->Signed("/lrs?user_id=1", Now() + 400)},
        {"unknown path", server_->Signed("/lrs?user_id=1").replace(1, 3, "xyz")},
    };
    for (const auto& [what, target] : cases) {
        auto r = client_->Get(target.c_str());
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->status, 401) << what << ": " << target;
        EXPECT_FALSE(JsonMember(r->body, "error").empty()) << what;
    }
    // A signed request to a path that does not exist, correctly signed, is not found.
    EXPECT_EQ(client_->Get(server_->Signed("/xyz?user_id=1").c_str())->status, 404);
}

TEST_F(DevserverSigning, PostBodiesAreNotPartOfTheSignatureButTheTargetIs) {
    const std::string body = "{\"user_mobile\":\"9000099999\",\"country_code\":\"+91\"}";
    // All three requests carry the same body and Authorization header, so the 401s below can come
    // only from the target: one has no signature, the other one that is 301 seconds old.
    EXPECT_EQ(PostSigned("/user", body, {{"Authorization", "1"}})->status, 200);
    EXPECT_EQ(client_->Post("/user", {{"Authorization", "1"}}, body, "application/json")->status,
              401);
    EXPECT_EQ(client_
                  ->Post(server_->Signed("/user", Now() - 301).c_str(), {{"Authorization", "1"}},
                         body, "application/json")
                  ->status,
              401);
}

}  // namespace
}  // namespace zr::test
