#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace makerserver {

class Exchange;

// Uploaded greeting videos: the upload form, the public page of a video and the video itself.
class Uploads
{
public:
    // bodyLimit: bytes of form data (fields and file together) an upload may carry.
    Uploads(std::filesystem::path dir, uint64_t bodyLimit);

    // 32 uppercase hexadecimal digits and ".mp4": the only names a video is stored under.
    static bool isVideoName(std::string_view name);

    // POST /upload_file.php, multipart: name, describe, uid, client and the file part "file".
    // A name is stored once: another video under a taken name is refused (409) and the stored
    // one stays; the very same video again is answered as stored.
    void receive(Exchange &exchange) const;
    // GET /v_show/NAME
    void answerPage(Exchange &exchange, const std::string &name) const;
    // GET /videos/NAME, the file the page plays.
    void answerVideo(Exchange &exchange, const std::string &name) const;

private:
    enum class Stored { New, Same, Taken, Failed };
    Stored store(const std::string &temporary, const std::string &name) const;

    std::filesystem::path m_dir;
    uint64_t m_bodyLimit;
};

} // namespace makerserver
