#pragma once

// What the tests of the stores share: students, many concurrent inserters
// and the acknowledged statements found (or not) afterwards.

#include <simdjson.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DevserverFixture.h"

namespace zr::test {

inline std::string NewFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zr-devserver-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new student of `server` on the fixture syllabus; their id.
inline std::string NewStudent(DevserverProcess& server, const std::string& mobile) {
    auto client = server.Client();
    auto r = client->Post(server.Signed("/user"), {{"Authorization", "1"}},
                          "{\"user_mobile\":\"" + mobile +
                              "\",\"board_name\":\"Sunrise Board\",\"grade_name\":\"VI\","
                              "\"lang_pref\":\"en\"}",
                          "application/json");
    return r && r->status == 200 ? JsonMember(r->body, "id") : std::string();
}

// The context time stamps of every statement the server keeps for a student.
inline std::set<std::string> StoredStamps(DevserverProcess& server, const std::string& userId) {
    auto client = server.Client();
    auto r = client->Get(server.Signed("/_test/statements?user_id=" + userId));
    std::set<std::string> stamps;
    EXPECT_TRUE(r && r->status == 200);
    if (!r || r->status != 200) return stamps;
    simdjson::dom::parser parser;
    simdjson::dom::array rows;
    EXPECT_EQ(parser.parse(r->body)["statements"].get_array().get(rows), simdjson::SUCCESS);
    for (simdjson::dom::element row : rows) {
        std::string_view stamp;
        if (row["statement"]["context"]["timestamp"].get(stamp) == simdjson::SUCCESS) {
            stamps.emplace(stamp);
        }
    }
    return stamps;
}

// Inserts of distinct statements from `clients` threads until `stop`; the
// time stamps of those the server acknowledged. Signed for `server`, sent to
// it or through the clients `connect` makes (a proxy in front of it).
class Inserters {
  public:
    using Connect = std::function<std::unique_ptr<TestClient>()>;
    Inserters(DevserverProcess& server, const std::vector<std::string>& users, int clients,
              int perClient, std::string tag, Connect connect = {})
        : server_(server) {
        for (int t = 0; t < clients; ++t) {
            threads_.emplace_back([this, &users, t, perClient, tag, connect] {
                auto client = connect ? connect() : server_.Client();
                client->set_read_timeout(20);
                const std::string& user = users[static_cast<size_t>(t) % users.size()];
                for (int i = 0; i < perClient && !stop_; ++i) {
                    const std::string stamp =
                        tag + " " + std::to_string(t) + " " + std::to_string(i);
                    auto r = client->Post(
                        server_.Signed("/insert-records"),
                        ToJson(IslandStatement(user, "what-is-a-fraction", i % 100, stamp)),
                        "application/json");
                    if (r && r->status == 200 && JsonMember(r->body, "code") == "1") {
                        std::lock_guard lock(mutex_);
                        acknowledged_[user].insert(stamp);
                    }
                }
            });
        }
    }
    // Until every client has sent all its statements.
    void Wait() {
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    void Join() {
        stop_ = true;
        Wait();
    }
    std::map<std::string, std::set<std::string>> Acknowledged() {
        std::lock_guard lock(mutex_);
        return acknowledged_;
    }

  private:
    DevserverProcess& server_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, std::set<std::string>> acknowledged_;
};

inline size_t Missing(DevserverProcess& server, const std::map<std::string, std::set<std::string>>& sent) {
    size_t missing = 0;
    for (const auto& [user, stamps] : sent) {
        const auto stored = StoredStamps(server, user);
        for (const auto& s : stamps) missing += stored.count(s) == 0;
    }
    return missing;
}

}  // namespace zr::test
