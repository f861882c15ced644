/*
 * Holds the syllabus as a tree of plain values that own their children. Root has two branches:
 * Content leads through subjects, chapters, topics and concepts down to questions, while Feed
 * holds a header and items built from Datum entries. Treasures hang directly on a chapter, beside
 * its topics. The ZR_FIELDS list in each record ties members to JSON keys, while the defaulted
 * equality compares members whether listed or not, so a new member needs an entry in the list as
 * well. Records are declared from the leaves up, because Content, Feed and Header are held by
 * value and must be complete types.
 */
#pragma once

// The syllabus as the content service sends it: the content feed of one
// board, grade and language, and one full chapter.

#include <string>
#include <vector>

#include "data/json/Record.h"

namespace zr::ContentHandler {

// A question owned by one Concept through its question list. Treasure carries similar data but
// names the text questionText, so code that handles both kinds has to read a different member for
// each.
struct Question {
    std::string questionId;
    int32_t is_reviewed = 0;
    std::string question_image;
    std::string question_sol_image;
    int32_t level = 0;
    std::string solution;
    std::string quetions;  // the server's spelling
    std::string answer;
    std::string concept_id;
    int32_t sequence = 0;
    std::string ref_id;
    std::string blob_id;
    bool operator==(const Question&) const = default;
    ZR_FIELDS(Question, ZR_F(questionId), ZR_F(is_reviewed), ZR_F(question_image),
              ZR_F(question_sol_image), ZR_F(level), ZR_F(solution), ZR_F(quetions), ZR_F(answer),
              ZR_F(concept_id), ZR_F(sequence), ZR_F(ref_id), ZR_F(blob_id))
};

// One slide with its questions. BookmarkedConcept stores this whole record by value, so a change
// to its fields also changes the layout of bookmarks kept on the device.
struct Concept {
    std::string concept_id;
    std::string topic_id;
    int32_t is_reviewed = 0;
    // The trailing underscore is needed because concept is a C++20 keyword; ZR_FK supplies the key
    // that the member cannot be named after.
    std::string concept_;  // JSON key "concept": the slide's content
    std::string name;
    std::string video;
    std::string audio;
    std::string video_url;
    std::string ref_id;
    // Text here, although Question and Treasure use a number. Compared as strings, "10" sorts
    // before "2", so numeric order needs a conversion first.
    std::string sequence;
    std::string topic_slug;
    std::string blob_id;
    std::string token;
    std::string concept_image;
    std::vector<Question> question;
    bool operator==(const Concept&) const = default;
    ZR_FIELDS(Concept, ZR_F(concept_id), ZR_F(topic_id), ZR_F(is_reviewed),
              ZR_FK(concept_, "concept"), ZR_F(name), ZR_F(video), ZR_F(audio), ZR_F(video_url),
              ZR_F(ref_id), ZR_F(sequence), ZR_F(topic_slug), ZR_F(blob_id), ZR_F(token),
              ZR_F(concept_image), ZR_F(question))
};

struct Topic {
    std::string topic_id;
    std::string topic_name;
    std::string chapter_id;
    std::string ref_id;
    std::string slug;
    std::string sheetId;
    std::string chapter_slug;
    std::string blob_id;
    // An array of slides at this level, while the same key inside each slide holds its text.
    std::vector<Concept> concept_;  // JSON key "concept"
    bool operator==(const Topic&) const = default;
    ZR_FIELDS(Topic, ZR_F(topic_id), ZR_F(topic_name), ZR_F(chapter_id), ZR_F(ref_id), ZR_F(slug),
              ZR_F(sheetId), ZR_F(chapter_slug), ZR_F(blob_id), ZR_FK(concept_, "concept"))
};

// A question that belongs to the chapter as a whole: it is listed in Chapter::treasure, outside
// any Concept, and has no level.
struct Treasure {
    std::string questionId;
    std::string solution;
    std::string questionText;
    std::string answer;
    std::string topic_id;
    std::string concept_id;
    int32_t sequence = 0;
    std::string ref_id;
    std::string chapter_id;
    std::string blob_id;
    int32_t is_reviewed = 0;
    std::string question_image;
    std::string question_sol_image;
    bool operator==(const Treasure&) const = default;
    ZR_FIELDS(Treasure, ZR_F(questionId), ZR_F(solution), ZR_F(questionText), ZR_F(answer),
              ZR_F(topic_id), ZR_F(concept_id), ZR_F(sequence), ZR_F(ref_id), ZR_F(chapter_id),
              ZR_F(blob_id), ZR_F(is_reviewed), ZR_F(question_image), ZR_F(question_sol_image))
};

// The owner of two independent lists, topic for the islands and treasure for the chapter-wide
// questions. Homework and MainUserData declare their own Chapter with other fields, so the
// namespace decides which one is meant.
struct Chapter {
    std::string chapter_id;
    std::string chapter_name;
    std::string image_url;
    std::string sheetId;
    std::string slug;
    std::string subject_id;
    std::string subject_name;
    std::string subject_slug;
    std::string blob_id;
    std::vector<Topic> topic;
    std::vector<Treasure> treasure;
    bool operator==(const Chapter&) const = default;
    ZR_FIELDS(Chapter, ZR_F(chapter_id), ZR_F(chapter_name), ZR_F(image_url), ZR_F(sheetId),
              ZR_F(slug), ZR_F(subject_id), ZR_F(subject_name), ZR_F(subject_slug), ZR_F(blob_id),
              ZR_F(topic), ZR_F(treasure))
};

struct Subject {
    std::string subject_id;
    std::string subject_name;
    std::string slug;
    std::string blob_id;
    // Stored separately from the chapter list; adding or removing chapters does not change it, and
    // it need not equal chapter.size().
    int32_t totalChaptersCount = 0;
    std::vector<Chapter> chapter;
    bool operator==(const Subject&) const = default;
    ZR_FIELDS(Subject, ZR_F(subject_id), ZR_F(subject_name), ZR_F(slug), ZR_F(blob_id),
              ZR_F(totalChaptersCount), ZR_F(chapter))
};

struct Content {
    // Separate from Feed::version, so the two halves of a document can carry different versions.
    std::string version;
    std::vector<Subject> subjects;
    bool operator==(const Content&) const = default;
    ZR_FIELDS(Content, ZR_F(version), ZR_F(subjects))
};

// One flat entry type serves both the feed header and the feed items. Every member is text, the
// timestamps included, and starts empty.
struct Datum {
    // Both id and _id are declared, as two distinct keys; filling one leaves the other empty.
    std::string description, thumbnail, name, subject_name, subject_slug, chapter_id, chapter_name,
        slug, image_url, subject_id, id, banner_image, cta, type, title, external_url,
        thumbnail_url, short_description, gradeId, boardId, updated_at, created_at, _id;
    bool operator==(const Datum&) const = default;
    ZR_FIELDS(Datum, ZR_F(description), ZR_F(thumbnail), ZR_F(name), ZR_F(subject_name),
              ZR_F(subject_slug), ZR_F(chapter_id), ZR_F(chapter_name), ZR_F(slug),
              ZR_F(image_url), ZR_F(subject_id), ZR_F(id), ZR_F(banner_image), ZR_F(cta),
              ZR_F(type), ZR_F(title), ZR_F(external_url), ZR_F(thumbnail_url),
              ZR_F(short_description), ZR_F(gradeId), ZR_F(boardId), ZR_F(updated_at),
              ZR_F(created_at), ZR_F(_id))
};

struct Header {
    std::string asset_type;
    std::string title;
    std::vector<Datum> data;
    bool operator==(const Header&) const = default;
    ZR_FIELDS(Header, ZR_F(asset_type), ZR_F(title), ZR_F(data))
};

struct Item {
    std::string id, asset_type, asset_subtype, title, description;
    // Starts false, so an Item built in code hides nothing by accident only if this is set
    // explicitly.
    bool title_visibility = false;
    std::string layout, item_layout;
    std::vector<Datum> data;
    bool feature_browser = false;
    bool operator==(const Item&) const = default;
    ZR_FIELDS(Item, ZR_F(id), ZR_F(asset_type), ZR_F(asset_subtype), ZR_F(title),
              ZR_F(description), ZR_F(title_visibility), ZR_F(layout), ZR_F(item_layout),
              ZR_F(data), ZR_F(feature_browser))
};

struct Feed {
    std::string version;
    std::string id;
    Header header;
    std::vector<Item> items;
    bool operator==(const Feed&) const = default;
    ZR_FIELDS(Feed, ZR_F(version), ZR_F(id), ZR_F(header), ZR_F(items))
};

// The complete document. Copying it duplicates every string and list below it, so pass it by
// reference or move it.
struct Root {
    std::string title;
    std::string id;
    Content content;
    Feed feed;
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(title), ZR_F(id), ZR_F(content), ZR_F(feed))
};

}  // namespace zr::ContentHandler
