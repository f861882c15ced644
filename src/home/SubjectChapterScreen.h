#pragma once

// The home screen (scene SubjectChapterScreen): one active panel at a time
// among the home feed, the subject page, the profile, the dashboard, search,
// homework, the quiz list, the details form and the avatar picker, with the
// navigation bar over the four main tabs. It is also where chapters are
// opened: it sets the session's subject and chapter and hands the chapter to
// the chapter download, which opens the island map.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ChapterPictureCache.h"
#include "core/UiServices.h"
#include "data/json/JsonObject.h"
#include "data/json/Record.h"
#include "data/records/ContentHandler.h"
#include "home/Dashboard.h"
#include "home/DetailsForm.h"
#include "home/FeatureCarousel.h"
#include "home/HomeCards.h"
#include "home/HomePanels.h"
#include "platform/Images.h"
#include "platform/Scheduler.h"

namespace zr {

class APIHandler;
class GameManagerForGame;
class SegmentAnalytics;
class SoundPrefs;

// The ports and managers the screen uses; all outlive it.
struct HomeServices {
    GameManagerForGame& session;
    APIHandler& api;
    SegmentAnalytics& analytics;
    SoundPrefs& sounds;
    INavigator& navigator;
    IMessages& messages;
    IInternetCheck& internet;
    IClock& clock;
    IScheduler& scheduler;
    IImageLoader& images;
    ChapterPictureCache& pictures;
};

// The panels built elsewhere (profile, search, homework, quiz list) are
// prepared through these when the home screen shows them. Unset: nothing.
struct HomePanelHooks {
    std::function<void()> HandleProfileScreen;
    std::function<void(const std::string& msg)> CommonDownloadContentData;
    std::function<void()> InitSearchBar;
    std::function<void()> ShowHomework;
    // The homework request failed or its answer cannot be read.
    std::function<void()> HomeworkFailed;
    std::function<void()> RenderPreviews;
};

// A subject icon: the first entry whose Key occurs in a subject's slug
// (ignoring case) gives the subject card its icon.
struct ImageDictionary {
    std::string Key;
    std::string sprite;  // the icon's file in the subject icon folder
    bool operator==(const ImageDictionary&) const = default;
    ZR_FIELDS(ImageDictionary, ZR_F(Key), ZR_F(sprite))
};

// The icons drawn for this application, more specific keys first.
const std::vector<ImageDictionary>& DefaultSubjectIcons();

// Which panel is shown. The tab panels (home feed, profile, dashboard, quiz
// list) sit in `feedScreen` and show only while it does.
struct HomePanelsView {
    bool feedScreen = false;
    bool subjectScreen = false;
    bool chapterSelectScreen = false;
    bool profileScreen = false;
    bool dashboard = false;
    bool searchScreen = false;
    bool homeworkScreen = false;
    bool quizPreviewScreen = false;
    bool detailsFormForUserNameAndEmail = false;
    bool avatarSelectScreen = false;
    bool operator==(const HomePanelsView&) const = default;
    ZR_FIELDS(HomePanelsView, ZR_F(feedScreen), ZR_F(subjectScreen), ZR_F(chapterSelectScreen),
              ZR_F(profileScreen), ZR_F(dashboard), ZR_F(searchScreen), ZR_F(homeworkScreen),
              ZR_F(quizPreviewScreen), ZR_F(detailsFormForUserNameAndEmail),
              ZR_F(avatarSelectScreen))
};

// A scroll the view performs when `serial` changes; `position` is the
// normalised vertical position (1 top, 0 bottom).
struct ScrollRequest {
    float position = 1;
    int32_t serial = 0;
    bool operator==(const ScrollRequest&) const = default;
    ZR_FIELDS(ScrollRequest, ZR_F(position), ZR_F(serial))
};

// An opacity tween the view plays when `serial` changes.
struct FadeRequest {
    float from = 1;
    float to = 1;
    double seconds = 0;
    int32_t serial = 0;
    bool operator==(const FadeRequest&) const = default;
    ZR_FIELDS(FadeRequest, ZR_F(from), ZR_F(to), ZR_F(seconds), ZR_F(serial))
};

struct AnchoredPosition {
    float x = 0;
    float y = 0;
    bool operator==(const AnchoredPosition&) const = default;
    ZR_FIELDS(AnchoredPosition, ZR_F(x), ZR_F(y))
};

// Another language or board that an empty feed offers in its place.
struct EmptyFeedChoice {
    std::string label;  // "Switch to English", "Switch to Lotus Board"
    std::string lang_pref;
    std::string board_name;
    bool operator==(const EmptyFeedChoice&) const = default;
    ZR_FIELDS(EmptyFeedChoice, ZR_F(label), ZR_F(lang_pref), ZR_F(board_name))
};

// What the feed says when the syllabus chosen has no subjects.
struct EmptyFeedView {
    bool visible = false;
    std::string message;
    std::vector<EmptyFeedChoice> choices;
    bool operator==(const EmptyFeedView&) const = default;
    ZR_FIELDS(EmptyFeedView, ZR_F(visible), ZR_F(message), ZR_F(choices))
};

struct HomeFeedView {
    std::string greeting;
    std::string quote;
    std::string quoteAuthor;  // "~" and the author
    bool continueSectionVisible = false;
    std::vector<ContinueChapterSetterView> continueList;
    std::vector<SubjectCardView> subjectRail;
    ScrollRequest scroll;
    EmptyFeedView emptyFeed;
    bool operator==(const HomeFeedView&) const = default;
    ZR_FIELDS(HomeFeedView, ZR_F(greeting), ZR_F(quote), ZR_F(quoteAuthor),
              ZR_F(continueSectionVisible), ZR_F(continueList), ZR_F(subjectRail), ZR_F(scroll),
              ZR_F(emptyFeed))
};

struct SubjectPageView {
    std::string title;
    std::string subtitle;
    bool continueVisible = false;  // the continue list, its scroll area and its heading
    std::vector<SubjectContinueSetterView> continueList;
    AnchoredPosition chapterListHeading{60, -110};
    std::vector<ChapterCardView> chapters;
    FadeRequest chapterListFade;
    ScrollRequest chapterListScroll;
    bool operator==(const SubjectPageView&) const = default;
    ZR_FIELDS(SubjectPageView, ZR_F(title), ZR_F(subtitle), ZR_F(continueVisible),
              ZR_F(continueList), ZR_F(chapterListHeading), ZR_F(chapters), ZR_F(chapterListFade),
              ZR_F(chapterListScroll))
};

struct SubjectChapterScreenView {
    HomePanelsView panels;
    std::string activeScreen;  // the name of the panel shown by the last panel change
    // The navigation bar's toggle that is on: 0 learn, 1 quiz, 2 dashboard, 3 profile.
    int32_t selectedTab = 0;
    HomeFeedView homeFeed;
    SubjectPageView subjectPage;
    ScrollRequest profileScroll;
    bool operator==(const SubjectChapterScreenView&) const = default;
    ZR_FIELDS(SubjectChapterScreenView, ZR_F(panels), ZR_F(activeScreen), ZR_F(selectedTab),
              ZR_F(homeFeed), ZR_F(subjectPage), ZR_F(profileScroll))
};

class SubjectChapterScreen {
  public:
    // The screen while it exists (the cards, search, homework, the carousel
    // and the quiz list call into it); null otherwise.
    static SubjectChapterScreen* instance;

