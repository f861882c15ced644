/*
 * Builds the syllabus from a folder and answers lookups on it. Load merges the index files, reads
 * the chapters, drops index entries whose chapter did not load, and then adds the pictures; the
 * dropping has to wait until all chapters are in. Each accepted file's name and text also go into
 * one SHA-256 digest, whose first bytes become the version. A bad index or chapter file costs a
 * warning and is skipped, and the rest still loads.
 */
#include "Syllabus.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Keys.h"
#include "data/json/RecordRead.h"

namespace zr::devserver {

namespace index {

// The innermost level of an index file: boards hold grades, grades hold languages, languages hold
// subjects, and a subject lists chapter slugs. These types serve parsing only; Merge turns them
// into SyllabusEntry values.
struct Subject {
    std::string subject_id, subject_name, slug, blob_id;
    std::vector<std::string> chapters;
    ZR_FIELDS(Subject, ZR_F(subject_id), ZR_F(subject_name), ZR_F(slug), ZR_F(blob_id),
              ZR_F(chapters))
};
struct Language {
    std::string lang;
    std::vector<Subject> subjects;
    ZR_FIELDS(Language, ZR_F(lang), ZR_F(subjects))
};
struct Grade {
    std::string name;
    std::vector<Language> languages;
    ZR_FIELDS(Grade, ZR_F(name), ZR_F(languages))
};
struct Board {
    std::string name;
    std::vector<Grade> grades;
    ZR_FIELDS(Board, ZR_F(name), ZR_F(grades))
};
struct Root {
    std::vector<Board> boards;
    ZR_FIELDS(Root, ZR_F(boards))
};

}  // namespace index

}  // namespace zr::devserver

ZR_INSTANTIATE_FROM_JSON(zr::devserver::index::Root);

namespace zr::devserver {

namespace {

namespace fs = std::filesystem;

// Accepts ASCII letters, digits, '-' and '_' only, so dots, slashes, spaces and the empty name
// fail: "cell-1" passes, "cell.1" does not.
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '-' || c == '_')) {
            return false;
        }
    }
    return true;
}

// Lists regular files directly in `folder`, not in its subfolders; `extension` includes the dot.
// Directory order is unspecified, so sorting keeps the merge and digest order steady. A folder
// that cannot be opened gives an empty list.
std::vector<fs::path> SortedFiles(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == extension) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Running SHA-256 over a series of texts. It owns the OpenSSL context, and copying is disabled
// because two copies would free the same one.
class Digest {
  public:
    Digest() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
    ~Digest() { EVP_MD_CTX_free(ctx_); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;
    void Add(std::string_view text) {
        EVP_DigestUpdate(ctx_, text.data(), text.size());
        // The zero byte ends each text, so "ab" then "c" hashes differently from "a" then "bc".
        EVP_DigestUpdate(ctx_, "\0", 1);
    }
    // Finishes the digest, so it is called once, after the last Add. Each byte gives two
    // characters: Hex(8) returns 16.
    std::string Hex(size_t bytes) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx_, out, &n);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (unsigned int i = 0; i < n && i < bytes; ++i) {
            hex.push_back(kHex[out[i] >> 4]);
            hex.push_back(kHex[out[i] & 0x0f]);
        }
        return hex;
    }

  private:
    EVP_MD_CTX* ctx_;
};

