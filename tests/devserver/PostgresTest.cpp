// The PostgreSQL store as a school with several processes meets it: two
// processes on one database, alone and behind nginx, agree on everything;
// limits hold across both; nothing acknowledged is lost when one is killed;
// and a school's SQLite data is copied over whole.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <latch>
#include <thread>
#include <fstream>
#include <sstream>

#include "DevserverStorage.h"
#include "NginxProcess.h"
#include "Server.h"
#include "data/records/MainUserData.h"

namespace zr::test {
namespace {

namespace fs = std::filesystem;

// The other process of a school: the same data folder (secrets, certificate)
// and the same database. Only this one logs its requests.
std::unique_ptr<DevserverProcess> SecondProcess(const DevserverProcess& first,
                                                std::vector<std::string> args = {}) {
    // The caller's extra arguments come first and the fixed ones after them. The request lines
    // that --log adds are what the insert test later counts to learn this process's share.
    args.insert(args.end(), {"--compat", "--database", first.Database(), "--log"});
    return std::make_unique<DevserverProcess>(first.DataDir(), std::move(args));
}

// Returns the raw body, so that two answers can be compared byte for byte. A failed request
// becomes the text "failed", which equals another failure, so a reference answer should first be
// checked for its content.
std::string Leaderboard(TestClient& client, const std::string& userId) {
    auto r = client.Post("/leaderboardapp",
                         "{\"board_id\":\"Sunrise Board\",\"grade_id\":\"VI\","
                         "\"numberOfRecords\":\"20\",\"school_id\":\"1\",\"user_id\":\"" +
                             userId + "\"}",
                         "application/json");
    return r && r->status == 200 ? r->body : "failed";
}

// The signer and the client may belong to different processes: a path signed by the first is
// accepted by the second, since both use the secrets of one data folder.
std::string History(const DevserverProcess& signer, TestClient& client, const std::string& id) {
    auto r = client.Get(signer.Signed("/lrs?verb=COMPLETED&user_id=" + id));
    return r && r->status == 200 ? r->body : "failed";
}

// A failed request or an unreadable record marks the test as failed and gives an empty record, so
// the caller goes on. EXPECT is used because googletest's ASSERT macros cannot stand in a function
// that returns a value.
MainUserData::Root Record(const DevserverProcess& signer, TestClient& client,
                          const std::string& mobile) {
    auto r = client.Post(signer.Signed("/user"), {{"Authorization", "1"}},
                         "{\"user_mobile\":\"" + mobile + "\"}", "application/json");
    EXPECT_TRUE(r && r->status == 200);
    auto record = FromJson<MainUserData::Root>(r ? r->body : "");
    EXPECT_TRUE(record) << record.error();
    return record ? *record : MainUserData::Root{};
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Both behind nginx's port, which they name to the application.
class PostgresTwoProcesses : public ::testing::Test {
  protected:
    // The public address names nginx's port although no nginx runs yet; a test starts it later on
    // that same port. A failed ASSERT here keeps the test body from running, so the tests can rely
    // on both processes being there.
    void SetUp() override {
        ASSERT_FALSE(TestPostgresCluster().empty()) << "runs on the PostgreSQL test cluster";
        const std::vector<std::string> front = {"--public-address",
                                                "https://localhost:" + std::to_string(nginxPort_)};
        auto args = front;
        args.insert(args.end(), kOriginalProtocol.begin(), kOriginalProtocol.end());
        first_ = std::make_unique<DevserverProcess>("", args);
        ASSERT_TRUE(first_->Ready());
        second_ = SecondProcess(*first_, front);
        ASSERT_TRUE(second_->Ready());
    }
    // Chosen when the fixture is constructed, before SetUp puts it into the arguments of both
    // processes.
    const int nginxPort_ = FreePort();
    std::unique_ptr<DevserverProcess> first_;
    // Declared after first_ and so destroyed before it, since it works on the first one's data
    // folder and database.
    std::unique_ptr<DevserverProcess> second_;
};

// The student is made at the first process and the statements are sent to the second, so whatever
// the first then reports about them has to come from the shared database.
TEST_F(PostgresTwoProcesses, SignInThroughOnePlayThroughTheOtherAndBothAgree) {
    const std::string id = NewStudent(*first_, "9300000001");
    ASSERT_FALSE(id.empty());
    auto a = first_->Client();
    auto b = second_->Client();
    for (const auto& [topic, stamp] : {std::pair{"what-is-a-fraction", "08-03-2024 10:00:00"},
                                       std::pair{"comparing-fractions", "08-03-2024 10:05:00"}}) {
        auto r = b->Post(second_->Signed("/insert-records"),
                         ToJson(IslandStatement(id, topic, 80, stamp)), "application/json");
        ASSERT_TRUE(r && r->status == 200) << (r ? r->body : r.error());
    }
    // The first process learns of the statements from the store alone.
    const auto viaFirst = Record(*first_, *a, "9300000001");
    // Two topics with 80 each make 160, and since both belong to one subject the record lists a
    // single subject.
    EXPECT_EQ(viaFirst.learning_currency, 160);
    ASSERT_EQ(viaFirst.subjectDetails.size(), 1u);
    EXPECT_EQ(ToJson(viaFirst.subjectDetails), ToJson(Record(*first_, *b, "9300000001").subjectDetails));

    // Must take nginxPort_ and not a free port of its own, because both processes have already
    // written or announced that port as their public address.
    NginxProcess nginx(first_->DataDir(), {first_->HttpsPort(), second_->HttpsPort()}, nginxPort_);
    ASSERT_TRUE(nginx.Ready());
    // The application is sent to nginx, and the certificate it trusts is the one nginx shows.
    const auto config = Config::Load(first_->DataDir() + "/zozurud.json");
    ASSERT_TRUE(config) << config.error();
    const std::string origin = "https://localhost:" + std::to_string(nginxPort_);
    EXPECT_EQ(config->api_base_url, origin);
    EXPECT_EQ(config->leaderboard_url, origin + "/leaderboardapp");
    EXPECT_EQ(config->content_assets_base_url, origin + "/assets/");
    // Built from the configuration's own CA file and not with nginx.Client(), so that the
    // connection succeeds only if the application's settings really fit the certificate nginx
    // presents.
    auto front = std::make_unique<TestClient>(nginxPort_, config->tls_ca_file);
    // The answers of the first process are the reference for the comparisons below. They are
    // checked for a rank and for two completed statements first, so that two equal failures cannot
    // pass as agreement.
    const std::string board = Leaderboard(*a, id);
    EXPECT_NE(board.find("\"userRank\""), std::string::npos) << board;
    const std::string history = History(*first_, *a, id);
    EXPECT_EQ(Count(history, "\"verb\":\"COMPLETED\""), 2u) << history;
    // Asked twice through nginx, so that each process answers once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Leaderboard(*b, id), board);
        EXPECT_EQ(Leaderboard(*front, id), board);
        EXPECT_EQ(History(*first_, *b, id), history);
        EXPECT_EQ(History(*first_, *front, id), history);
    }

    // One more round through the second: the first ranks it at once, though
    // nothing asked it for the student's record in between.
    auto r = b->Post(second_->Signed("/insert-records"),
                     ToJson(IslandStatement(id, "what-is-a-fraction", 90, "08-03-2024 10:10:00")),
                     "application/json");
    ASSERT_TRUE(r && r->status == 200);
    const std::string later = Leaderboard(*a, id);
    EXPECT_NE(later, board) << "the time played grew";
    // The inequality alone would accept any change; equality with the second process, which took
    // the statement, shows that the first ranks with the same data.
    EXPECT_EQ(Leaderboard(*b, id), later);
}

// Five requests for one number are allowed and further ones get 429. A count kept by each process
// would not show this: of the five, each process sees two directly and one of them a third through
// nginx, so neither would have reached five by itself.
TEST_F(PostgresTwoProcesses, TheCodeRequestLimitHoldsAcrossBoth) {
    NginxProcess nginx(first_->DataDir(), {first_->HttpsPort(), second_->HttpsPort()}, nginxPort_);
    ASSERT_TRUE(nginx.Ready());
    auto a = first_->Client();
    auto b = second_->Client();
    auto front = nginx.Client();
    // A request without any reply gives -1, which matches neither 200 nor 429 and so fails either
    // check.
    const auto ask = [](TestClient& c) {
        auto r = c.Post("/send/otp-to-verify-mobile",
                        "{\"user_mobile\":\"9300000002\",\"country_code\":\"+91\"}",
                        "application/json");
        return r ? r->status : -1;
    };
    TestClient* order[] = {a.get(), b.get(), front.get(), a.get(), b.get()};
    for (TestClient* c : order) EXPECT_EQ(ask(*c), 200);
    // Each way in is tried again, so the refusal has to hold at both processes and through nginx.
    for (TestClient* c : {a.get(), b.get(), front.get()}) EXPECT_EQ(ask(*c), 429);
}

TEST_F(PostgresTwoProcesses, EveryAcknowledgedInsertThroughNginxIsStoredAlsoWhenOneIsKilled) {
    NginxProcess nginx(first_->DataDir(), {first_->HttpsPort(), second_->HttpsPort()}, nginxPort_);
    ASSERT_TRUE(nginx.Ready());
    std::vector<std::string> users;
    // Starting at 10 keeps the last part two digits long, so the numbers run from 9310000010 to
    // 9310000019, ten digits each.
    for (int i = 0; i < 10; ++i) users.push_back(NewStudent(*first_, "93100000" + std::to_string(10 + i)));
    // Gives a new client on each call. It holds a reference to nginx, which is declared before the
    // inserters and therefore outlives them.
    const auto viaNginx = [&nginx] {
        auto c = nginx.Client();
        return c;
    };
    {
        // 200 times 20 makes the 4000 acknowledged statements expected below. The block ends these
        // inserters before the second round starts.
        Inserters inserters(*first_, users, 200, 20, "spread", viaNginx);
        inserters.Wait();
        const auto sent = inserters.Acknowledged();
        size_t count = 0;
        for (const auto& [user, stamps] : sent) count += stamps.size();
        EXPECT_EQ(count, 4000u);
        // Asked at both processes, since a statement taken by one must also be found through the
        // other.
        EXPECT_EQ(Missing(*first_, sent), 0u);
        EXPECT_EQ(Missing(*second_, sent), 0u);
    }
    // Both processes took inserts.
    const size_t bySecond = Count(ReadAll(first_->DataDir() + "/stderr.log"), "POST /insert-records 200");
    // The second process alone logs its requests, so the count is its share of the 4000. An even
    // split would be about 2000; the bounds ask that each process took more than a quarter, and a
    // proxy that used a single backend would give 0 or 4000.
    EXPECT_GT(bySecond, 1000u);
    EXPECT_LT(bySecond, 3000u);

    // The second one killed while the inserts go on: what was acknowledged
    // (by it, or by the first when nginx passed a request on) is kept, and
    // the first serves on.
    Inserters inserters(*first_, users, 16, 100000, "kill", viaNginx);
    // Adds up the acknowledged statements of every user at this moment, while the inserters may
    // still be running; 16 times 100000 is far more than the waits below need, so the work does
    // not run out before the kill.
    const auto acknowledged = [&] {
        size_t n = 0;
        for (const auto& [user, stamps] : inserters.Acknowledged()) n += stamps.size();
        return n;
    };
    // Waits for 200 acknowledged statements, at most 2000 times 5 ms or ten seconds, so that the
    // kill falls into the middle of the work.
    for (int i = 0; i < 2000 && acknowledged() < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the process gets no chance to finish or write out anything it
    // still holds.
    second_->Stop(SIGKILL);
    // Counted after the kill, so that the next 200 show progress made without the second process.
    const size_t before = acknowledged();
    for (int i = 0; i < 2000 && acknowledged() < before + 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    inserters.Join();
    // Taken again after the join, so that the check covers what was acknowledged up to the very
    // end and not just up to the last wait.
    const auto sent = inserters.Acknowledged();
    size_t count = 0;
    for (const auto& [user, stamps] : sent) count += stamps.size();
    EXPECT_GE(count, before + 200) << "the inserts went on through the first process";
    EXPECT_EQ(Missing(*first_, sent), 0u) << "of " << count;
    // nginx still has both backends in its configuration; an answer equal to the first one's shows
    // that it gets past the dead one.
    EXPECT_EQ(Leaderboard(*first_->Client(), users[0]), Leaderboard(*nginx.Client(), users[0]));
}

// The accounts extension on two processes: a code sent by one is used at the
// other once, the token made there works at both until it is given back, and
// a signed request accepted by one is refused by the other.
TEST(PostgresAccounts, CodesTokensAndSignaturesHoldAcrossTwoProcesses) {
    // Unlike the fixture above, neither process is given --compat here, and the requests carry the
    // extension's headers.
    ASSERT_FALSE(TestPostgresCluster().empty()) << "runs on the PostgreSQL test cluster";
    DevserverProcess first;
    ASSERT_TRUE(first.Ready());
    DevserverProcess second(first.DataDir(), {"--database", first.Database()});
    ASSERT_TRUE(second.Ready());
    auto a = first.Client();
    auto b = second.Client();
    const std::string mobile = "9300000007";
    auto sent = a->Post("/send/otp-to-verify-mobile",
                        "{\"user_mobile\":\"" + mobile + "\",\"country_code\":\"+91\"}",
                        "application/json");
    ASSERT_TRUE(sent && sent->status == 200);
    const auto line = first.TakeLine("otp " + mobile + " ");
    ASSERT_TRUE(line);
    // The code is what follows the last space of the line: "otp 9300000007 1234" would give
    // "1234".
    const std::string code = line->substr(line->rfind(' ') + 1);
    const std::string signIn = "{\"user_mobile\":\"" + mobile +
                               "\",\"country_code\":\"+91\",\"otp\":\"" + code + "\"}";
    // Signs the path first and then makes the extension's headers from that signed target, the
    // body and the token. The same target and body must be sent, since the headers were made for
    // them. An empty token stands for a request before sign-in.
    const auto post = [](const DevserverProcess& server, TestClient& client, const std::string& path,
                         const std::string& body, const std::string& token) {
        const std::string target = server.Signed(path);
        TestHeaders headers = server.Extension("POST", target, body, token);
        headers.emplace_back("Authorization", "1");
        return client.Post(target, headers, body, "application/json");
    };
    auto user = post(second, *b, "/user", signIn, "");
    ASSERT_TRUE(user && user->status == 200) << (user ? user->body : user.error());
    const std::string token = JsonMember(user->body, "user_token");
    const std::string id = JsonMember(user->body, "id");
    ASSERT_FALSE(token.empty());
    // The same body as before but with fresh signatures, so the refusal concerns the used code and
    // not a repeated request.
    auto again = post(first, *a, "/user", signIn, "");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 401) << "the code was used at the other process";

    // The token of one process at the other; the same signed request once only.
    const std::string statement =
        ToJson(IslandStatement(id, "what-is-a-fraction", 70, "08-03-2024 11:00:00"));
    // Built once by hand and not through `post`, which would sign anew: the replay below needs
    // exactly the same target, headers and body.
    const std::string target = first.Signed("/insert-records");
    const TestHeaders headers = first.Extension("POST", target, statement, token);
    auto stored = a->Post(target, headers, statement, "application/json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200) << stored->body;
    // The first process accepted this request, so its signature is valid. The second has not met
    // it before and can refuse it only by what the two share.
    auto replayed = b->Post(target, headers, statement, "application/json");
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->status, 401) << replayed->body;

    auto out = post(first, *a, "/user/sign-out", "{}", token);
    ASSERT_TRUE(out && out->status == 200) << (out ? out->body : out.error());
    // Signed anew and with a body not sent before, so that the 401 comes from the token given back
    // and not from a repeat.
    auto after = post(second, *b, "/user", "{\"user_mobile\":\"" + mobile + "\"}", token);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 401) << "the token was given back at the other process";
}

// The rows of a table, in id order, as one text: for comparing two stores.
std::string SqliteRows(sqlite3* db, const std::string& table, const std::string& order) {
    // Columns are separated by tabs and each row ends with a newline, as in COPY's text form, so
    // the result can be compared directly with PostgresRows. The table and order names go into the
    // SQL as they are and must be plain names.
    sqlite3_stmt* q = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY " + order).c_str(), -1, &q,
                           nullptr) != SQLITE_OK) {
        return "unreadable";
    }
    const int columns = sqlite3_column_count(q);
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            // As COPY writes it.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, i));
            // A null is written as \N, without quotes. A backslash inside a value is doubled
            // below, so a value that really holds the two characters \N comes out as \\N and stays
            // distinct.
            if (text == nullptr) out += "\\N";
            for (; text != nullptr && *text != '\0'; ++text) {
                switch (*text) {
                    case '\\': out += "\\\\"; break;
                    case '\t': out += "\\t"; break;
                    case '\n': out += "\\n"; break;
                    case '\r': out += "\\r"; break;
                    default: out += *text;
                }
            }
            out += i + 1 < columns ? '\t' : '\n';
        }
    }
    sqlite3_finalize(q);
    return out;
}