    static constexpr int kLearnTab = 0;
    static constexpr int kQuizTab = 1;
    static constexpr int kDashboardTab = 2;
    static constexpr int kProfileTab = 3;

    static constexpr const char* kTopicNotDownloaded =
        "Topic Data Not Yet Downloaded. \n Please wait....";
    static constexpr const char* kInternetNotConnected =
        "Internet Not Connected. \n Please Login Again With Internet Connected.";

    explicit SubjectChapterScreen(HomeServices services);
    ~SubjectChapterScreen();
    SubjectChapterScreen(const SubjectChapterScreen&) = delete;
    SubjectChapterScreen& operator=(const SubjectChapterScreen&) = delete;

    // The screen opens: music settings, then the remembered panel.
    void Open();

    // ---- panels ------------------------------------------------------------

    // Hides `current`, shows `next`, remembers `next` and prepares it.
    void ChangeScreen(HomePanel current, HomePanel next);
    // The same by panel names; false (and nothing changes) for an unknown name.
    bool ChangeScreen(std::string_view current, std::string_view next);

    // ---- navigation bar ----------------------------------------------------------

    // 0 learn, 1 profile, 3 dashboard, 4 search, 5 quiz list; always the click sound.
    void OnBottomBarClick(int index);
    // Switches a tab toggle on; with `runHandler` its navigation runs when it was off.
    void SetTabToggle(int position, bool runHandler);

    // ---- feature entries ------------------------------------------------------------

