/*
 * Serves pictures, concept videos and two small pages, all from memory. The constructor reads the
 * video files, then walks the syllabus to draw one SVG per chapter and to note which video each
 * concept uses in each language. Serve splits the path into segments and picks the table by their
 * number and fixed words; a path that fits no pattern or has no entry gets a 404. The disk is not
 * touched while serving, so a video added later is seen after a restart. The handlers of Serve and
 * Store capture this, so the Assets object must outlive the router.
 */
#include "Assets.h"

#include <filesystem>

#include "School.h"
#include "Syllabus.h"

namespace zr::devserver {

namespace {

namespace fs = std::filesystem;

// The two ends of a picture's gradient. The pointers refer to string literals, so copies of this
// struct stay valid without owning anything.
struct Colours {
    const char* light;
    const char* dark;
};

// The first word found in the slug decides, so the order of the tests matters: "history-geography"
// gets the geography colours. The search is case-sensitive, and a slug with none of these words
// gets the last pair.
Colours SubjectColours(std::string_view slug) {
    if (slug.find("math") != std::string_view::npos) return {"#5b9cf5", "#2f5fc4"};
    if (slug.find("science") != std::string_view::npos) return {"#5cc98a", "#23895a"};
    if (slug.find("geography") != std::string_view::npos) return {"#f6b25a", "#d97a22"};
    if (slug.find("english") != std::string_view::npos) return {"#b48cf2", "#7245c6"};
    if (slug.find("hindi") != std::string_view::npos) return {"#f58a8a", "#c9464f"};
    if (slug.find("history") != std::string_view::npos) return {"#e0a37a", "#a8603a"};
    return {"#4fc6c9", "#1f8a9a"};
}

// Works on the source one character at a time, so the ampersands of the entities it writes are not
// escaped again. Apostrophes are left alone, which is fine for text between elements, where the
// results are used.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Counts the bytes that start a character in UTF-8, skipping continuation bytes, whose top two
// bits are 10. A Hindi word of 6 code points takes 18 bytes; counting bytes would make Wrap break
// such names far too early.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (const char c : s) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Words into lines of at most `width` characters (a longer word gets a line of its own).
std::vector<std::string> Wrap(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // Steps over the space. After the last word this lands beyond the end of the text, which
        // ends the loop; doubled spaces give empty words, skipped below.
        start = end + 1;
        if (word.empty()) continue;
        // The 1 is the space that would join the two. At width 20, "Fractions and Decimals" breaks
        // before "Decimals", since 13 + 1 + 8 is 22. The test for an empty line keeps a word that
        // is too long from pushing a blank line ahead of itself.
        if (!line.empty() && CodePoints(line) + 1 + CodePoints(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string ContentTypeOf(std::string_view name) {
    if (name.ends_with(".webm")) return "video/webm";
    if (name.ends_with(".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

// Empty segments are kept: "a//b" gives "a", "" and "b", and "a/" gives "a" and "". A stray slash
// thus changes the count, which Serve relies on to tell paths apart.
std::vector<std::string> Segments(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

void SendAsset(Response& res, const std::string& bytes, const std::string& name) {
    // The status is left to the library, which answers 206 with the part
    // asked for when the request carries a Range header.
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_content(bytes, ContentTypeOf(name));
}

constexpr const char* kReachablePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>ZOZUrud devserver</title></head>"
    "<body><h1>ZOZUrud devserver</h1><p>This server is reachable.</p></body></html>";

}  // namespace

// Draws a card of 480 by 300 as SVG text, with the subject in small type above the chapter name in
// large type. The colours come from the slug, not from the displayed name, which may be in another
// language.
std::string ChapterPicture(std::string_view chapterName, std::string_view subjectName,
                           std::string_view subjectSlug) {
    const Colours c = SubjectColours(subjectSlug);
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"300\" "
        "viewBox=\"0 0 480 300\">"
        "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"" +
        std::string(c.light) +
        "\"/>"
        "<stop offset=\"1\" stop-color=\"" +
        std::string(c.dark) +
        "\"/>"
        "</linearGradient></defs>"
        "<rect width=\"480\" height=\"300\" rx=\"28\" fill=\"url(#g)\"/>"
        "<circle cx=\"410\" cy=\"56\" r=\"74\" fill=\"#ffffff\" fill-opacity=\"0.13\"/>"
        "<circle cx=\"352\" cy=\"120\" r=\"26\" fill=\"#ffffff\" fill-opacity=\"0.10\"/>"
        "<circle cx=\"48\" cy=\"276\" r=\"92\" fill=\"#ffffff\" fill-opacity=\"0.09\"/>"
        "<path d=\"M0 236 Q120 206 240 236 T480 236 V300 H0 Z\" fill=\"#ffffff\" "
        "fill-opacity=\"0.16\"/>"
        "<text x=\"36\" y=\"62\" font-family=\"sans-serif\" font-size=\"20\" fill=\"#ffffff\" "
        "fill-opacity=\"0.9\">" +
        XmlEscaped(subjectName) + "</text>";
    // Wrapped before escaping, so an ampersand counts as one character and an entity cannot be
    // split.
    const auto lines = Wrap(chapterName, 20);
    int y = 124;
    // At most three lines, at y 124, 166 and 208, which keeps their baselines above the wave that
    // starts at 236. Words beyond the third line are dropped from the picture.
    for (size_t i = 0; i < lines.size() && i < 3; ++i, y += 42) {
        svg += "<text x=\"36\" y=\"" + std::to_string(y) +
               "\" font-family=\"sans-serif\" font-size=\"34\" font-weight=\"bold\" "
               "fill=\"#ffffff\">" +
               XmlEscaped(lines[i]) + "</text>";
    }
    svg += "</svg>";
    return svg;
}

Assets::Assets(const Context& context, const std::string& videoFolder,
               std::vector<std::string>& warnings)
    : context_(context) {
    std::error_code ec;
    // The form with an error code does not throw for a missing folder: the loop then runs zero
    // times and ec holds the reason for the warning below.
    for (const auto& e : fs::directory_iterator(videoFolder, ec)) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".webm") continue;
        if (auto bytes = ReadFile(e.path().string())) {
            videos_[e.path().filename().string()] = std::move(*bytes);
        }
    }
    if (ec) warnings.push_back("no video folder at " + videoFolder);

    // Counts concepts, not files: one absent video used by three concepts adds 3. The videos must
    // be loaded before this walk, or all of them would count as missing.
    size_t missing = 0;
    for (const auto& [key, chapter] : context.syllabus->Chapters()) {
        const std::string& lang = key.first;
        // The language is part of the key because the name on the picture differs by language. The
        // key has the form of the path after "chapters/", such as "en/fractions.svg".
        chapterPictures_[lang + "/" + chapter.slug + ".svg"] =
            ChapterPicture(chapter.chapter_name, chapter.subject_name, chapter.subject_slug);
        for (const auto& topic : chapter.topic) {
            for (const auto& slide : topic.concept_) {
                if (slide.video.empty()) continue;
                // Noted even when the file is absent; Serve then finds the concept but no bytes,
                // and answers 404.
                conceptVideos_[{slide.ref_id, slide.concept_id, lang}] = slide.video;
                if (!videos_.count(slide.video)) ++missing;
            }
        }
    }
    if (missing > 0) {
        warnings.push_back(std::to_string(missing) + " concepts name a video that is not in " +
                           videoFolder + " (run devserver/tools/make_videos.sh)");
    }
    // The same drawing serves as the logo, with the school's name in the chapter's place. The slug
    // "school" matches no subject and so takes the default colours.
    logo_ = ChapterPicture(kSchoolName, "ZOZUrud", "school");
}

void Assets::Register(Router& router) {
    router.AddPrefix("GET", "/assets/", [this](const auto& req, auto& res) { Serve(req, res); });
    router.AddQuick("GET", "/store/details",
                    [this](const auto& req, auto& res) { Store(req, res); });
    // Also here, unsigned: the cheapest answer of the secure port, which the
    // benchmark measures the signed calls against.
    router.AddQuick("GET", "/generate_204",
               [](const Request&, Response& res) { res.status = 204; });
}

// Separate from Register, so that a router can offer the reachability check without the assets. A
// 204 carries no body, while "/" gives a person with a browser something to read.
void Assets::RegisterProbe(Router& router) {
    router.AddQuick("GET", "/generate_204",
               [](const Request&, Response& res) { res.status = 204; });
    router.AddQuick("GET", "/", [](const Request&, Response& res) {
        res.status = 200;
        res.set_content(kReachablePage, "text/html; charset=utf-8");
    });
}

void Assets::Serve(const Request& req, Response& res) const {
    // Cutting off the prefix relies on the path starting with "/assets/", which holds because
    // Register adds this handler under that prefix.
    const auto parts =
        Segments(std::string_view(req.path).substr(std::string_view("/assets/").size()));
    const auto notFound = [&] { SendError(res, 404, "no such asset: " + req.path); };
    if (parts.size() == 2 && parts[0] == "pictures") {
        const auto& pictures = context_.syllabus->Pictures();
        const auto it = pictures.find(parts[1]);
        // notFound and SendAsset both return void, which is what lets the two stand in one
        // conditional expression and be returned.
        return it == pictures.end() ? notFound() : SendAsset(res, it->second, parts[1]);
    }
    if (parts.size() == 3 && parts[0] == "chapters") {
        const auto it = chapterPictures_.find(parts[1] + "/" + parts[2]);
        return it == chapterPictures_.end() ? notFound() : SendAsset(res, it->second, parts[2]);
    }
    if (parts.size() == 2 && parts[0] == "school" && parts[1] == "logo.svg") {
        return SendAsset(res, logo_, parts[1]);
    }
    // <ref_id>/<concept_id>[/<lang>]/encoded/<video>; English has no language part.
    const bool english = parts.size() == 4 && parts[2] == "encoded";
    // "en" is refused as a language part, so an English video has a single address. A path like
    // "r1/c2/hi/encoded/a.webm" has five parts and leads to the key r1, c2, hi.
    const bool other = parts.size() == 5 && parts[3] == "encoded" && parts[2] != "en";
    if (!english && !other) return notFound();
    const std::string lang = english ? "en" : parts[2];
    const std::string& file = parts.back();
    const auto slide = conceptVideos_.find({parts[0], parts[1], lang});
    // The file name must be the one the syllabus gives for this concept and language. A video that
    // exists in the folder but belongs to another concept is not served here.
    if (slide == conceptVideos_.end() || slide->second != file) return notFound();
    const auto video = videos_.find(file);
    if (video == videos_.end()) return notFound();
    SendAsset(res, video->second, file);
}

void Assets::Store(const Request& req, Response& res) const {
    // A malformed query is treated like a missing id: the page is still sent, with the application
    // left blank.
    const auto query = Query::FromTarget(req.target);
    const std::string id = query ? query->Get("id").value_or("") : "";
    std::string page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>ZOZUrud</title></head><body>"
        "<h1>ZOZUrud</h1><p>Learn, play and earn: chapters as islands, quizzes and more.</p>"
        "<p>Application: <code>";
    // The id is echoed into HTML, so characters outside letters, digits, dot and underscore are
    // dropped rather than escaped: "a b.c" shows as "ab.c". Allowing more characters here would
    // call for escaping, as brackets could then become markup.
    for (const char c : id) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_') {
            page.push_back(c);
        }
    }
    page += "</code></p><p>This is the development server's store page.</p></body></html>";
    res.status = 200;
    res.set_content(page, "text/html; charset=utf-8");
}

}  // namespace zr::devserver
