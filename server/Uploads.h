#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace makerserver {

class Exchange;

// Uploaded greeting videos: the upload form, the public page of a video and the video itself.
class Uploads
{
public:
    explicit Uploads(std::filesystem::path dir);

    // 32 uppercase hexadecimal digits and ".mp4": the only names a video is stored under.
    static bool isVideoName(std::string_view name);

    // POST /upload_file.php, multipart: name, describe, uid, client and the file part "file".
    void receive(Exchange &exchange) const;
    // GET /v_show/NAME
    void answerPage(Exchange &exchange, const std::string &name) const;
    // GET /videos/NAME, the file the page plays.
    void answerVideo(Exchange &exchange, const std::string &name) const;

private:
    std::filesystem::path m_dir;
};

} // namespace makerserver