    void OnLeaderboardClick(bool isItFromProfile);
    void GetToHomeworkScene();
    void LoadBookmarkFromSubjectScreen();
    void LoadQuizFromSubjectScreen();
    // The click sound and screen `index` (bookmarks first reported from the profile).
    void LoadScene(int index);
    void BackBtnClickOnChapterScreen();
    void BackFromHomeworkScreen();

    // ---- subjects and chapters ------------------------------------------------------

    // A subject card (caseDecider 2), named after its subject.
    void OnButtonClick(int caseDecider, const std::string& clickedName);
    // A choice of the empty feed: the student's language or board changes to
    // it, and the feed of the new syllabus is downloaded.
    void ChooseForEmptyFeed(int index);
    // The first subject whose name contains `subjectName` gives the session's
    // subject id and slug; the subject name becomes `subjectName`. False when
    // no subject matches (the id and slug are then left as they were).
    bool SelectSubjectID(const std::string& subjectName);
    // The chapter card at that position of the subject page.
    void LoadParticularChapter(int chapterIndex);
    void OpenContinueChapterFromHomeScreen(const ContentHandler::Chapter& chapter,
                                           const std::string& subjectName,
                                           bool isItFromSearchScreen);
    void OpenContinueTopicFromHomeScreen(const ContentHandler::Chapter& chapter,
                                         const std::string& subjectName,
                                         const std::string& topic_name, bool isItFromSearchScreen);
    // Sets the island to open and hands the chapter to the chapter download.
    void PlayChapterClicked(const ContentHandler::Chapter& chapter, const std::string& topic_name);

    // Presses on list elements, by position in their list.
    void HomeContinueClick(int index);
    void SubjectContinuePlay(int index);

    // ---- the other panels and screens -------------------------------------------------

    void ShowHomework();
    void RenderPreviews();
    void SwitchToQuizScene();
    void HandleProfileScreen();
    void CommonDownloadContentData(const std::string& msg);
    void DownloadInternetConectionPopup();

    // ---- texts --------------------------------------------------------------------------

    static std::string Greeting(int localHour);

    // Set by the panels built elsewhere.
    HomePanelHooks panelHooks;
    // Configured with the screen.
    std::vector<ImageDictionary> subjectIcons = DefaultSubjectIcons();

    DetailsForm& detailsForm() { return detailsForm_; }
    Demo& carousel() { return carousel_; }
    DashboardPage& dashboardPage() { return dashboard_; }

    // The components behind the lists (for their pictures); null out of range.
    const ContinueChapterSetter* HomeContinueElement(size_t index) const;
    const ChapterCard* ChapterCardAt(size_t index) const;

    const SubjectChapterScreenView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    bool& Visible(HomePanel panel);
    void SetScreens(HomePanel panel);
    void SetTabSilently(int position) { view_.selectedTab = position; }
    void ProfileUpdated(const std::string& message);

    void ShowHomeFeed();
    void BuildContinueList();
    void BuildSubjectRail();
    void BuildEmptyFeed();
    void BuildSubjectPage();
    const std::string* IconFor(const std::string& slug) const;

    // Selects the subject (when `subjectName` is given; a name that matches no
    // subject leaves the chapter's own subject), sets the chapter, reports
    // `eventName` (with `topic_name` for an island entry) and plays the chapter.
    void OpenChapter(const ContentHandler::Chapter& chapter, const std::string* subjectName,
                     const std::string& eventName, const std::string& topic_name, bool islandEntry);

    void Track(const std::string& name, const JsonObject& extra = {});
    void TrackScreen(const std::string& name, const JsonObject& extra = {});
    JsonObject SubjectProperties() const;
    CardProgress Progress() const;

    // `f` wrapped so that it does nothing once the screen is gone.
    std::function<void()> Guard(std::function<void()> f);

    void SyncLists();
    void Changed();

    HomeServices s_;
    SubjectChapterScreenView view_;
    DetailsForm detailsForm_;
    Demo carousel_;
    DashboardPage dashboard_;
    std::vector<std::unique_ptr<ContinueChapterSetter>> homeContinue_;
    std::vector<std::unique_ptr<ChapterCard>> chapterCards_;
    // What the subject page's continue elements open.
    std::vector<ContentHandler::Chapter> subjectContinueChapters_;
    std::string subjectContinueSubjectName_;
    int building_ = 0;  // notifications wait while lists are rebuilt
    std::function<void()> listener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zr
