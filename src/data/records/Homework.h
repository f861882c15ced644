#pragma once

// The student's homework: chapters or single islands assigned by teachers.
// Members the application does not read are kept so that a record written
// back loses nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "data/json/Record.h"

namespace zr::Homework {

struct Chapter {
    std::string chapter_id;
    std::string chapter_name;
    std::string image_url;
    std::string subject_id;
    // not read by the application
    std::string sheetId;
    std::string slug;
    std::string subject_name;
    std::string subject_slug;
    std::string blob_id;
    std::vector<RawJson> topic;
    std::string translated_chapter_name;
    bool operator==(const Chapter&) const = default;
    ZR_FIELDS(Chapter, ZR_F(chapter_id), ZR_F(chapter_name), ZR_F(image_url), ZR_F(subject_id),
              ZR_F(sheetId), ZR_F(slug), ZR_F(subject_name), ZR_F(subject_slug), ZR_F(blob_id),
              ZR_F(topic), ZR_F(translated_chapter_name))
};

struct Topic {
    std::string topic_id;
    std::string topic_name;
    std::string chapter_id;
    // not read by the application
    std::string ref_id;
    std::string slug;
    std::string sheetId;
    std::string chapter_slug;
    std::string blob_id;
    bool operator==(const Topic&) const = default;
    ZR_FIELDS(Topic, ZR_F(topic_id), ZR_F(topic_name), ZR_F(chapter_id), ZR_F(ref_id), ZR_F(slug),
              ZR_F(sheetId), ZR_F(chapter_slug), ZR_F(blob_id))
};

struct Body {
    std::string homework_type;      // "chapters" or "topics"
    std::vector<Chapter> chapters;  // for "topics": element 0 is the islands' chapter
    std::vector<Topic> topics;
    std::string teacher_name;
    std::string dueDate_time;
    std::string subject_id;
    // not read by the application
    std::string _id;
    std::string type;
    std::string school_id;
    std::string teacher_id;
    std::string board_id;
    std::string grade_id;
    std::string board;
    std::string grade;
    std::string batch_name;
    std::string subject;
    std::string name;
    std::string duration;
    std::string thumbnail_url;
    std::string description;
    std::string asset_type;
    int32_t is_published = 0;
    std::string schedule_time;
    std::string createdAt;
    std::string updatedAt;
    bool operator==(const Body&) const = default;
    ZR_FIELDS(Body, ZR_F(homework_type), ZR_F(chapters), ZR_F(topics), ZR_F(teacher_name),
              ZR_F(dueDate_time), ZR_F(subject_id), ZR_F(_id), ZR_F(type), ZR_F(school_id),
              ZR_F(teacher_id), ZR_F(board_id), ZR_F(grade_id), ZR_F(board), ZR_F(grade),
              ZR_F(batch_name), ZR_F(subject), ZR_F(name), ZR_F(duration), ZR_F(thumbnail_url),
              ZR_F(description), ZR_F(asset_type), ZR_F(is_published), ZR_F(schedule_time),
              ZR_F(createdAt), ZR_F(updatedAt))
};

struct Root {
    int32_t statusCode = 0;
    std::vector<Body> body;  // in display order
    bool operator==(const Root&) const = default;
    ZR_FIELDS(Root, ZR_F(statusCode), ZR_F(body))
};

}  // namespace zr::Homework
