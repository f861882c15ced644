/*
 * Turns content records and the student's progress into the view data of the home screen's
 * subject, chapter and continue cards. Chapter and continue cards each own a picture, whose
 * changes are copied into the card's view before the card's own listener is called. Progress comes
 * from two sources: the user record gives scores and finished chapters, while a callback gives the
 * last played topic of a chapter. Clicks on a continue card are passed to the subject and chapter
 * screen, if one exists at that moment.
 */
#include "home/HomeCards.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/HelperScript.h"
#include "home/SubjectChapterScreen.h"

namespace zr {

namespace {

bool IsHex(char c) {
    // The cast matters: the <cctype> functions are undefined for negative values, which a plain
    // char holds for non-ASCII bytes where char is signed.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a pointer into `user`, so it is valid only while that record's subject list stays
// unchanged; null when no subject has the name.
const MainUserData::SubjectDetail* SubjectByName(const MainUserData::Root& user,
                                                 const std::string& subjectName) {
    for (const auto& subject : user.subjectDetails) {
        if (subject.subjectName == subjectName) return &subject;
    }
    return nullptr;
}

const MainUserData::Chapter* ChapterRecord(const MainUserData::Root* user,
                                           const std::string& subject_id,
                                           const std::string& chapter_id) {
    if (!user) return nullptr;
    for (const auto& subject : user->subjectDetails) {
        if (subject.subjectId != subject_id) continue;
        for (const auto& chapter : subject.chapter) {
            if (chapter.chapterId == chapter_id) return &chapter;
        }
        // The search ends at the first subject with this id, even when the chapter is not in it.
        return nullptr;
    }
    return nullptr;
}

std::string Count(int n) {
    return std::to_string(n);
}

}  // namespace

// Accepts "#" with 3, 4, 6 or 8 hex digits, returned as written, or one of the listed names in any
// case, returned in lower case. "#FC787F" comes back unchanged, "Red" gives "red", and "#12345" or
// an empty text gives no value, so callers keep their default colour.
std::optional<std::string> ParseHtmlColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        const std::string_view digits = text.substr(1);
        const size_t n = digits.size();
        if ((n == 3 || n == 4 || n == 6 || n == 8) &&
            std::all_of(digits.begin(), digits.end(), IsHex)) {
            return std::string(text);
        }
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 22> kNames = {
        "red",     "cyan",  "blue",   "darkblue", "lightblue", "purple", "yellow", "lime",
        "fuchsia", "white", "silver", "grey",     "gray",      "black",  "orange", "brown",
        "maroon",  "green", "olive",  "navy",     "teal",      "magenta"};
    const std::string lower = Lower(text);
    for (std::string_view name : kNames) {
        if (lower == name) return std::string(name);
    }
    return std::nullopt;
}

float ProgressFill(int count, int max) {
    // Avoids a division by zero for a chapter without islands. Otherwise 3 of 4 gives 0.75, and a
    // count above the maximum is held at 1.
    if (max <= 0) return 0;
    return std::clamp(static_cast<float>(count) / static_cast<float>(max), 0.0f, 1.0f);
}

// ---- picture ------------------------------------------------------------------

CardPicture::CardPicture(std::function<void()> changed)
    : element_(std::make_shared<ImageElement>()), changed_(std::move(changed)) {
    // Each change the image element reports goes through Sync, which rebuilds the picture's view
    // from the element's current sprite and fade.
    element_->changed = [this] { Sync(); };
}

void CardPicture::Load(ChapterPictureCache& cache, IImageLoader& loader,
                       const std::string& chapterID, const std::string& imageURL) {
    cache.GetChapterSprite(loader, chapterID, imageURL, element_, true);
}

void CardPicture::Sync() {
    view_.loaded = element_->sprite != nullptr;
    view_.source = element_->sprite ? element_->sprite->source : std::string();
    view_.fadeIn = element_->fade.has_value();
    view_.fadeSeconds = element_->fade ? element_->fade->seconds : 0;
    // Rises on every sync, even when the source and fade come out the same as before.
    ++view_.version;
    if (changed_) changed_();
}

// ---- subject card -------------------------------------------------------------

SubjectCardView SubjectCard::InitializeSubject(const ContentHandler::Subject& subData,
                                               const std::string* subjectSprite,
                                               const MainUserData::Root& user) {
    // The record is found by subject name and may be missing; the card then shows no finished
    // chapters, a score of 0 and an empty bar that is still visible.
    SubjectCardView v;
    v.subjectName = HelperScript::CreateGenericText(subData.subject_name);
    if (auto color = ParseHtmlColor(HelperScript::GetSubjectColor(subData.slug))) {
        v.backgroundColor = *color;
    }
    if (subjectSprite) v.icon = *subjectSprite;

    const MainUserData::SubjectDetail* record = SubjectByName(user, subData.subject_name);
    const double p = record ? record->chapter_completion : 0;
    int finished = 0;
    if (record) {
        // A chapter counts as finished here once it has any knowledge wealth. The text therefore
        // rests on another figure than the slider, which uses the record's completion percentage.
        finished = static_cast<int>(
            std::count_if(record->chapter.begin(), record->chapter.end(),
                          [](const MainUserData::Chapter& c) { return c.knowledge_wealth > 0; }));
    }
    v.progressText =
        Count(finished) + "/" + Count(static_cast<int>(subData.chapter.size())) + " Chapters";
    // The completion is a percentage: 45 gives 0.45, and values outside 0 to 100 are clamped. A
    // negative one also hides the bar and the score below.
    v.slider = static_cast<float>(std::clamp(p / 100.0, 0.0, 1.0));
    v.progressBarVisible = p >= 0;
    v.scoreText = "Score - " + Count(record ? record->knowledge_wealth : 0);
    v.scoreVisible = p >= 0;
    v.name = subData.subject_name;
    return v;
}

// ---- chapter card ---------------------------------------------------------------

ChapterCard::ChapterCard(ChapterPictureCache& cache, IImageLoader& loader,
                         std::function<void()> changed)
    : cache_(cache),
      loader_(loader),
      picture_([this] {
          // Copies the picture's state into the card's view first, so that the listener finds it
          // there.
          view_.picture = picture_.view();
          if (changed_) changed_();
      }),
      changed_(std::move(changed)) {}

void ChapterCard::UpdateContent(const ContentHandler::Chapter& data, int position,
                                const CardProgress& progress) {
    const int n = static_cast<int>(data.topic.size());
    view_.name = std::to_string(position);
    view_.chapterName = data.chapter_name;
    // Reset here because UpdateChapterProgress leaves the visibility flags alone for a topic value
    // below -2.
    view_.chapterPerformanceVisible = false;
    // "·" followed by two spaces; every island holds four concepts.
    view_.infoText = Count(n) + " Islands \u00B7  " + Count(4 * n) + " Concepts";
    // With five topics the text is the first topic's name followed by ",+4 more islands". The
    // check on `n` also keeps front() from being called on an empty list.
    view_.description = n > 0 ? HelperScript::CreateGenericText(data.topic.front().topic_name) +
                                    ",+" + Count(n - 1) + " more islands"
                              : std::string();
    picture_.Load(cache_, loader_, data.chapter_id, data.image_url);
    UpdateChapterProgress(data.subject_id, data.chapter_id, data, progress);
}

void ChapterCard::UpdateChapterProgress(const std::string& subject_id,
                                        const std::string& chapter_id,
                                        const ContentHandler::Chapter& contentChapter,
                                        const CardProgress& progress) {
    const int n = static_cast<int>(contentChapter.topic.size());
    // Without a callback the chapter counts as not started. The result is 0 for not started, -1
    // for completed, or a positive number of topics.
    int c = progress.GetLastPlayedTopic ? progress.GetLastPlayedTopic(subject_id, chapter_id) : 0;
    // -2 stands for all topics: with five it reads "5/5 complete" with a full bar, but not
    // "Chapter completed!". For a chapter without topics it becomes 0, so this line must come
    // before the check for 0.
    if (c == -2) c = n;

    if (c == 0) {
        view_.chapterScoreVisible = false;
        view_.performanceText = "0/" + Count(n) + " complete";
        view_.performanceFill = 0;
        view_.chapterInfoVisible = true;
        view_.chapterPerformanceVisible = false;
        view_.chapterScoreTextVisible = false;
        return;
    }
    if (c > 0 || c == -1) {
        const MainUserData::Chapter* record = ChapterRecord(progress.user, subject_id, chapter_id);
        const int wealth = record ? record->knowledge_wealth : 0;
        view_.chapterScoreVisible = true;
        // A missing record or a negative wealth is shown as a score of 0.
        view_.chapterScoreText = "Score - " + Count(wealth > 0 ? wealth : 0);
    }
    if (c == -1) {
        view_.performanceText = "Chapter completed!";
        view_.performanceFill = 1;
        view_.chapterInfoVisible = false;
        view_.chapterPerformanceVisible = true;
        view_.chapterScoreTextVisible = true;
    } else if (c > 0) {
        view_.performanceText = Count(c) + "/" + Count(n) + " complete";
        view_.performanceFill = ProgressFill(c, n);
        view_.chapterInfoVisible = false;
        view_.chapterPerformanceVisible = true;
        // A chapter in progress has its score set above but keeps the score text hidden; only a
        // completed one shows it.
        view_.chapterScoreTextVisible = false;
    }
}

// ---- continue element --------------------------------------------------------------

ContinueChapterSetter::ContinueChapterSetter(ChapterPictureCache& cache, IImageLoader& loader,
                                             std::function<void()> changed, bool hasPill)
    : cache_(cache),
      loader_(loader),
      picture_([this] {
          view_.picture = picture_.view();
          if (changed_) changed_();
      }),
      changed_(std::move(changed)) {
    view_.pillVisible = hasPill;
}

void ContinueChapterSetter::SetContinueChapterElement(const ContentHandler::Chapter& chapter,
                                                      const std::string& chapterOrTopicName,
                                                      const std::string& chapterDesc,
                                                      const std::string& imageURL,
                                                      int completedIslands, int totalIslands,
                                                      bool canAssignListner, bool isTopicType) {
    // Fills the element in one of two forms. A topic gets no progress bar and a text only when its
    // two counts are equal; a chapter gets a bar and a count, so 2 of 5 islands gives a fill of
    // 0.4 and "2/5 Islands completed". With `canAssignListner` false, a click handler set earlier
    // stays in place.
    chapterId = chapter.chapter_id;
    view_.chapterName = HelperScript::CreateGenericText(chapterOrTopicName);
    view_.chapterDescription = chapterDesc;
    if (isTopicType) {
        view_.pillText = "Topic";
        picture_.Load(cache_, loader_, chapter.chapter_id, imageURL);
        view_.chapterProgressObjVisible = false;
        view_.progressTextVisible = completedIslands == totalIslands;
        view_.progressText = view_.progressTextVisible ? "its completed" : std::string();
        if (canAssignListner) {
            // The chapter and name are captured by value, since the click comes after this call
            // has returned. The screen is looked up at the click, and without one the click does
            // nothing.
            SetClickHandler([chapter, chapterOrTopicName] {
                if (auto* home = SubjectChapterScreen::instance) {
                    home->OpenContinueTopicFromHomeScreen(chapter, chapter.subject_name,
                                                          chapterOrTopicName, false);
                }
            });
        }
        return;
    }
    if (view_.pillVisible) view_.pillText = "Chapter";
    picture_.Load(cache_, loader_, chapter.chapter_id, imageURL);
    view_.chapterProgressObjVisible = true;
    view_.progressFill = ProgressFill(completedIslands, totalIslands);
    view_.progressTextVisible = true;
    view_.progressText = Count(completedIslands) + "/" + Count(totalIslands) + " Islands completed";
    if (canAssignListner) {
        SetClickHandler([chapter] {
            if (auto* home = SubjectChapterScreen::instance) {
                home->OpenContinueChapterFromHomeScreen(chapter, chapter.subject_name, false);
            }
        });
    }
}

void ContinueChapterSetter::SetClickHandler(std::function<void()> onClick) {
    onClick_ = std::move(onClick);
    // Kept in step with the handler: setting an empty function makes the element unclickable
    // again.
    view_.clickable = static_cast<bool>(onClick_);
}

void ContinueChapterSetter::Click() {
    if (!onClick_) return;
    auto action = onClick_;  // the action may rebuild the list this element is in
    action();
}

// ---- continue element of the subject page ----------------------------------------------

SubjectContinueSetterView SubjectContinueSetter::SetElement(const std::string& chapterName,
                                                            int count, int max) {
    // Builds a fresh view without keeping state: 2 of 5 gives "<b>2/5</b> islands completed" and a
    // fill of 0.4.
    SubjectContinueSetterView v;
    v.chapterName = chapterName;
    v.progressText = "<b>" + Count(count) + "/" + Count(max) + "</b> islands completed";
    v.progressFill = ProgressFill(count, max);
    return v;
}

}  // namespace zr
