/*
 * Appends statements to the table and answers lookups by digest and by student from memory, which
 * the constructor fills from the table. Insert changes memory at once and notes it in
 * provisional_, so the caller's transaction must end in Confirm or Discard. StoreTransaction ties
 * the two together: its Commit confirms, and its destruction without a commit rolls back and
 * discards.
 */
#include "StatementStore.h"

#include "Database.h"

namespace zr::devserver {

StatementStore::StatementStore(Database& db)
    : db_(db),
      insert_(std::make_unique<Statement>(
          db,
          "INSERT INTO statements(digest, actor_id, verb, kind, board_name, grade_name, body, "
          "received_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")),
      body_(std::make_unique<Statement>(db, "SELECT body FROM statements WHERE id = ?1")) {
    Statement q(db,
                "SELECT id, digest, actor_id, kind, verb, board_name, grade_name, received_at "
                "FROM statements ORDER BY id");
    while (q.Step()) {
        digests_.insert(q.Text(1));
        byActor_[q.Text(2)].push_back(
            {q.Int(0), q.Text(3), q.Text(4), q.Text(5), q.Text(6), q.Int(7)});
    }
}

StatementStore::~StatementStore() = default;

int64_t StatementStore::Insert(const CheckedStatement& s, int64_t now) {
    if (digests_.count(s.digest)) return 0;
    insert_->Reset();
    insert_->BindUncopied(1, s.digest).BindUncopied(2, s.actorId).BindUncopied(3, s.verb);
    insert_->BindUncopied(4, s.kind).BindUncopied(5, s.board).BindUncopied(6, s.grade);
    insert_->BindUncopied(7, s.body).Bind(8, now);
    insert_->Run();
    insert_->Reset();  // lets go of the texts bound
    // Read while the caller still holds the database mutex, so no other insert on the connection
    // can come between.
    const int64_t id = db_.LastInsertId();
    digests_.insert(s.digest);
    byActor_[s.actorId].push_back({id, s.kind, s.verb, s.board, s.grade, now});
    provisional_.emplace_back(s.digest, s.actorId);
    return id;
}

void StatementStore::Confirm() {
    provisional_.clear();
}

void StatementStore::Discard() {
    // Newest first: the rows of one student were appended in this order.
    for (auto it = provisional_.rbegin(); it != provisional_.rend(); ++it) {
        digests_.erase(it->first);
        auto& rows = byActor_[it->second];
        if (!rows.empty()) rows.pop_back();
    }
    provisional_.clear();
}

// The reference is to the live list: a later Insert or Discard for the same student may change it
// or move its rows. An unknown student gets a shared empty list.
const std::vector<StatementRow>& StatementStore::RowsOf(const std::string& actorId) const {
    static const std::vector<StatementRow> kNone;
    const auto it = byActor_.find(actorId);
    return it == byActor_.end() ? kNone : it->second;
}

std::string StatementStore::Body(int64_t id) {
    body_->Reset();
    body_->Bind(1, id);
    std::string text = body_->Step() ? body_->Text(0) : std::string();
    // At once: a statement left stepped keeps a read transaction open, which
    // holds checkpoints back and keeps the write-ahead log from starting over.
    body_->Reset();
    return text;
}

StoreTransaction::StoreTransaction(Database& db, StatementStore& store)
    : tx_(std::make_unique<Transaction>(db)), store_(store) {}

// Also covers a Commit that threw, since done_ is set last.
StoreTransaction::~StoreTransaction() {
    if (!done_) {
        tx_.reset();  // rolls back
        store_.Discard();
    }
}

void StoreTransaction::Commit() {
    // Memory is confirmed only after the database has committed; the other way round, a failed
    // commit would leave nothing for Discard to undo.
    tx_->Commit();
    store_.Confirm();
    done_ = true;
}

}  // namespace zr::devserver
