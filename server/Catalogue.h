#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace makerserver {

class Exchange;

// The theme list in theme order; "<name>.zip" in the content folder is the theme's archive.
const std::vector<std::string> &themeNames();

// The documents the application fetches at launch and when it goes to the background, and the
// theme archives the catalogue points at.
class Catalogue
{
public:
    Catalogue(std::filesystem::path contentDir, std::optional<std::filesystem::path> pushFile);

    // {"MVT": [...]}: one item per theme, in theme order, whether its archive is present or not.
    std::string catalogueDocument(const std::string &baseUrl) const;
    static std::string builtInPushDocument(const std::string &baseUrl);

    void answerCatalogue(Exchange &exchange) const;
    void answerPush(Exchange &exchange) const;
    void answerArchive(Exchange &exchange, const std::string &fileName) const;
    void answerIndex(Exchange &exchange) const;

private:
    std::filesystem::path m_contentDir;
    std::optional<std::filesystem::path> m_pushFile;
};

} // namespace makerserver