// Lists the names in the table's own order, joined by commas. SqliteRows selects with * and so
// uses this same order; passing the list to PostgresRows makes both texts agree even if the
// PostgreSQL table orders its columns differently.
std::string SqliteColumns(sqlite3* db, const std::string& table) {
    sqlite3_stmt* q = nullptr;
    std::string out;
    sqlite3_prepare_v2(db, ("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid").c_str(),
                       -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        out += (out.empty() ? "" : ",") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    }
    sqlite3_finalize(q);
    return out;
}

// The same through Debian's psql, in COPY's text form.
std::string PostgresRows(const std::string& database, const std::string& table,
                         const std::string& columns, const std::string& order) {
    // \copy makes psql itself write the file, so it is written with the test's own rights and not
    // by the database server. The command passes through a shell with the database in single
    // quotes, so its text must not contain one. -X keeps a personal psqlrc from changing the
    // output.
    const std::string folder = NewFolder();
    const std::string out = folder + "/rows";
    const std::string command = "psql -X -q -v ON_ERROR_STOP=1 '" + database + "' -c \"\\copy (SELECT " +
                                columns + " FROM " + table + " ORDER BY " + order + ") TO '" + out +
                                "'\"";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    std::string rows = ReadAll(out);
    fs::remove_all(folder);
    return rows;
}