// Folds one index file into `entries`, keyed by board, grade and language, and within an entry by
// subject_id. The first file to name a subject sets its name, slug and blob_id; later ones only
// append chapters not listed yet. Chapters b, c followed by a, b become b, c, a.
void Merge(std::vector<SyllabusEntry>& entries, const index::Root& root, const std::string& file,
           std::vector<std::string>& warnings) {
    for (const auto& board : root.boards) {
        for (const auto& grade : board.grades) {
            for (const auto& language : grade.languages) {
                if (board.name.empty() || grade.name.empty() || language.lang.empty()) {
                    warnings.push_back(file + ": an entry without board, grade or language name");
                    continue;
                }
                auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
                    return e.board == board.name && e.grade == grade.name &&
                           e.lang == language.lang;
                });
                if (it == entries.end()) {
                    entries.push_back({board.name, grade.name, language.lang, {}});
                    // push_back may move the vector's storage and invalidate `it`, so it is taken
                    // again from the end; the same holds for `subject` below.
                    it = entries.end() - 1;
                }
                for (const auto& s : language.subjects) {
                    auto subject = std::find_if(
                        it->subjects.begin(), it->subjects.end(),
                        [&](const SyllabusSubject& x) { return x.subject_id == s.subject_id; });
                    if (subject == it->subjects.end()) {
                        it->subjects.push_back(
                            {s.subject_id, s.subject_name, s.slug, s.blob_id, {}});
                        subject = it->subjects.end() - 1;
                    }
                    for (const auto& slug : s.chapters) {
                        if (std::find(subject->chapters.begin(), subject->chapters.end(), slug) ==
                            subject->chapters.end()) {
                            subject->chapters.push_back(slug);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

// Compares exact text, so "01" or "Grade 1" is not primary.
bool IsPrimaryGrade(std::string_view grade) {
    return grade == "1" || grade == "2" || grade == "3" || grade == "4" || grade == "5";
}

Syllabus Syllabus::Load(const std::string& folder, std::vector<std::string>& warnings) {
    Syllabus s;
    Digest digest;
    const fs::path root(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        warnings.push_back("no syllabus folder at " + folder + "; serving an empty syllabus");
        s.version_ = digest.Hex(8);
        return s;
    }

    std::vector<fs::path> indexFiles;
    // '-' sorts before '.', so index-2.json is merged before index.json and its subject details
    // win. Other .json files here are ignored.
    for (const auto& p : SortedFiles(root, ".json")) {
        const std::string name = p.filename().string();
        if (name == "index.json" || name.starts_with("index-")) indexFiles.push_back(p);
    }
    for (const auto& p : indexFiles) {
        const auto text = ReadFile(p.string());
        auto parsed = text ? FromJson<index::Root>(*text) : Result<index::Root>::Fail("unreadable");
        if (!parsed) {
            warnings.push_back(p.string() + ": " + parsed.error());
            continue;
        }
        // Reached only after a successful parse, so a rejected file does not influence the
        // version.
        digest.Add(p.filename().string());
        digest.Add(*text);
        Merge(s.entries_, *parsed, p.string(), warnings);
    }

    for (const auto& langDir : fs::directory_iterator(root / "chapters", ec)) {
        if (!langDir.is_directory(ec)) continue;
        const std::string lang = langDir.path().filename().string();
        for (const auto& p : SortedFiles(langDir.path(), ".json")) {
            const auto text = ReadFile(p.string());
            auto chapter = text ? FromJson<ContentHandler::Chapter>(*text)
                                : Result<ContentHandler::Chapter>::Fail("unreadable");
            if (!chapter) {
                warnings.push_back(p.string() + ": " + chapter.error());
                continue;
            }
            // Chapters are stored under their slug while the warnings below name files, so the two
            // have to agree.
            if (chapter->slug != p.stem().string()) {
                warnings.push_back(p.string() + ": its slug \"" + chapter->slug +
                                   "\" differs from the file name; left out");
                continue;
            }
            // The language is part of the digested name, so moving a chapter to another language
            // folder changes the version.
            digest.Add(lang + "/" + p.filename().string());
            digest.Add(*text);
            // std::move is only a cast here; the key copies the slug before the assignment empties
            // the chapter.
            s.chapters_[{lang, chapter->slug}] = std::move(chapter.value());
        }
    }

    // Chapters named by an index but missing in that language are left out.
    for (auto& entry : s.entries_) {
        for (auto& subject : entry.subjects) {
            // Checked per language: a slug with a file in one language only is removed from the
            // entries of the others. A subject that loses all its chapters stays, with an empty
            // list.
            std::erase_if(subject.chapters, [&](const std::string& slug) {
                if (s.chapters_.count({entry.lang, slug})) return false;
                warnings.push_back("the index names the chapter " + entry.lang + "/" + slug +
                                   ", which has no file; left out");
                return true;
            });
        }
    }

    for (const auto& p : SortedFiles(root / "pictures", ".svg")) {
        // A picture with an unsuitable name is skipped without a warning.
        if (!IsSafeName(p.stem().string())) continue;
        if (auto text = ReadFile(p.string())) {
            digest.Add(p.filename().string());
            digest.Add(*text);
            s.pictures_[p.filename().string()] = std::move(*text);
        }
    }
    s.version_ = digest.Hex(8);
    return s;
}

// Exact match on all three names, or nullptr. The pointer refers into this syllabus and must not
// outlive it.
const SyllabusEntry* Syllabus::Find(std::string_view board, std::string_view grade,
                                    std::string_view lang) const {
    for (const auto& e : entries_) {
        if (e.board == board && e.grade == grade && e.lang == lang) return &e;
    }
    return nullptr;
}

const ContentHandler::Chapter* Syllabus::Chapter(std::string_view lang,
                                                 std::string_view slug) const {
    const auto it = chapters_.find({std::string(lang), std::string(slug)});
    return it == chapters_.end() ? nullptr : &it->second;
}

// The set lists a grade once even when several languages or boards have the chapter. The order is
// that of text, so "10" comes before "2".
std::vector<std::string> Syllabus::GradesOf(std::string_view slug) const {
    std::set<std::string> grades;
    for (const auto& e : entries_) {
        for (const auto& subject : e.subjects) {
            if (std::find(subject.chapters.begin(), subject.chapters.end(), slug) !=
                subject.chapters.end()) {
                grades.insert(e.grade);
            }
        }
    }
    return {grades.begin(), grades.end()};
}

}  // namespace zr::devserver
