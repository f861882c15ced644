// What the server adds up and keeps: statement values outside their ranges,
// statements stored before those checks or damaged since, a database file
// that cannot be used, file modes, and acknowledged statements surviving
// concurrency and kills.

#include <fcntl.h>
#include <signal.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "DevserverFixture.h"
#include "DevserverStorage.h"
#include "data/records/MainUserData.h"
#include "data/records/QuizData.h"

namespace zr::test {
namespace {

namespace fs = std::filesystem;

// Runs the server on `dir` until it ends by itself (5 s at most): its exit
// status, and its standard error in `errors`.
int RunUntilExit(const std::string& dir, std::string& errors) {
    const std::string data = ZR_DEVSERVER_TEST_DATA;
    // The log lies beside the folder, not in it, so the server finds in `dir` just what the test
    // put there.
    const std::string log = dir + ".log";
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = open("/dev/null", O_WRONLY);
        dup2(err, STDERR_FILENO);
        dup2(out, STDOUT_FILENO);
        // Port 0 lets the system choose a free port, so this server can't collide with another
        // one.
        execl(ZR_DEVSERVER_BINARY, ZR_DEVSERVER_BINARY, "--data", dir.c_str(), "--port", "0",
              "--syllabus", (data + "/syllabus").c_str(), "--videos", (data + "/videos").c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit ends the child at once, without running the exit
        // handlers it inherited from the test program, and 127 differs from the status 1 that a
        // refused start gives.
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended. The
        // loop then stops, because a child can be collected only once. 500 rounds of 10 ms make
        // the 5 seconds.
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        // This wait blocks until the killed child is gone, so no zombie stays behind and nothing
        // writes to the log while it is read.
        waitpid(pid, &status, 0);
    }
    errors = ReadAll(log);
    fs::remove(log);
    // WEXITSTATUS has a meaning only after a normal exit. A server that had to be killed, or that
    // died of a signal, gives -1 and so can't pass for an exit with 1.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DevserverValues : public DevserverTest {};

TEST_F(DevserverValues, NumbersOutsideTheirRangesAreRefused) {
    // Static, so a repeat of the test in the same process registers a new number: 9712345610, then
    // 9712345611.
    static int next = 10;
    const std::string userId = NewStudent(*server_, "97123456" + std::to_string(next++));
    ASSERT_FALSE(userId.empty());
    // Starts from a statement that is accepted unchanged further down and applies one change, so a
    // refusal can be blamed on that change alone.
    const auto island = [&](auto change) {
        auto s = IslandStatement(userId, "what-is-a-fraction", 90, "07-03-2024 10:00:00");
        change(s);
        return ToJson(s);
    };
    // An exam statement in which just the knowledge wealth varies: the largest 32-bit value is
    // refused below, 100 is accepted.
    const auto treasure = [&](int32_t wealth) {
        auto s = IslandStatement(userId, "fractions-basics", 0, "07-03-2024 11:00:00");
        s.learn_object_type = "Exam";
        s.learn_object.type = "Exam";
        s.result.score.knowledge_wealth = wealth;
        s.result.score.knowledge_currency = 90;
        return ToJson(s);
    };
    QuizSaveData::Root quiz;
    quiz.actor.id = userId;
    quiz.verb = "COMPLETED";
    quiz.learn_object_type = "ASSESSEMENT_QUIZ";
    quiz.learn_object.id = "quiz-1";
    quiz.result.score = -1;
    std::string huge = island([](auto&) {});
    // The number is put into the finished JSON text, as it would not fit a 32-bit member. 22 is
    // the length of the text replaced, quotes and colon included. If ToJson wrote it differently,
    // find would return npos and replace would throw.
    huge.replace(huge.find("\"learning_currency\":90"), 22,
                 "\"learning_currency\":1000000000000000");
    std::string scientific = huge;
    // The same value in another notation: the 16 digits become "1e15", so a range check can't be
    // passed by way of the exponent form.
    scientific.replace(scientific.find("1000000000000000"), 16, "1e15");

    const std::pair<const char*, std::string> refused[] = {
        {"the largest 32-bit wealth", treasure(2147483647)},
        {"a negative learning currency",
         island([](auto& s) { s.result.score.learning_currency = -1; })},
        {"a currency over 100", island([](auto& s) { s.result.score.learning_currency = 101; })},
        {"a number past 32 bits", huge},
        {"1e15", scientific},
        {"a negative duration", island([](auto& s) { s.result.duration = -1; })},
        {"a negative time for a question",
         island([](auto& s) { s.result.time_per_question = {1000, -5}; })},
        {"negative diamonds", island([](auto& s) { s.result.score.diamonds = -3; })},
        {"a negative quiz score", ToJson(quiz)},
    };
    for (const auto& [what, body] : refused) {
        auto r = PostSigned("/insert-records", body);
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->status, 400) << what << ": " << r->body;
        EXPECT_EQ(JsonMember(r->body, "code"), "0") << what;
    }
    // The counterparts of the refused bodies: the same builders with values in range must be
    // stored, or the 400s above could have come from some other part of the statement.
    EXPECT_EQ(PostSigned("/insert-records", treasure(100))->status, 200);
    EXPECT_EQ(PostSigned("/insert-records", island([](auto&) {}))->status, 200);
    quiz.result.score = 3;
    EXPECT_EQ(PostSigned("/insert-records", ToJson(quiz))->status, 200);
}

// Rows written by an older server (values out of range) or damaged on disk
// are left out of the progress and of every answer, with a line in the log.
TEST(DevserverStorage, BadStoredStatementsAreLeftOutAndTheAnswersStayValid) {
    const std::string dir = NewFolder();
    ASSERT_FALSE(dir.empty());
    std::string userId;
    std::string good;
    {
        DevserverProcess first(dir, kOriginalProtocol);
        ASSERT_TRUE(first.Ready());
        userId = NewStudent(first, "9600000001");
        good = ToJson(IslandStatement(userId, "what-is-a-fraction", 60, "09-03-2024 10:00:00"));
        auto client = first.Client();
        ASSERT_EQ(client->Post(first.Signed("/insert-records"), good, "application/json")->status,
                  200);
        // The first server must have ended before the test writes to its database directly.
        EXPECT_EQ(first.Stop(SIGTERM), 0);
    }
    auto overflow = IslandStatement(userId, "fractions-basics", 0, "09-03-2024 11:00:00");
    overflow.learn_object_type = "Exam";
    // The rows below hold this value twice. Their sum, 4294967294, is past the 32-bit range, so
    // adding them up would overflow.
    overflow.result.score.knowledge_wealth = 2147483647;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/devserver.db").c_str(), &db), SQLITE_OK);
    // Two exam rows that parse but are out of range, and a quiz row whose JSON breaks off after
    // "verb". The second exam body gets an extra first member, which makes its text differ from
    // the first.
    for (const auto& [kind, body] :
         {std::pair<std::string, std::string>{"Exam", ToJson(overflow)},
          {"Exam", ToJson(overflow).replace(0, 1, "{\"again\":1,")},
          {"Quiz", "{\"actor\":{\"id\":\"" + userId + "\"},\"verb\":"}}) {
        // Written past the server, so none of its checks on incoming statements apply. The random
        // digest keeps the rows distinct. The body can stand between single quotes because it
        // contains none.
        const std::string sql =
            "INSERT INTO statements(digest, actor_id, verb, kind, board_name, grade_name, body, "
            "received_at) VALUES(hex(randomblob(16)), '" +
            userId + "', 'COMPLETED', '" + kind + "', 'Sunrise Board', 'VI', '" + body + "', 1)";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    {
        DevserverProcess second(dir, kOriginalProtocol);
        ASSERT_TRUE(second.Ready());
        auto client = second.Client();
        auto history = client->Get(second.Signed("/lrs?verb=COMPLETED&user_id=" + userId));
        ASSERT_TRUE(history && history->status == 200);
        auto records = FromJson<MainSavedData::RootBase>(history->body);
        ASSERT_TRUE(records) << records.error() << ": " << history->body;
        // The good statement and both exam rows: values out of range don't keep a row from the
        // history, only a body that can't be parsed does.
        EXPECT_EQ(records->body.size(), 3u) << "the damaged row is left out";
        auto user = client->Post(second.Signed("/user"), {{"Authorization", "1"}},
                                 "{\"user_mobile\":\"9600000001\"}", "application/json");
        ASSERT_TRUE(user && user->status == 200);
        auto record = FromJson<MainUserData::Root>(user->body);
        ASSERT_TRUE(record) << record.error();
        // 60 comes from the good statement alone. The wealth of 0 shows that the exam rows were
        // skipped as a whole, not cut down to some limit.
        EXPECT_EQ(record->learning_currency, 60);
        EXPECT_EQ(record->knowledge_wealth, 0);
        // The leaderboard is asked as well, since it also works with the wealth of this student;
        // the bad rows must not make it fail.
        auto board = client->Post("/leaderboardapp",
                                  "{\"board_id\":\"Sunrise Board\",\"grade_id\":\"VI\","
                                  "\"numberOfRecords\":\"20\",\"school_id\":\"1\",\"user_id\":\"" +
                                      userId + "\"}",
                                  "application/json");
        ASSERT_TRUE(board);
        EXPECT_EQ(board->status, 200) << board->body;
        EXPECT_EQ(second.Stop(SIGTERM), 0);
    }
    // Read after the server has stopped, so its log is complete. The two kinds of bad row have
    // different messages, and both must appear.
    const std::string log = ReadAll(dir + "/stderr.log");
    EXPECT_NE(log.find("is left out of the progress"), std::string::npos) << log;
    EXPECT_NE(log.find("is damaged and left out of an answer"), std::string::npos) << log;
    fs::remove_all(dir);
}

TEST(DevserverStorage, AnEmptyOrUnreadableDatabaseStopsTheStart) {
    // An empty file and 4096 bytes that are no database: the first could be mistaken for a new
    // database, the second can't be opened as one.
    for (const std::string& content : {std::string(), std::string(4096, 'x')}) {
        const std::string dir = NewFolder();
        ASSERT_FALSE(dir.empty());
        { std::ofstream(dir + "/devserver.db", std::ios::binary) << content; }
        std::string errors;
        // Exactly 1: RunUntilExit gives -1 for a server that kept running or crashed, and 127 if
        // it could not be started.
        EXPECT_EQ(RunUntilExit(dir, errors), 1) << errors;
        EXPECT_NE(errors.find("devserver.db"), std::string::npos) << errors;
        EXPECT_NE(errors.find("not replaced by a new school"), std::string::npos) << errors;
        EXPECT_EQ(fs::file_size(dir + "/devserver.db"), content.size()) << "left as it was";
        fs::remove_all(dir);
    }
}

TEST(DevserverStorage, TheDatabaseFilesAreTheOwnersAlone) {
    // Under this mask a file created with the common mode 0666 becomes 0644, readable by everyone,
    // so 0600 must be the server's own doing. A child process inherits the mask when it starts, so
    // the old one can be put back right after the constructor.
    const mode_t old = umask(0022);
    DevserverProcess server("", kOriginalProtocol);
    umask(old);
    ASSERT_TRUE(server.Ready());
    ASSERT_FALSE(NewStudent(server, "9600000002").empty());
    // Checked while the server runs: SQLite normally removes the -wal and -shm files when the last
    // connection closes.
    for (const char* name : {"devserver.db", "devserver.db-wal", "devserver.db-shm"}) {
        struct stat st{};
        ASSERT_EQ(stat((server.DataDir() + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

TEST(DevserverStorage, EveryAcknowledgedStatementOfManyClientsIsStored) {
    DevserverProcess server("", kOriginalProtocol);
    ASSERT_TRUE(server.Ready());
    std::vector<std::string> users;
    for (int i = 0; i < 10; ++i) users.push_back(NewStudent(server, "95000000" + std::to_string(10 + i)));
    // 200 clients with 20 statements each make the 4000 expected below, and each of the 10
    // students is shared by 20 clients. The threads hold `users` by reference, so it must outlive
    // them.
    Inserters inserters(server, users, 200, 20, "many");
    inserters.Wait();
    const auto sent = inserters.Acknowledged();
    size_t count = 0;
    for (const auto& [user, stamps] : sent) count += stamps.size();
    // The exact count shows that no insert was refused or timed out under the load. Without it,
    // the check for missing statements would pass even if few had been acknowledged.
    EXPECT_EQ(count, 4000u);
    EXPECT_EQ(Missing(server, sent), 0u);
}

TEST(DevserverStorage, NothingAcknowledgedIsLostWhenTheServerIsKilled) {
    const std::string dir = NewFolder();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> users;
    std::map<std::string, std::set<std::string>> sent;
    for (int round = 0; round < 5; ++round) {
        DevserverProcess server(dir, kOriginalProtocol);
        ASSERT_TRUE(server.Ready());
        // Students are created in the first round only. The later rounds open the same folder and
        // rely on their ids still being valid.
        if (users.empty()) {
            for (int i = 0; i < 4; ++i) users.push_back(NewStudent(server, "94000000" + std::to_string(10 + i)));
        }
        // Far more statements than 300 ms allow, so the kill falls in the middle of the inserts.
        // The round in the tag keeps time stamps from different rounds apart.
        Inserters inserters(server, users, 16, 100000, "kill " + std::to_string(round));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // SIGKILL can't be caught, so the server has no chance to write anything out. Whatever it
        // acknowledged must already be recoverable from the files.
        server.Stop(SIGKILL);
        // Join comes after the kill, so that inserts run right up to it. It must also come before
        // `server` goes out of scope, because the threads still use it for signing.
        inserters.Join();
        for (const auto& [user, stamps] : inserters.Acknowledged()) {
            sent[user].insert(stamps.begin(), stamps.end());
        }
    }
    DevserverProcess last(dir, kOriginalProtocol);
    ASSERT_TRUE(last.Ready());
    size_t count = 0;
    for (const auto& [user, stamps] : sent) count += stamps.size();
    // Guards against an empty success: with nothing acknowledged, nothing could be missing. A
    // statement that was stored but whose answer was lost in the kill isn't counted, and that is
    // allowed.
    EXPECT_GT(count, 50u) << "inserts were acknowledged before each kill";
    EXPECT_EQ(Missing(last, sent), 0u) << "of " << count;
    last.Stop(SIGTERM);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zr::test
