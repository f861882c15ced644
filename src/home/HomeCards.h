#pragma once

// The four card components of the home screen: the subject card of the
// subject rail, the chapter card of the subject page, the continue element of
// the home feed (also used by the homework list) and the continue element of
// the subject page. Each fills a view record from a content record and the
// student's progress; clicks go to the home screen's instance.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ChapterPictureCache.h"
#include "data/json/Record.h"
#include "data/records/ContentHandler.h"
#include "data/records/MainUserData.h"
#include "platform/Images.h"

namespace zr {

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name, as an HTML
// colour parser accepts it. Absent when the text is no colour.
std::optional<std::string> ParseHtmlColor(std::string_view text);

// The chapter picture of a card as the view shows it. The picture itself is
// the platform's (see the card's `picture()`); `version` changes with it.
struct CardPictureView {
    bool loaded = false;
    std::string source;   // the address the picture came from
    bool fadeIn = false;  // from transparent black to opaque white
    double fadeSeconds = 0;
    int32_t version = 0;
    bool operator==(const CardPictureView&) const = default;
    ZR_FIELDS(CardPictureView, ZR_F(loaded), ZR_F(source), ZR_F(fadeIn), ZR_F(fadeSeconds),
              ZR_F(version))
};

// A card's image element, kept alive by the card so that a download that ends
// after the card has gone lands nowhere.
class CardPicture {
  public:
    // `changed` runs after every change of the picture.
    explicit CardPicture(std::function<void()> changed);
    CardPicture(const CardPicture&) = delete;
    CardPicture& operator=(const CardPicture&) = delete;

    void Load(ChapterPictureCache& cache, IImageLoader& loader, const std::string& chapterID,
              const std::string& imageURL);

    const CardPictureView& view() const { return view_; }
    std::shared_ptr<const Picture> picture() const { return element_->sprite; }

  private:
    void Sync();

    std::shared_ptr<ImageElement> element_;
    CardPictureView view_;
    std::function<void()> changed_;
};

// ---- subject card -----------------------------------------------------------

struct SubjectCardView {
    std::string name;  // the card's name: the subject's subject_name
    std::string subjectName;
    std::string backgroundColor;  // empty: the card's own colour
    std::string icon;             // empty: the card's default icon
    bool progressBarVisible = false;
    float slider = 0;  // 0..1
    std::string progressText;
    bool scoreVisible = false;
    std::string scoreText;
    bool operator==(const SubjectCardView&) const = default;
    ZR_FIELDS(SubjectCardView, ZR_F(name), ZR_F(subjectName), ZR_F(backgroundColor), ZR_F(icon),
              ZR_F(progressBarVisible), ZR_F(slider), ZR_F(progressText), ZR_F(scoreVisible),
              ZR_F(scoreText))
};

class SubjectCard {
  public:
    // The student's progress is read from `user`, matched by subject name.
    static SubjectCardView InitializeSubject(const ContentHandler::Subject& subData,
                                             const std::string* subjectSprite,
                                             const MainUserData::Root& user);
};

// ---- chapter card -------------------------------------------------------------

struct ChapterCardView {
    std::string name;  // the card's position, counted from 0
    std::string chapterName;
    std::string description;
    bool chapterInfoVisible = true;
    std::string infoText;
    bool chapterPerformanceVisible = false;
    std::string performanceText;
    float performanceFill = 0;
    bool chapterScoreVisible = false;
    bool chapterScoreTextVisible = false;
    std::string chapterScoreText;
    CardPictureView picture;
    bool operator==(const ChapterCardView&) const = default;
    ZR_FIELDS(ChapterCardView, ZR_F(name), ZR_F(chapterName), ZR_F(description),
              ZR_F(chapterInfoVisible), ZR_F(infoText), ZR_F(chapterPerformanceVisible),
              ZR_F(performanceText), ZR_F(performanceFill), ZR_F(chapterScoreVisible),
              ZR_F(chapterScoreTextVisible), ZR_F(chapterScoreText), ZR_F(picture))
};

// What the cards ask about the student: the last-played lookup
// (0 never played, -1 finished, -2 every island and the revise island
// played, n islands played) and the user record.
struct CardProgress {
    std::function<int(const std::string& subject_id, const std::string& chapter_id)>
        GetLastPlayedTopic;
    const MainUserData::Root* user = nullptr;
};

class ChapterCard {
  public:
    ChapterCard(ChapterPictureCache& cache, IImageLoader& loader, std::function<void()> changed);

