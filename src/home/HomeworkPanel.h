#pragma once

// The home screen's homework panel: the chapters and islands teachers have
// assigned, each as a continue element with the teacher, the due date and the
// student's progress. It is filled through the home screen's panel hooks when
// the homework request has answered; pressing an element opens the chapter
// (or the chapter at the island) through the home screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ChapterPictureCache.h"
#include "data/json/Record.h"
#include "data/records/ContentHandler.h"
#include "data/records/Homework.h"
#include "home/HomeCards.h"
#include "platform/Images.h"
#include "platform/Scheduler.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class SegmentAnalytics;
class SubjectChapterScreen;

struct HomeworkServices {
    GameManagerForGame& session;
    APIHandler& api;
    SegmentAnalytics& analytics;
    IClock& clock;
    IImageLoader& images;
    ChapterPictureCache& pictures;
};

// One element of the list: the continue element, and whether it can be
// opened (its chapter is in the loaded syllabus).
struct HomeworkElementView {
    ContinueChapterSetterView element;
    bool available = true;
    std::string unavailableText;
    bool operator==(const HomeworkElementView&) const = default;
    ZR_FIELDS(HomeworkElementView, ZR_F(element), ZR_F(available), ZR_F(unavailableText))
};

struct HomeworkPanelView {
    std::vector<HomeworkElementView> elements;
    bool emptyMessageVisible = false;
    std::string emptyMessage;
    bool failedVisible = false;  // no list could be shown
    std::string failedText;
    bool operator==(const HomeworkPanelView&) const = default;
    ZR_FIELDS(HomeworkPanelView, ZR_F(elements), ZR_F(emptyMessageVisible), ZR_F(emptyMessage),
              ZR_F(failedVisible), ZR_F(failedText))
};

class HomeworkPanel {
  public:
    static constexpr const char* kEmptyMessage =
        "No homework right now. Your teacher's next assignment will show up here.";
    static constexpr const char* kFailedText =
        "Your homework could not be loaded. Please check your internet connection and try again.";
    static constexpr const char* kNotInSyllabus = "Not in your syllabus any more";

    // Sets the screen's homework hooks; `home` outlives the panel.
    HomeworkPanel(HomeworkServices services, SubjectChapterScreen& home);
    ~HomeworkPanel();
    HomeworkPanel(const HomeworkPanel&) = delete;
    HomeworkPanel& operator=(const HomeworkPanel&) = delete;

    // Fills the list from the session's homework.
    void ShowHomework();
    // The request failed: what was shown stays.
    void HomeworkFailed();
    // A press on the element at `index`; nothing for one that cannot be opened.
    void Click(int index);
    void BackFromHomeworkScreen();

    // "By " teacher, "\nDue Date - " and the due date as "MMM d, yyyy".
    static std::string Description(const Homework::Body& item, IClock& clock);
    // "MMM d, yyyy" of a date text ("2024-03-05T10:00:00", with or without a
    // time, seconds, fractions and a zone; a zone is turned into local time).
    // Absent when the text is no such date.
    static std::optional<std::string> FormatDueDate(std::string_view text, IClock& clock);

    const ContinueChapterSetter* ElementAt(size_t index) const;
    const HomeworkPanelView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    struct Found {
        const ContentHandler::Subject* subject = nullptr;
        const ContentHandler::Chapter* chapter = nullptr;
    };
    Found FindContentChapter(const std::string& subject_id, const std::string& chapter_id) const;
    ContinueChapterSetter& Place(bool available);
    void Sync();
    void Changed();

    HomeworkServices s_;
    SubjectChapterScreen& home_;
    HomeworkPanelView view_;
    std::vector<std::unique_ptr<ContinueChapterSetter>> elements_;
    std::vector<bool> available_;
    bool shown_ = false;  // a list (or the empty message) has been shown
    int building_ = 0;
    std::function<void()> listener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
