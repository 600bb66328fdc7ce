/*
 * Takes in videos as multipart forms, keeps them in one folder under names the client chooses, and
 * serves each as a web page and as a file. An upload streams into a temporary file, is judged once
 * the body has been read, and gets its final name through store. Every name is checked by
 * isVideoName before it becomes part of a final path. The methods change no member, so
 * simultaneous uploads meet only in the file system, where the creation of the final name decides
 * between them.
 */
#include "server/Uploads.h"

#include "server/Exchange.h"
#include "server/FileAnswers.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryFile>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

namespace makerserver {

namespace {

// Fields are collected in memory, unlike the file part, so each is held to 65536 bytes.
constexpr size_t kMaxFieldBytes = 64 * 1024;

// Escapes angle brackets, ampersands and double quotes, so the text can stand in page text and in
// a double-quoted attribute.
QString html(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

// Whether two files hold the same bytes.
bool sameContent(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    // Equal sizes are needed for the loop below, which watches only the end of the first file. A
    // file that cannot be opened counts as different.
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 kBlock = 64 * 1024;
    while (!first.atEnd()) {
        const QByteArray one = first.read(kBlock);
        // An empty read before the end is a read error; without this test the loop might never
        // finish.
        if (one.isEmpty() || one != second.read(kBlock))
            return false;
    }
    return true;
}

} // namespace

Uploads::Uploads(std::filesystem::path dir, uint64_t bodyLimit)
    : m_dir(std::move(dir))
    , m_bodyLimit(bodyLimit)
{
}

// Accepts exactly 36 characters: 32 digits from 0-9 and A-F, then ".mp4". Lower case is refused.
// No slash can pass, so a name joined to m_dir stays inside it, and the hidden temporary files can
// never be asked for. The length is tested first because the scan reads 32 characters.
bool Uploads::isVideoName(std::string_view name)
{
    constexpr std::string_view suffix = ".mp4";
    if (name.size() != 32 + suffix.size() || !name.ends_with(suffix))
        return false;
    return std::all_of(name.begin(), name.begin() + 32,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

void Uploads::receive(Exchange &exchange) const
{
    // There is no reader when the post came without a body, since MakerServer then uses its plain
    // handler.
    if (!exchange.reader || !exchange.request.is_multipart_form_data()) {
        exchange.discardBody();
        exchange.send(400, "The upload must be a multipart form with a file part.\n", "text/plain");
        return;
    }

    // The file part is written to a hidden temporary file beside its final place and renamed once
    // the whole body has arrived and the name field has proved a video name, wherever it came.
    std::map<std::string, std::string> fields;
    std::unique_ptr<QTemporaryFile> upload;
    bool fileSeen = false;
    bool tooLarge = false;
    bool bodyTooLarge = false;
    uint64_t received = 0;
    bool writeFailed = false;
    // Content arrives in pieces that do not say which part they belong to. The first callback sets
    // the target at the start of each part, and the second sends the pieces there.
    enum class Target { Field, File, Nothing } target = Target::Nothing;
    // Points into the map, whose elements stay where they are when others are added.
    std::string *field = nullptr;

    const bool read = (*exchange.reader)(
        [&](const httplib::MultipartFormData &part) {
            if (part.name == "file" && !fileSeen) {
                fileSeen = true;
                // A name already known to be bad: nothing of this upload touches the disk.
                if (fields.count("name") && !isVideoName(fields["name"])) {
                    target = Target::Nothing;
                    // Returning true reads the body on to its end, so the answer is chosen below
                    // with all fields known.
                    return true;
                }
                // The file must lie in m_dir, because store makes a hard link and those cannot
                // cross file systems. The object deletes its temporary name when receive returns,
                // on each way out.
                upload = std::make_unique<QTemporaryFile>(QString::fromStdString((m_dir / ".upload-XXXXXX").string()));
                if (!upload->open())
                    writeFailed = true;
                target = writeFailed ? Target::Nothing : Target::File;
            } else if (part.name != "file") {
                field = &fields[part.name];
                // A repeated field starts afresh, so the last one of a name counts.
                field->clear();
                target = Target::Field;
            } else {
                target = Target::Nothing;   // a second file part
            }
            return true;
        },
        [&](const char *data, size_t length) {
            // Counts the content of all parts together, dropped ones included. A total of exactly
            // m_bodyLimit still passes.
            received += length;
            if (received > m_bodyLimit) {
                bodyTooLarge = true;
                return false;   // the rest is not read; the connection closes after the answer
            }
            if (target == Target::File) {
                if (upload->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
                    // The rest of the body is read and dropped, and the answer is a 500 at the
                    // end.
                    writeFailed = true;
                    target = Target::Nothing;
                }
            } else if (target == Target::Field) {
                // A piece that would overflow the field is left out whole, and tooLarge stays set,
                // so the shortened value is never used.
                if (field->size() + length > kMaxFieldBytes)
                    tooLarge = true;
                else
                    field->append(data, length);
            }
            return true;
        });

    // Must come before the test of read: stopping the reader at the limit makes read false as
    // well, and the client would get a 400 instead of the 413.
    if (bodyTooLarge) {
        exchange.closeAfterAnswer();
        exchange.send(413, "The upload is larger than " + std::to_string(m_bodyLimit) + " bytes.\n", "text/plain");
        return;
    }
    if (!read) {
        exchange.send(400, "The multipart body could not be read.\n", "text/plain");
        return;
    }
    const std::string name = fields.count("name") ? fields["name"] : std::string();
    if (tooLarge) {
        exchange.send(400, "A form field is too long.\n", "text/plain");
        return;
    }
    if (!isVideoName(name)) {
        exchange.send(400, "The name must be 32 uppercase hexadecimal digits and \".mp4\".\n", "text/plain");
        return;
    }
    // The file part was left out when it came under a bad name, which a later name field may
    // have replaced.
    if (!fileSeen || !upload) {
        exchange.send(400, "The form has no file part.\n", "text/plain");
        return;
    }
    // The flush hands buffered bytes to the system before the file gets its final name, and shows
    // a late write error such as a full disk.
    const Stored stored = !writeFailed && upload->flush() ? store(upload->fileName().toStdString(), name) : Stored::Failed;
    if (stored == Stored::Taken) {
        exchange.send(409, "A different video is already stored under this name.\n", "text/plain");
        return;
    }
    if (stored == Stored::Failed) {
        exchange.send(500, "The video could not be stored.\n", "text/plain");
        return;
    }

    // New and Same both arrive here, so a client that sends the same video again under its name
    // gets the same 200 and address.
    const QJsonObject answer{
        {"result", "ok"},
        {"name", QString::fromStdString(name)},
        {"url", QString::fromStdString(exchange.baseUrl + "/v_show/" + name)},
    };
    exchange.send(200, QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

Uploads::Stored Uploads::store(const std::string &temporary, const std::string &name) const
{
    // A second name for the temporary file, made only when none exists: two uploads of one name
    // can never both take it. The temporary name goes with its file object.
    const std::filesystem::path target = m_dir / name;
    // Unlike a rename, link fails when the target exists, so a stored video is never replaced.
    if (::link(temporary.c_str(), target.c_str()) == 0)
        return Stored::New;
    if (errno != EEXIST)
        return Stored::Failed;
    // The name was there first. Its file was flushed before it was linked, so the comparison sees
    // a whole video: equal bytes make this a harmless repeat, others a conflict.
    return sameContent(QString::fromStdString(temporary), QString::fromStdString(target.string())) ? Stored::Same
                                                                                                    : Stored::Taken;
}

void Uploads::answerPage(Exchange &exchange, const std::string &name) const
{
    std::error_code error;
    // The name test runs first, so a malformed name never reaches the file system. The error
    // argument makes a failed lookup count as no file instead of throwing.
    if (!isVideoName(name) || !std::filesystem::is_regular_file(m_dir / name, error)) {
        const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>没有这个视频</title></head>"
                                            "<body><h1>没有这个视频</h1><p>%1</p></body></html>\n")
                                 .arg(html(name));
        exchange.send(404, page.toStdString(), "text/html; charset=utf-8");
        return;
    }
    // The script shows how far the video has loaded and its length, on the page itself and as
    // data attributes of the video element.
    const QString page = QStringLiteral(
                             "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                             "<title>祝福视频</title></head>\n<body style=\"font-family: sans-serif; text-align: center\">\n"
                             "<h1>祝福视频</h1>\n"
                             "<video id=\"greeting\" src=\"/videos/%1\" width=\"320\" height=\"480\" controls autoplay playsinline "
                             "preload=\"auto\"></video>\n"
                             "<p id=\"status\">正在载入视频……</p>\n"
                             "<script>\n"
                             "(function () {\n"
                             "  var video = document.getElementById('greeting');\n"
                             "  var status = document.getElementById('status');\n"
                             "  function show() {\n"
                             "    video.setAttribute('data-ready-state', String(video.readyState));\n"
                             "    if (isFinite(video.duration))\n"
                             "      video.setAttribute('data-duration', video.duration.toFixed(3));\n"
                             "    if (video.readyState >= 2)\n"
                             "      status.textContent = '时长 ' + video.duration.toFixed(1) + ' 秒';\n"
                             "  }\n"
                             "  ['loadedmetadata', 'loadeddata', 'canplay', 'canplaythrough', 'durationchange'].forEach(function (name) {\n"
                             "    video.addEventListener(name, show);\n"
                             "  });\n"
                             "  video.addEventListener('error', function () {\n"
                             "    video.setAttribute('data-error', String(video.error ? video.error.code : 0));\n"
                             "    status.textContent = '视频无法播放。';\n"
                             "  });\n"
                             "  show();\n"
                             "})();\n"
                             "</script>\n"
                             "<p>%1</p>\n</body></html>\n")
                             .arg(html(name));
    // The one arg call fills both places of %1, the video's address and the line at the foot, so
    // the script must not contain that marker for anything else. A video of 12.3456 seconds shows
    // as 12.3 and has data-duration 12.346.
    exchange.send(200, page.toStdString(), "text/html; charset=utf-8");
}

// The route lets slashes through, so the name test is what keeps the path inside m_dir. A
// well-formed name goes on to answerWithFile whether or not its file exists.
void Uploads::answerVideo(Exchange &exchange, const std::string &name) const
{
    if (!isVideoName(name)) {
        exchange.send(404, "Not Found\n", "text/plain");
        return;
    }
    answerWithFile(exchange, m_dir / name, "video/mp4");
}

} // namespace makerserver