// Runs the program with `args` until it ends: its exit status, and what it printed.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
    // The output goes to a file and not a pipe, so the parent can wait for the end first and read
    // afterwards without the child ever blocking on a full pipe.
    const std::string folder = NewFolder();
    const std::string log = folder + "/output";
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        std::vector<char*> argv;
        std::vector<std::string> all = {ZR_DEVSERVER_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        // execv wants pointers to mutable text. They point into `all`, which must not change once
        // they are taken.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    output = ReadAll(log);
    fs::remove_all(folder);
    // A program ended by a signal gives -1, and one that could not be started gives the 127 from
    // above, so neither looks like a refusal with status 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds a school in SQLite, copies it with the program itself, and compares the result twice: as
// raw rows, and as the answers of two servers running on the two stores.
TEST(PostgresCopy, ASchoolOfAHundredThousandStatementsIsCopiedWhole) {
    ASSERT_FALSE(TestPostgresCluster().empty()) << "runs on the PostgreSQL test cluster";
    const std::string dir = NewFolder();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> users;
    {
        DevserverProcess sqlite(dir, {"--compat", "--database", ""});
        ASSERT_TRUE(sqlite.Ready());
        for (int i = 0; i < 100; ++i) users.push_back(NewStudent(sqlite, "9320000" + std::to_string(100 + i)));
        // The server has to have ended before the test writes into its database file directly.
        EXPECT_EQ(sqlite.Stop(SIGTERM), 0);
    }
    // The history, written straight into the file: islands and treasures of
    // every student, as the server would have stored them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/devserver.db").c_str(), &db), SQLITE_OK);
    // One transaction for the whole history; otherwise SQLite would commit each of the 100000 rows
    // by itself, which takes far longer.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO statements(digest, actor_id, verb, kind, board_name, "
                                 "grade_name, body, received_at) VALUES(?1, ?2, 'COMPLETED', ?3, "
                                 "'Sunrise Board', 'VI', ?4, ?5)",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    for (int i = 0; i < 100000; ++i) {
        // The remainder deals the statements out in turn, so each of the 100 students gets 1000.
        // For example, i = 105 goes to student 5 with "what-is-a-fraction" and a score of 4, and
        // as a multiple of 7 it becomes an exam with a wealth of 8 and a currency of 16.
        const std::string& user = users[static_cast<size_t>(i) % users.size()];
        auto s = IslandStatement(user, i % 3 == 0 ? "what-is-a-fraction" : "comparing-fractions",
                                 i % 101, "copy " + std::to_string(i));
        if (i % 7 == 0) {
            // The type is set in both places because the first is also stored in the kind column,
            // while the body holds the whole statement.
            s.learn_object_type = "Exam";
            s.learn_object.type = "Exam";
            s.result.score.knowledge_wealth = i % 97;
            s.result.score.knowledge_currency = i % 89;
        }
        const std::string body = ToJson(s);
        const std::string digest = "d" + std::to_string(i);
        // A statement that has been stepped must be reset before new values can be bound.
        // SQLITE_TRANSIENT makes SQLite copy each text, as the strings of this round are gone by
        // the next.
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, digest.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, s.learn_object_type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, body.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 5, 1700000000 + i);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    }
    sqlite3_finalize(insert);
    // The body holds a backslash followed by t, not a tab. In COPY's form the backslash is
    // doubled, so the row shows whether the copy keeps escapes as they are.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO analytics(message_id, type, user_id, anonymous_id, event, "
                           "name, body, received_at) VALUES('m-1', 'track', '1', '', 'opened', '', "
                           "'{\"tab\":\"a\\tb\"}', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Committed before the copy starts, since another process cannot see the rows of an open
    // transaction.
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    const std::string database = NewTestDatabase();
    std::string output;
    ASSERT_EQ(RunProgram({"--data", dir, "--copy-to", database}, output), 0) << output;
    EXPECT_NE(output.find("the counts agree"), std::string::npos) << output;
    // Each table is ordered by its own key, because without an order the two databases could
    // return equal rows in different sequences.
    for (const auto& [table, order] : {std::pair{"users", "id"}, std::pair{"statements", "id"},
                                       std::pair{"analytics", "seq"}}) {
        EXPECT_EQ(PostgresRows(database, table, SqliteColumns(db, table), order),
                  SqliteRows(db, table, order))
            << table;
    }
    sqlite3_close(db);

    // Refused: a database that is not empty (this one now), a folder without a school.
    const std::string empty = NewFolder();
    // Both cases aim at the database just filled, and the second one still has to name the missing
    // school.
    for (const auto& [from, why] : {std::pair{dir, "not empty"}, std::pair{empty, "no school"}}) {
        EXPECT_EQ(RunProgram({"--data", from, "--copy-to", database}, output), 1) << output;
        EXPECT_NE(output.find(why), std::string::npos) << output;
    }
    fs::remove_all(empty);

    // Both stores give every student the same progress and place.
    DevserverProcess before(dir, {"--compat", "--database", ""});
    // Both servers use the same folder and differ in the database, so a difference in the answers
    // comes from the store.
    DevserverProcess after(dir, {"--compat", "--database", database});
    ASSERT_TRUE(before.Ready() && after.Ready());
    auto old = before.Client();
    auto copied = after.Client();
    // Every ninth student, from 0 to 99, makes twelve samples out of the hundred.
    for (size_t i = 0; i < users.size(); i += 9) {
        const std::string mobile = "9320000" + std::to_string(100 + i);
        const auto a = Record(before, *old, mobile);
        const auto b = Record(after, *copied, mobile);
        EXPECT_EQ(a.id, b.id);
        // Without this, two empty records would agree on everything that follows.
        EXPECT_GT(a.learning_currency, 0);
        EXPECT_EQ(a.user_token, b.user_token);
        EXPECT_EQ(a.knowledge_wealth, b.knowledge_wealth);
        EXPECT_EQ(a.knowledge_currency, b.knowledge_currency);
        EXPECT_EQ(a.learning_currency, b.learning_currency);
        EXPECT_EQ(ToJson(a.subjectDetails), ToJson(b.subjectDetails)) << mobile;
        EXPECT_EQ(Leaderboard(*old, a.id), Leaderboard(*copied, b.id));
    }
    EXPECT_EQ(before.Stop(SIGTERM), 0);
    EXPECT_EQ(after.Stop(SIGTERM), 0);
    fs::remove_all(dir);
}

