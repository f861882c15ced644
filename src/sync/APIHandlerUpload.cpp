// Progress upload and the offline queue of island, treasure and quiz
// statements.
//
// An island or treasure statement is pending while its `isSavedToserver` is
// false. While a send of it is outstanding, a marker key beside it says so; the
// marker goes when the server has answered. A statement found marked at a
// later start (the application closed before the answer) is pending again, so a
// statement the server never received is not lost.
//
// Quiz statements have a queue of their own (one key per student, oldest
// first): a statement joins it before it is sent and leaves it once the server
// has accepted it. Queued quiz statements are sent one per request, as the quiz
// report sends them, whenever the island statements are flushed.

#include "core/GameManagerForGame.h"
#include "data/TextCleanup.h"
#include "data/records/ContentHandler.h"
#include "platform/Log.h"
#include "sync/APIHandler.h"

namespace zr {

namespace {

// Keeps text that cannot be read under `key` + " Unreadable", after what is
// already kept there. False when it could not be kept.
bool SetAside(IPreferences& prefs, const std::string& key, const std::string& text) {
    const std::string asideKey = key + " Unreadable";
    std::string kept = prefs.GetString(asideKey, "");
    if (!kept.empty()) kept += '\n';
    kept += text;
    return prefs.SetString(asideKey, kept);
}

}  // namespace

void APIHandler::BeginSend(const std::string& key) {
    if (sending_[key]++ == 0) services_.prefs.SetString(SendingMarkerKey(key), "1");
}

void APIHandler::EndSend(const std::string& key) {
    const auto it = sending_.find(key);
    if (it == sending_.end()) return;
    if (--it->second > 0) return;
    sending_.erase(it);
    services_.prefs.DeleteKey(SendingMarkerKey(key));
}

void APIHandler::Requeue(const MainSavedData::Root& sent, const std::string& key) {
    if (auto stored = services_.prefs.GetString(key)) {
        auto current = FromJson<MainSavedData::Root>(*stored);
        if (current) {
            current->isSavedToserver = sent.isSavedToserver;
            if (!(*current == sent)) {
                // A replayed round replaced it; the newer statement has a send of its own.
                Log::Info("A newer statement is stored under " + key + "; it stays");
                return;
            }
        }
    }
    MainSavedData::Root pending = sent;
    pending.isSavedToserver = false;
    services_.prefs.SetString(key, ToJson(pending));
}

void APIHandler::SaveDataToLocalServer(MainSavedData::Root root) {
    root.isSavedToserver = false;
    services_.prefs.SetString(StatementKey(root), ToJson(root));
}

void APIHandler::SaveDataToServer(const MainSavedData::Root& root) {
    const std::string key = StatementKey(root);
    BeginSend(key);
    services_.internet.CheckInternetConnection(Guard([this, root, key](bool connected) {
        if (!connected) {
            Log::Info("Internet Not Available");
            Requeue(root, key);
            EndSend(key);
            return;
        }
        Send(InsertRecordsRequest(ToJson(root)), [this, root, key](HttpResponse response) {
            if (!response.ok) {
                Log::Error("SaveDataToServer error " + response.error);
                Requeue(root, key);
            } else if (IsAcceptedInsertAnswer(CreateGenericText(response.body))) {
                Log::Info("its saved already");
            } else {
                Log::Warning("SaveDataToServer: the statement was not accepted; it is queued");
                Requeue(root, key);
            }
            EndSend(key);
        });
    }));
}

bool APIHandler::PickUpIfPending(const std::string& key, std::vector<MainSavedData::Root>& batch,
                                 std::vector<std::string>& keys) {
    auto& prefs = services_.prefs;
    auto stored = prefs.GetString(key);
    if (!stored) return false;
    auto statement = FromJson<MainSavedData::Root>(*stored);
    if (!statement) {
        Log::Error("The statement under " + key + " cannot be read: " + statement.error());
        return false;
    }
    // A key of another student can read the same (a mobile that is a prefix
    // of another's): a statement is sent only under its own student's sign-in.
    if (statement->actor.mobile_number != session_.currentUserData.user_mobile) return false;
    if (statement->isSavedToserver) {
        // Handed over: pending again only when a send of an earlier run never
        // came back.
        const bool interrupted = !sending_.contains(key) && prefs.HasKey(SendingMarkerKey(key));
        if (!interrupted) return false;
    }
    BeginSend(key);  // the marker first, so a close right now loses nothing
    statement->isSavedToserver = true;
    prefs.SetString(key, ToJson(*statement));
    batch.push_back(std::move(statement).value());
    keys.push_back(key);
    return true;
}

void APIHandler::SavePendingDataToServer() {
    const std::string mobile = session_.currentUserData.user_mobile;
    std::vector<MainSavedData::Root> batch;
    std::vector<std::string> keys;
    for (const auto& subject : session_.currentContentData.content.subjects) {
        for (const auto& chapter : subject.chapter) {
            for (const auto& topic : chapter.topic) {
                PickUpIfPending(IslandStatementKey(mobile, chapter.slug, topic.slug), batch, keys);
            }
            PickUpIfPending(TreasureStatementKey(mobile, chapter.slug), batch, keys);
        }
    }
    if (batch.empty()) {
        Log::Info("there is nothing on local to save the data");
    } else {
        Send(InsertRecordsRequest(ToJson(batch)), [this, batch, keys](HttpResponse response) {
            const bool accepted =
                response.ok && IsAcceptedInsertAnswer(CreateGenericText(response.body));
            if (!accepted) {
                Log::Warning("its not saved in bulk" +
                             (response.ok ? std::string() : " (" + response.error + ")"));
                for (size_t i = 0; i < batch.size(); ++i) Requeue(batch[i], keys[i]);
            }
            for (const auto& key : keys) EndSend(key);
        });
    }
    FlushQuizQueue();
}

// ---- quiz statements -----------------------------------------------------------

std::optional<std::vector<QuizSaveData::Root>> APIHandler::ReadQuizQueue(
    const std::string& mobile) {
    auto& prefs = services_.prefs;
    const std::string key = QuizStatementQueueKey(mobile);
    auto stored = prefs.GetString(key);
    if (!stored) return std::vector<QuizSaveData::Root>{};
    auto queue = FromJson<std::vector<QuizSaveData::Root>>(*stored);
    if (queue) return std::move(queue).value();
    Log::Error("The quiz statements under " + key + " cannot be read: " + queue.error());
    if (!SetAside(prefs, key, *stored)) return std::nullopt;
    prefs.DeleteKey(key);
    return std::vector<QuizSaveData::Root>{};
}

void APIHandler::WriteQuizQueue(const std::string& mobile,
                                const std::vector<QuizSaveData::Root>& queue) {
    const std::string key = QuizStatementQueueKey(mobile);
    if (queue.empty()) {
        services_.prefs.DeleteKey(key);
    } else {
        services_.prefs.SetString(key, ToJson(queue));
    }
}

void APIHandler::RemoveFromQuizQueue(const std::string& mobile, const std::string& text) {
    auto queue = ReadQuizQueue(mobile);
    if (!queue) return;
    for (auto it = queue->begin(); it != queue->end(); ++it) {
        if (ToJson(*it) == text) {
            queue->erase(it);
            WriteQuizQueue(mobile, *queue);
            return;
        }
    }
}

void APIHandler::SendQuizStatement(const QuizSaveData::Root& statement, std::string text) {
    const std::string mobile = statement.actor.mobile_number;
    quizSending_[text]++;
    auto release = [this](const std::string& t) {
        const auto it = quizSending_.find(t);
        if (it != quizSending_.end() && --it->second == 0) quizSending_.erase(it);
    };
    Send(InsertRecordsRequest(text), [this, mobile, text, release](HttpResponse response) {
        if (!response.ok) {
            Log::Error("its not saved yet " + response.error);
        } else if (IsAcceptedInsertAnswer(CreateGenericText(response.body))) {
            Log::Info("its saved already");
            RemoveFromQuizQueue(mobile, text);
        } else {
            Log::Warning("its not saved due to some issue");
        }
        release(text);
    });
}

void APIHandler::WriteQuizDataToServer(const QuizSaveData::Root& dataToBeSaved) {
    const std::string mobile = dataToBeSaved.actor.mobile_number;
    std::string text = ToJson(dataToBeSaved);
    if (auto queue = ReadQuizQueue(mobile)) {
        queue->push_back(dataToBeSaved);
        WriteQuizQueue(mobile, *queue);
    } else {
        Log::Error("The quiz statement cannot be queued; it is sent once");
    }
    // Held as outstanding from now, so that a flush during the check does not
    // send it a second time.
    quizSending_[text]++;
    services_.internet.CheckInternetConnection(
        Guard([this, statement = std::move(dataToBeSaved), text](bool connected) {
            const auto it = quizSending_.find(text);
            if (it != quizSending_.end() && --it->second == 0) quizSending_.erase(it);
            if (!connected) {
                Log::Info("its not saved yet cause of internet connection");
                return;
            }
            SendQuizStatement(statement, text);
        }));
}

void APIHandler::FlushQuizQueue() {
    const std::string mobile = session_.currentUserData.user_mobile;
    auto queue = ReadQuizQueue(mobile);
    if (!queue) return;
    for (const auto& statement : *queue) {
        if (statement.actor.mobile_number != mobile) continue;
        std::string text = ToJson(statement);
        if (quizSending_.contains(text)) continue;
        SendQuizStatement(statement, std::move(text));
    }
}

}  // namespace zr
