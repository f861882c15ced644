#include <gtest/gtest.h>

#include "data/RequestSigning.h"
#include "support/VirtualScheduler.h"

using namespace zr;

namespace {

constexpr const char* kSecret = "Test-Secret-19chars";
constexpr int64_t kSecond = 1700000000;

}  // namespace

TEST(Signing, EscapeURLKeepsOnlyTheUnreservedSet) {
    const std::pair<const char*, const char*> cases[] = {
        {"VI B", "VI+B"},
        {"+/=", "%2b%2f%3d"},
        {"azAZ09()*-._~", "azAZ09()*-._~"},
        {"a&b?c%d!", "a%26b%3fc%25d%21"},
        {"\xc3\xa9", "%c3%a9"},  // UTF-8 bytes, lower-case hexadecimal
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EscapeURL(in), out) << in;
}

// The expected values are HMAC-SHA256 in Base64 computed outside this code
// base (openssl dgst -sha256 -hmac) over the path and query followed by the
// second, then escaped.
TEST(Signing, SignatureMatchesAnIndependentComputation) {
    EXPECT_EQ(getVerifyParam("/insert-records", kSecret, kSecond),
              "?verify=1700000000-mTw5VEbValAs0%2b6BJJg25DIOzxCqobyUS4NLi4dJ3U0%3d");
    // With a query the parameter follows an ampersand; the grade was escaped
    // before signing, and the signature covers it as escaped.
    EXPECT_EQ(getVerifyParam("/lrs?verb=COMPLETED&user_id=u-42&board_name=CBSE&grade_name=VI+B",
                             kSecret, kSecond),
              "&verify=1700000000-K%2fyPF1v69Fzfd33J5kPgD0QL1DAc6gmSZ4jS8dHrNYI%3d");
}

TEST(Signing, UrlWithTokenSignsPathAndQueryAtTheWholeSecond) {
    // 999 ms into the second still signs that second.
    test::VirtualScheduler clock(kSecond * 1000 + 999);
    const std::string a =
        getUrlWithToken("https://api.test/insert-records", "https://api.test", kSecret, clock);
    EXPECT_EQ(a,
              "https://api.test/insert-records"
              "?verify=1700000000-mTw5VEbValAs0%2b6BJJg25DIOzxCqobyUS4NLi4dJ3U0%3d");

    // Another host, the same request and second: the same parameter.
    const std::string b = getUrlWithToken("https://other.example:8443/insert-records",
                                          "https://other.example:8443", kSecret, clock);
    EXPECT_EQ(b.substr(b.find('?')), a.substr(a.find('?')));

    clock.Advance(1);
    EXPECT_NE(
        getUrlWithToken("https://api.test/insert-records", "https://api.test", kSecret, clock), a);
}