// Processes started together on an empty folder make one set of secrets and
// one certificate between them, and both use it: a request signed with the
// secret the file holds is accepted by both, over TLS trusted by its ca.pem.
TEST(PostgresSecrets, TwoProcessesStartedTogetherOnAnEmptyFolderShareOneSet) {
    // Three rounds, each with a new database and a new folder, since the two starts may interleave
    // differently each time.
    ASSERT_FALSE(TestPostgresCluster().empty()) << "runs on the PostgreSQL test cluster";
    for (int round = 0; round < 3; ++round) {
        const std::string database = NewTestDatabase();
        ASSERT_FALSE(database.empty());
        std::string dir = (fs::temp_directory_path() / "zr-secrets-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        // Removed after the servers have ended, also when a check stops the test.
        const auto remove = [](std::string* d) {
            std::error_code ec;
            fs::remove_all(*d, ec);
        };
        // The pointer does not own the string, which is a local; its deleter removes the folder
        // the string names. It is declared before `servers` and so destroyed after them.
        const std::unique_ptr<std::string, decltype(remove)> removeDir(&dir, remove);
        // As behind nginx: otherwise each would write its own port into the
        // folder's one zozurud.json.
        const std::vector<std::string> args = {"--compat", "--database", database,
                                               "--public-address", "https://localhost"};
        std::unique_ptr<DevserverProcess> servers[2];
        // Neither thread gets past the latch until both have arrived, so the two constructors
        // begin as close together as possible.
        std::latch start(2);
        {
            // The jthread joins at the end of this block, so servers[1] is set before it is read
            // below. Each thread writes its own slot, and no lock is needed.
            std::jthread other([&] {
                start.arrive_and_wait();
                servers[1] = std::make_unique<DevserverProcess>(dir, args);
            });
            start.arrive_and_wait();
            servers[0] = std::make_unique<DevserverProcess>(dir, args);
        }
        ASSERT_TRUE(servers[0]->Ready() && servers[1]->Ready());
        const auto file = Config::Load(dir + "/zozurud.json");
        ASSERT_TRUE(file) << file.error();
        for (const auto& server : servers) {
            // Both servers are compared with the file and thereby with each other: had one made
            // its own secrets, it would differ from what the file holds in the end.
            EXPECT_EQ(server->config().request_signing_secret, file->request_signing_secret);
            EXPECT_EQ(server->config().analytics_write_key, file->analytics_write_key);
            auto client = std::make_unique<TestClient>(server->HttpsPort(), file->tls_ca_file);
            auto r = client->Get(server->Signed("/lrs?verb=COMPLETED&user_id=nobody"));
            ASSERT_TRUE(r) << "round " << round << ": " << r.error();
            EXPECT_EQ(r->status, 200) << "round " << round << ": " << r->body;
        }
    }
}

// The address the application is sent to: an origin and nothing else.
TEST(DevserverPublicAddress, OnlyAnOriginOfItsSchemeIsTaken) {
    using devserver::ParsePublicAddress;
    const struct {
        const char* text;
        const char* scheme;
        const char* origin;  // nullptr: refused
        const char* host;
    } cases[] = {
        {"https://school.example:443", "https", "https://school.example:443", "school.example"},
        {"https://school.example/", "https", "https://school.example", "school.example"},
        {"https://[::1]:8443", "https", "https://[::1]:8443", "::1"},
        {"http://10.0.0.5:8080", "http", "http://10.0.0.5:8080", "10.0.0.5"},
        {"http://school.example", "https", nullptr, ""},
        {"https://school.example/api", "https", nullptr, ""},
        {"https://school.example?x=1", "https", nullptr, ""},
        {"https://user@school.example", "https", nullptr, ""},
        {"https://school.example:0", "https", nullptr, ""},
        {"https://school.example:70000", "https", nullptr, ""},
        {"https://school.example:", "https", nullptr, ""},
        {"https://", "https", nullptr, ""},
        {"https://school example", "https", nullptr, ""},
        {"https://[::1", "https", nullptr, ""},
        {"school.example:443", "https", nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = ParsePublicAddress(c.text, c.scheme);
        // For a refused address the host in the table is not looked at.
        if (c.origin == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        // ASSERT and not EXPECT, because the result is dereferenced next.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->origin, c.origin);
        EXPECT_EQ(parsed->host, c.host);
    }
}

// Runs the real program with an address that has a path, which the table above refuses, and checks
// that the error names both the option and the value.
TEST(DevserverPublicAddress, AMalformedAddressEndsTheServerWithAClearError) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        execl(ZR_DEVSERVER_BINARY, ZR_DEVSERVER_BINARY, "--public-address",
              "https://school.example/api", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to close its copy of the write end, or the read loop below would never see
    // the end of the stream.
    close(err[1]);
    std::string text;
    char buffer[512];
    // Reads until the child has closed its end and only then waits for it, so a long message
    // cannot fill the pipe and block both sides.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Status 1 is the program's own refusal; a failed exec would give 127.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(text.find("--public-address"), std::string::npos) << text;
    EXPECT_NE(text.find("https://school.example/api"), std::string::npos) << text;
}

}  // namespace
}  // namespace zr::test
