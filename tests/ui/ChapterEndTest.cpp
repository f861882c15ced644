// The chapter's end in the running application: the Revise island with open
// and corrected concepts, from a fixture chapter put in the session and the
// store. Screenshots go to the folder given with --screenshots.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "core/GameManagerForGame.h"
#include "data/APIHandler.h"
#include "data/json/Record.h"
#include "shell/AppShell.h"
#include "shell/Screenshot.h"

namespace {

using zr::SceneName;
using zr::uitest::gAppShell;
using zr::uitest::Pump;
using zr::uitest::WaitUntil;

constexpr const char* kSlug = "chapter-end-fixture";
constexpr const char* kMobile = "9811100015";

zr::qt::AppShell& Shell() {
    return *gAppShell;
}

void Shot(const char* name) {
    ASSERT_TRUE(zr::uitest::WaitForFrames(Shell().window()));
    const QString path =
        zr::uitest::gScreenshotDir + '/' + QLatin1String(name) + QStringLiteral(".png");
    EXPECT_TRUE(zr::qt::SaveScreenshot(Shell().window(), path)) << name;
    std::printf("screenshot: %s\n", qPrintable(path));
}

QQuickItem* Find(QQuickItem* item, const QString& name) {
    if (item->objectName() == name && item->isVisible()) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = Find(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* Item(const QString& name) {
    return Find(Shell().window()->contentItem(), name);
}

QString Text(const char* name) {
    QQuickItem* item = Item(QLatin1String(name));
    return item ? item->property("text").toString() : QString();
}

void BackKey() {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Shell().window(), &esc);
}

bool OnScene(SceneName scene) {
    return Shell().navigation().view().currentScene == zr::ToIndex(scene) &&
           !Shell().navigation().loading();
}

zr::ContentHandler::Chapter FixtureChapter() {
    zr::ContentHandler::Chapter c;
    c.chapter_id = "ch-end";
    c.chapter_name = "Knowing Our Numbers";
    c.slug = kSlug;
    c.subject_id = "sub-end";
    c.subject_name = "Maths";
    c.subject_slug = "maths-end";
    for (int t = 1; t <= 3; ++t) {
        zr::ContentHandler::Topic topic;
        topic.topic_id = "te-" + std::to_string(t);
        topic.topic_name = "Topic " + std::to_string(t);
        topic.slug = "end-topic-" + std::to_string(t);
        topic.chapter_id = c.chapter_id;
        for (int k = 1; k <= 4; ++k) {
            zr::ContentHandler::Concept concept_;
            concept_.concept_id = topic.topic_id + "-c" + std::to_string(k);
            concept_.topic_id = topic.topic_id;
            concept_.name = "Concept " + std::to_string(k);
            for (int q = 1; q <= 4; ++q) {
                zr::ContentHandler::Question question;
                question.questionId = concept_.concept_id + "-q" + std::to_string(q);
                question.concept_id = concept_.concept_id;
                question.answer = q % 2 ? "T" : "F";
                concept_.question.push_back(question);
            }
            topic.concept_.push_back(concept_);
        }
        c.topic.push_back(topic);
    }
    return c;
}

// Island `t` (1-based) played: wrong in the concepts `wrong`, of which
// `corrected` were retested right.
void StoreIsland(const zr::ContentHandler::Chapter& c, int t, const std::vector<int>& wrong,
                 std::vector<std::string> corrected) {
    const auto& topic = c.topic[static_cast<size_t>(t - 1)];
    zr::MainSavedData::Root s;
    s.verb = "COMPLETED";
    s.learn_object_type = "Quiz";
    s.learn_object.slug = topic.slug;
    s.learn_object_id = topic.topic_id;
    s.isSavedToserver = true;
    for (int k = 1; k <= 4; ++k) {
        const auto& q = topic.concept_[static_cast<size_t>(k - 1)].question[0];
        s.learn_object.mappedChildObjectIds.push_back(q.questionId);
        s.learn_object.correct_response.push_back("T");
        const bool isWrong = std::find(wrong.begin(), wrong.end(), k) != wrong.end();
        s.result.user_response.push_back(isWrong ? "F" : "T");
    }
    s.result.corrected_mistake = std::move(corrected);
    Shell().preferences().SetString(
        zr::APIHandler::IslandStatementKey(kMobile, c.slug, topic.slug), zr::ToJson(s));
}

void OpenRevise(const std::vector<std::string>& correctedOn1, const std::vector<std::string>& correctedOn3) {
    const auto chapter = FixtureChapter();
    auto& session = Shell().session();
    session.currentUserData.user_mobile = kMobile;
    session.currentUserData.id = "u-end-1";
    session.currentChapterData = chapter;
    session.subjectID = chapter.subject_id;
    session.currentChapterID = chapter.chapter_id;
    session.currentChapterName = chapter.chapter_name;
    session.currentChapterSlug = chapter.slug;
    Shell().preferences().DeleteKey(zr::APIHandler::ReviseMarkerKey(kMobile, kSlug));
    StoreIsland(chapter, 1, {2, 4}, correctedOn1);
    StoreIsland(chapter, 2, {}, {});
    StoreIsland(chapter, 3, {1}, correctedOn3);
    Shell().navigation().HideDownloadingScreen();
    Shell().navigation().ChangeScene(SceneName::Bookmarks, false);
    ASSERT_TRUE(WaitUntil([] { return OnScene(SceneName::Bookmarks); }, 8000));
    Shell().navigation().ChangeScene(SceneName::ReviseScreen, false);
    ASSERT_TRUE(WaitUntil(
        [] { return OnScene(SceneName::ReviseScreen) && Item("reviseConcept0") != nullptr; },
        8000))
        << "the Revise island did not open";
    Pump(300);
}

TEST(ChapterEndUi, TheReviseIslandListsOpenAndCorrectedConcepts) {
    OpenRevise({"te-1-c2"}, {});
    EXPECT_EQ(Text("conceptsSuccessfullyLearntValue"), QStringLiteral("10/12"));
    EXPECT_TRUE(Text("treasureReviseDetailText").startsWith(QStringLiteral("There are 2 ")));
    EXPECT_EQ(Item("reviseConcept0")->property("enabled").toBool(), false);  // corrected
    EXPECT_EQ(Item("reviseConcept1")->property("enabled").toBool(), true);
    EXPECT_EQ(Item("treasureReviseButton")->property("enabled").toBool(), false);
    Shot("revise-open-concepts");

    // The back key goes back to the map while concepts are open.
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 8000));
}

TEST(ChapterEndUi, EverythingRevisedTheTreasureButtonLeadsOn) {
    OpenRevise({"te-1-c2", "te-1-c4"}, {"te-3-c1"});
    EXPECT_EQ(Text("conceptsSuccessfullyLearntValue"), QStringLiteral("12/12"));
    EXPECT_EQ(Text("treasureReviseDetailText"),
              QStringLiteral("All concept(s) with mistake(s) successfully revised"));
    EXPECT_EQ(Item("reviseBack")->property("enabled").toBool(), false);
    Shot("revise-all-corrected");
    // The back key acts on the only way on: the treasure button.
    BackKey();
    EXPECT_TRUE(WaitUntil([] { return OnScene(SceneName::IslandScreen); }, 8000));
    EXPECT_EQ(Shell().preferences().GetString(zr::APIHandler::ReviseMarkerKey(kMobile, kSlug), ""),
              "Revised");
}

}  // namespace
