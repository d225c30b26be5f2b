#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zilofa {

// One answer of the browser client's file server.
struct WebFile {
    std::string contentType;
    std::string cacheControl;
    std::shared_ptr<const std::string> body;
    // The body as a zlib stream (HTTP's "deflate" coding), for text that shrinks; null otherwise.
    std::shared_ptr<const std::string> deflated = nullptr;
};

// Files that the program makes on request rather than reading from its resources: the avatars, drawn
// by the same code as on the host's screens. `serve` is given the name under the client's folder
// ("avatar/3-12-0.svg") and answers only names it knows. `version` changes whenever what it would
// serve may change, because every file under the folder is cached for good.
struct WebExtras {
    std::string version;
    std::function<std::optional<WebFile>(std::string_view name)> serve;
};

// The player client that a browser loads from the host: the page at "/" and, under
// "/play/<version>/", its scripts, styles, fonts and the game's sounds. The version is a digest of every
// file, so a browser may keep them for good while the page itself is checked on every load.
//
// Only names in the catalogue are served, compared as they arrive: nothing in a request is decoded or
// joined to a folder, so no request can reach any other file.
class WebClientFiles {
public:
    static constexpr std::string_view folder = "/play/";
    // Longer request paths are not looked up at all.
    static constexpr std::size_t maxPathLength = 200;

    // Reads the client from the resources under `webRoot` and the sounds under `soundRoot`.
    explicit WebClientFiles(WebExtras extras = {}, const std::string& webRoot = ":/web",
                            const std::string& soundRoot = ":/assets/sounds");

    // The answer for a request path (without its query), or nullopt for "not found".
    std::optional<WebFile> find(std::string_view path) const;

    const std::string& version() const { return m_version; }
    // Every path the catalogue answers, for tests and for a look at what is served.
    std::vector<std::string> paths() const;

    // "text/javascript; charset=utf-8" and so on; empty for an extension that is never served.
    static std::string contentTypeOf(std::string_view name);
    // Adds the deflated body to a text file when it comes out smaller.
    static WebFile withDeflated(WebFile file);

private:
    void add(const std::string& name, std::string body);

    WebExtras m_extras;
    std::string m_version;
    std::string m_prefix; // "/play/<version>/"
    std::optional<WebFile> m_page;
    std::map<std::string, WebFile, std::less<>> m_files; // by name under the folder
};

} // namespace zilofa