    // Fills the card at `position` of the subject page.
    void UpdateContent(const ContentHandler::Chapter& data, int position,
                       const CardProgress& progress);
    void UpdateChapterProgress(const std::string& subject_id, const std::string& chapter_id,
                               const ContentHandler::Chapter& contentChapter,
                               const CardProgress& progress);

    const ChapterCardView& view() const { return view_; }
    std::shared_ptr<const Picture> picture() const { return picture_.picture(); }

  private:
    ChapterPictureCache& cache_;
    IImageLoader& loader_;
    ChapterCardView view_;
    CardPicture picture_;
    std::function<void()> changed_;
};

// ---- continue element (home feed and homework) ------------------------------------

struct ContinueChapterSetterView {
    std::string name;  // the element's name, given by the list that places it
    std::string chapterName;
    std::string chapterDescription;
    bool pillVisible = true;
    std::string pillText;
    bool chapterProgressObjVisible = true;
    float progressFill = 0;
    bool progressTextVisible = true;
    std::string progressText;
    bool clickable = false;  // it has a click handler
    CardPictureView picture;
    bool operator==(const ContinueChapterSetterView&) const = default;
    ZR_FIELDS(ContinueChapterSetterView, ZR_F(name), ZR_F(chapterName), ZR_F(chapterDescription),
              ZR_F(pillVisible), ZR_F(pillText), ZR_F(chapterProgressObjVisible),
              ZR_F(progressFill), ZR_F(progressTextVisible), ZR_F(progressText), ZR_F(clickable),
              ZR_F(picture))
};

class ContinueChapterSetter {
  public:
    // `hasPill`: the element's template carries the pill text.
    ContinueChapterSetter(ChapterPictureCache& cache, IImageLoader& loader,
                          std::function<void()> changed, bool hasPill = true);

    // With `canAssignListner` a click opens the chapter (or the chapter at the
    // island, for `isTopicType`) through the home screen.
    void SetContinueChapterElement(const ContentHandler::Chapter& chapterData,
                                   const std::string& chapterOrTopicName,
                                   const std::string& chapterDesc, const std::string& imageURL,
                                   int completedIslands, int totalIslands, bool canAssignListner,
                                   bool isTopicType);

    // Replaces the element's click handlers.
    void SetClickHandler(std::function<void()> onClick);
    void SetName(std::string name) { view_.name = std::move(name); }
    // A press on the element; nothing without a handler.
    void Click();

    // The chapter shown (the element keeps no copy of the chapter itself: a
    // home feed holds thousands of them).
    std::string chapterId;

    const ContinueChapterSetterView& view() const { return view_; }
    std::shared_ptr<const Picture> picture() const { return picture_.picture(); }

  private:
    ChapterPictureCache& cache_;
    IImageLoader& loader_;
    ContinueChapterSetterView view_;
    CardPicture picture_;
    std::function<void()> onClick_;
    std::function<void()> changed_;
};

// ---- continue element of the subject page -------------------------------------------

struct SubjectContinueSetterView {
    std::string name;  // the element's position, counted from 1
    std::string chapterName;
    std::string progressText;  // rich text
    float progressFill = 0;
    bool operator==(const SubjectContinueSetterView&) const = default;
    ZR_FIELDS(SubjectContinueSetterView, ZR_F(name), ZR_F(chapterName), ZR_F(progressText),
              ZR_F(progressFill))
};

class SubjectContinueSetter {
  public:
    static SubjectContinueSetterView SetElement(const std::string& chapterName, int count, int max);
};

// count / max within 0..1; 0 for an empty maximum.
float ProgressFill(int count, int max);

}  // namespace zr
